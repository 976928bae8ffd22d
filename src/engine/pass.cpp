// What a traversal pass is asked to do: the parameters its callers hand over.
#include "engine/pass.h"

#include "model/layers.h"

namespace sketra {

double GlobalDoubles_MX1 = 0, GlobalDoubles_MY1 = 0, GlobalDoubles_MZ1 = 0;
double GlobalDoubles_MX2 = 0, GlobalDoubles_MY2 = 0, GlobalDoubles_MZ2 = 0;
double GlobalDoubles_Width = 0;
char GlobalChars_EndCaps = 0;
char GlobalChars_BorderFilledPolygons = 0;
char GlobalChars_DrawSelectedOffset = 0;
int singleitem = -1;

void reset_pass_parameters() {
  GlobalDoubles_MX1 = GlobalDoubles_MY1 = GlobalDoubles_MZ1 = 0;
  GlobalDoubles_MX2 = GlobalDoubles_MY2 = GlobalDoubles_MZ2 = 0;
  GlobalDoubles_Width = 0;
  GlobalChars_EndCaps = GlobalChars_BorderFilledPolygons = GlobalChars_DrawSelectedOffset = 0;
  singleitem = -1;
}

bool layer_walked(int layer, int bitmask, bool every_item) {
  if (layer < 0 || layer >= MAXLAYERS || !layers[layer].defined) return false;
  // A save, and the delete of everything (File New), take every defined layer.
  if ((bitmask & Save) || ((bitmask & Delete) && every_item)) return true;
  constexpr int selects_or_changes = SelectNearest | UnSelectNearest | UnselectLastSelected |
                                     SelectBox | Delete | Move | SetWidth | SetEndCaps |
                                     SetBorderFilledPolygons;
  return (bitmask & selects_or_changes) ? layer_selectable(layer) : layer_shown(layer);
}

}  // namespace sketra
