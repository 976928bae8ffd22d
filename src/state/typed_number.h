// A tool step that waits for a typed number (a turn in degrees, a scale factor): a bare
// number typed then is that value, not a point at that distance. Points typed in any other
// form still reach the tool as clicks.
#pragma once

#include <optional>

namespace sketra {

// The running tool's step takes a typed number, named `what` in messages ("angle",
// "factor"); null when it takes none.
void want_typed_number(const char* what);
const char* typed_number_wanted();  // what the step takes, or null

void set_typed_number(double value);        // a number was typed for the step this frame
std::optional<double> take_typed_number();  // that number, once

// Enter with nothing typed while the step waits: it takes what the pointer shows.
void set_typed_enter();
bool take_typed_enter();  // true once after such an Enter

void reset_typed_number();  // everything back to its start values (tests)

}  // namespace sketra
