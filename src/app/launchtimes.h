// Times of the launch, for the launch benchmark: when SKETRA_LAUNCH_TIMES is set in the
// environment, one line on standard error once the first frame showing the drawing is
// presented, with the seconds since start-up began at which the command line's files started
// and ended loading, that frame's scene redraw started and ended, and the frame was presented.
#pragma once

namespace sketra {

void launch_started();          // start-up begins
void launch_loading(bool end);  // the command line's files start (false) or end (true) loading
void launch_redraw(bool end);   // a scene redraw starts or ends
void launch_presented();        // a frame was presented; the first after a redraw prints

}  // namespace sketra
