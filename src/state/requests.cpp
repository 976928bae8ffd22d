// What any module may ask of the frame: the repaint flags and the pending names.
#include "state/requests.h"

namespace sketra {

// Holds the flags and names through which modules ask the frame for work; the repaint flags that
// start at 1 ask for a full first paint.
int needtodrawscene = 1;
int needtoscrollscene = 0;
int needtoshowscene = 1;
int needtoshowmouse = 1;
int needtoshowmousetwice = 0;
std::uint8_t doflip = 0;
std::int8_t novsync = 0;
int needanotherframe = 0;

std::string callback;
std::string handledcallback;
std::string queuedcallback;
std::string currentactivity;
int activitystarted = 0;
int replay = 0;
int quitrequested = 0;

void start_activity(const std::string& name) {
  // Characters past the limit are dropped silently, so names that differ only beyond it select the
  // same tool.
  currentactivity = name.substr(0, CURRENTACTIVITYMAX);
  activitystarted = 1;
}

void reset_requests() {
  needtodrawscene = needtoshowscene = needtoshowmouse = 1;
  needtoshowmousetwice = 0;
  needtoscrollscene = 0;
  doflip = 0;
  novsync = 0;
  needanotherframe = 0;
  callback.clear();
  handledcallback.clear();
  queuedcallback.clear();
  currentactivity.clear();
  activitystarted = 0;
  replay = 0;
  quitrequested = 0;
}

}  // namespace sketra
