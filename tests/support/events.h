// Events for tests without a display: a user event source feeding the window module's
// `event_queue`, the way the window's own events come.
#pragma once

#include <allegro5/allegro.h>

namespace sketra::test {

class EventFeed {
 public:
  void open();                  // with Allegro started: `event_queue` made and fed from here
  void close();                 // both gone; `event_queue` is null again
  void post(ALLEGRO_EVENT ev);  // an event for the next read of the queue

 private:
  ALLEGRO_EVENT_SOURCE source_{};
};

}  // namespace sketra::test
