// Events for tests without a display.
#include "support/events.h"

#include "state/window.h"

namespace sketra::test {

void EventFeed::open() {
  al_init_user_event_source(&source_);
  event_queue = al_create_event_queue();
  al_register_event_source(event_queue, &source_);
}

void EventFeed::close() {
  // The queue goes first, while its source still exists.
  al_destroy_event_queue(event_queue);
  event_queue = nullptr;
  al_destroy_user_event_source(&source_);
}

void EventFeed::post(ALLEGRO_EVENT ev) {
  // The queue gets its own copy, so the parameter may go out of scope; null means no destructor
  // has to run.
  al_emit_user_event(&source_, &ev, nullptr);
}

}  // namespace sketra::test
