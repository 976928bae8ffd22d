// The alert box: a modal question with a row of lettered buttons, in its own event loop.
#pragma once

#include <string>

namespace sketra {

// Shows the box and waits for an answer: the 1-based button chosen, 0 on Escape.
int alert_box(const std::string& message, const std::string& buttons);

}  // namespace sketra
