/* Preloaded under the program by the start-up tests: makes the one library call named in
   SKETRA_E2E_FAIL report failure, so that each fatal start-up path can be seen for real.
   Every other call goes through to the library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static bool failing(const char* name) {
  const char* which = getenv("SKETRA_E2E_FAIL");
  return which && strcmp(which, name) == 0;
}

bool al_install_system(int version, int (*atexit_ptr)(void (*)(void))) {
  if (failing("al_install_system")) return false;
  bool (*real)(int, int (*)(void (*)(void))) =
      (bool (*)(int, int (*)(void (*)(void))))dlsym(RTLD_NEXT, "al_install_system");
  return real(version, atexit_ptr);
}

bool al_init_image_addon(void) {
  if (failing("al_init_image_addon")) return false;
  bool (*real)(void) = (bool (*)(void))dlsym(RTLD_NEXT, "al_init_image_addon");
  return real();
}

void* al_create_builtin_font(void) {
  if (failing("al_create_builtin_font")) return NULL;
  void* (*real)(void) = (void* (*)(void))dlsym(RTLD_NEXT, "al_create_builtin_font");
  return real();
}

void* al_create_event_queue(void) {
  if (failing("al_create_event_queue")) return NULL;
  void* (*real)(void) = (void* (*)(void))dlsym(RTLD_NEXT, "al_create_event_queue");
  return real();
}

void* al_create_native_file_dialog(const char* initial, const char* title, const char* patterns,
                                   int mode) {
  if (failing("al_create_native_file_dialog")) return NULL;
  void* (*real)(const char*, const char*, const char*, int) =
      (void* (*)(const char*, const char*, const char*, int))dlsym(RTLD_NEXT,
                                                                   "al_create_native_file_dialog");
  return real(initial, title, patterns, mode);
}
