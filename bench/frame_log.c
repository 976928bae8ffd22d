/* Preloaded under the real program (LD_PRELOAD) by bench/window_frames.py: logs every
   presented frame to the file named in SKETRA_FRAME_LOG, one line each, so that pan, zoom and
   launch figures are frames of the running window and not of a benchmark's own loop.

   A frame begins with the event wait and ends with al_flip_display. The wrappers of the wait,
   of al_get_next_event and of al_drop_next_event (an event the program looked at with
   al_peek_next_event and then took) collect the events a frame takes; an event looked at and
   left in the queue for the next frame is not taken; the wrapper of al_flip_display
   writes, in seconds of CLOCK_MONOTONIC (the clock of Python's time.monotonic):

     start <time>                         once, when the library is loaded
     flip <begin> <flip_start> <flip_end> <how> <count> <kinds>

   <how> says where the frame began: "event" at its first event's time stamp, that event
   having arrived after the previous flip; "previous" at the end of the previous frame's flip,
   the frame having run straight after it (a key held, or an event that came during the
   previous frame); "idle" at the end of its last event wait, which ran out without an event;
   "launch" (the first flip) at the start line. <kinds> lists the events the frame took, in
   order of first sight, each as a token with its count: kd<keycode> and ku<keycode> key down
   and up, kc a typed character, mv a pointer move, wh<dz> a wheel step, bd<n> and bu<n> a
   button down and up, ex an expose, e<type> anything else; "-" when it took none. The
   program's main loop is single-threaded, and so is this log. */
#define _GNU_SOURCE
#include <allegro5/allegro.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAXKINDS 16

static FILE* out;
static double launched;   /* monotonic seconds when the library was loaded */
static double lastflip;   /* end of the previous flip; 0 before the first */
static double firstevent; /* time stamp of the frame's first event, monotonic */
static double waitend;    /* end of the frame's last event wait; 0 when it did not wait */
static int count;         /* events taken since the frame began */
static char kinds[MAXKINDS][16];
static int kindcount[MAXKINDS];
static int nkinds;

static double mono(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static void* real(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    fprintf(stderr, "frame_log: no %s\n", name);
    abort();
  }
  return f;
}

/* Allegro's time stamps count from its own start; the distance to the monotonic clock is
   the same for every reading. */
static double to_mono(double allegro_time) {
  double (*get_time)(void) = (double (*)(void))real("al_get_time");
  return mono() - (get_time() - allegro_time);
}

__attribute__((constructor)) static void frame_log_start(void) {
  launched = mono();
  const char* path = getenv("SKETRA_FRAME_LOG");
  if (!path || !*path) return;
  out = fopen(path, "w");
  if (!out) return;
  fprintf(out, "start %.6f\n", launched);
  fflush(out);
}

static void forget_frame(void) {
  count = 0;
  nkinds = 0;
  waitend = 0;
  firstevent = 0;
}

static void note_kind(const ALLEGRO_EVENT* ev) {
  char token[16];
  switch (ev->type) {
    case ALLEGRO_EVENT_KEY_DOWN:
      snprintf(token, sizeof token, "kd%d", ev->keyboard.keycode);
      break;
    case ALLEGRO_EVENT_KEY_UP:
      snprintf(token, sizeof token, "ku%d", ev->keyboard.keycode);
      break;
    case ALLEGRO_EVENT_KEY_CHAR:
      snprintf(token, sizeof token, "kc");
      break;
    case ALLEGRO_EVENT_MOUSE_AXES:
      if (ev->mouse.dz != 0)
        snprintf(token, sizeof token, "wh%d", ev->mouse.dz);
      else
        snprintf(token, sizeof token, "mv");
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
      snprintf(token, sizeof token, "bd%u", ev->mouse.button);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      snprintf(token, sizeof token, "bu%u", ev->mouse.button);
      break;
    case ALLEGRO_EVENT_DISPLAY_EXPOSE:
      snprintf(token, sizeof token, "ex");
      break;
    default:
      snprintf(token, sizeof token, "e%u", ev->type);
      break;
  }
  for (int i = 0; i < nkinds; ++i)
    if (strcmp(kinds[i], token) == 0) {
      ++kindcount[i];
      return;
    }
  if (nkinds == MAXKINDS) return;
  strcpy(kinds[nkinds], token);
  kindcount[nkinds++] = 1;
}

static void took(const ALLEGRO_EVENT* ev) {
  if (count++ == 0) firstevent = to_mono(ev->any.timestamp);
  note_kind(ev);
}

/* A wait ends the frame before it: what that frame took without presenting is not this
   frame's. */
static void wait_begins(void) {
  forget_frame();
}

bool al_get_next_event(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* ev) {
  static bool (*next)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*);
  if (!next) next = (bool (*)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*))real("al_get_next_event");
  const bool got = next(queue, ev);
  if (got && out) took(ev);
  return got;
}

/* The event the last look at the queue saw, taken when the program drops it. */
static ALLEGRO_EVENT peeked;
static bool havepeeked;

bool al_peek_next_event(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* ev) {
  static bool (*peek)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*);
  if (!peek) peek = (bool (*)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*))real("al_peek_next_event");
  const bool got = peek(queue, ev);
  havepeeked = got && ev;
  if (havepeeked) peeked = *ev;
  return got;
}

bool al_drop_next_event(ALLEGRO_EVENT_QUEUE* queue) {
  static bool (*drop)(ALLEGRO_EVENT_QUEUE*);
  if (!drop) drop = (bool (*)(ALLEGRO_EVENT_QUEUE*))real("al_drop_next_event");
  const bool dropped = drop(queue);
  if (dropped && havepeeked && out) took(&peeked);
  havepeeked = false;
  return dropped;
}

bool al_wait_for_event_timed(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* ev, float secs) {
  static bool (*wait)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*, float);
  if (!wait)
    wait = (bool (*)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*, float))real("al_wait_for_event_timed");
  wait_begins();
  const bool got = wait(queue, ev, secs);
  waitend = mono();
  if (got && ev && out) took(ev);
  return got;
}

void al_wait_for_event(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_EVENT* ev) {
  static void (*wait)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*);
  if (!wait) wait = (void (*)(ALLEGRO_EVENT_QUEUE*, ALLEGRO_EVENT*))real("al_wait_for_event");
  wait_begins();
  wait(queue, ev);
  waitend = mono();
  if (ev && out) took(ev);
}

void al_flip_display(void) {
  static void (*flip)(void);
  if (!flip) flip = (void (*)(void))real("al_flip_display");
  const double flipstart = mono();
  flip();
  const double flipend = mono();
  if (out) {
    const char* how;
    double begin;
    if (lastflip == 0) {
      how = "launch";
      begin = launched;
    } else if (count > 0 && firstevent > lastflip) {
      how = "event";
      begin = firstevent;
    } else if (count == 0 && waitend > 0) {
      how = "idle";
      begin = waitend;
    } else {
      how = "previous";
      begin = lastflip;
    }
    fprintf(out, "flip %.6f %.6f %.6f %s %d ", begin, flipstart, flipend, how, count);
    if (nkinds == 0) fputs("-", out);
    for (int i = 0; i < nkinds; ++i) fprintf(out, "%s%s*%d", i ? "," : "", kinds[i], kindcount[i]);
    fputc('\n', out);
    fflush(out);
  }
  lastflip = flipend;
  forget_frame();
}
