// Shared by the export tests: a clean drawing in a scratch folder, item builders and the
// print pass that writes an export file.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/export.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/layers.h"
#include "settings/settings.h"
#include "support/capture.h"

namespace sketra::test {

// A fresh drawing with the built-in layers and a given print target, inside a scratch folder
// so that the settings file and the exports stay there.
class ExportDrawing {
 public:
  ExportDrawing() {
    reset_items();
    reset_layers();
    reset_settings();
    reset_engine();
    load_default_layers();
    target("");
  }
  ~ExportDrawing() {
    print_reset();
    reset_engine();
    reset_items();
    reset_layers();
    reset_settings();
  }

  // Stores the target as the print target commands do (the first use loads the settings).
  void target(const std::string& value) {
    capture([&] { set("Print Target", value); });
  }

  // A line record with its main ring and optional cutouts; returns the item's index.
  int line(int layer, double width, int closed, int filled, std::vector<Point3> points,
           std::vector<std::vector<Point3>> cutouts = {}) {
    int i = -1;
    capture([&] {
      i = AddItem(layer, 0, 255, 255, 255, 255, 0);
      AddLine(i, width, 0, 1, closed, filled, 0);
      for (const Point3& p : points) AddPoint(i, p.x, p.y, p.z);
    });
    for (auto& ring : cutouts) items[i].line->cutouts.push_back(Cutout{ring});
    return i;
  }

  // An arc record; `index` adds it to an existing item, -1 makes a new item on `layer`.
  int arc(int layer, Point3 c, double radius, double angle1, double angle2, int dir, double width,
          int index = -1) {
    capture([&] {
      if (index < 0) index = AddItem(layer, 0, 255, 255, 255, 255, 0);
      AddArc(index, c.x, c.y, c.z, radius, angle1, angle2, width, dir, 0);
    });
    return index;
  }

  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

 private:
  ScratchDir dir_;
};

// One "Print" pass over the drawing; what the pass prints is returned in `output`.
inline int print_drawing(const std::string& path, const std::string& filter = "All",
                         Output* output = nullptr) {
  int result = 0;
  Output o = capture([&] { result = spider_print(path.c_str(), filter); });
  if (output) *output = o;
  return result;
}

}  // namespace sketra::test
