// What Escape does: it cancels what waits for an answer (an angle override, a command's
// question for its value), and only when nothing waits is it Select None.
#pragma once

namespace sketra {

// True when Escape cancelled something waiting; the caller then does not select none.
bool escape_cancels_waiting();

}  // namespace sketra
