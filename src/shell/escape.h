// What Escape does: it cancels what waits for an answer of this round (an angle override),
// and only when nothing waits is it Select None.
#pragma once

namespace sketra {

// True when Escape cancelled something waiting; the caller then does not select none.
bool escape_cancels_waiting();

}  // namespace sketra
