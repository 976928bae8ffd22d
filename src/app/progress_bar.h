// Progress of long work in the window: while a load, a save or an export runs, a bar and a
// percentage over the status panel's first line, presented from inside the work, and the
// window's events kept moving so that ALT+X still ends the program at once.
#pragma once

namespace sketra {

void install_progress();  // shows the progress of every long work from now on

// One report: keeps the events moving, ends the program on ALT+X (status 0), draws the bar
// and presents it.
void show_progress(const char* what, long long done, long long total);

}  // namespace sketra
