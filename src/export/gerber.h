// Extended Gerber (RS-274X) for board artwork, optionally with the X2 attributes: drawing
// coordinates in inches, one round aperture per line width, regions for fills.
#pragma once

#include <cstdio>
#include <string>

namespace sketra {

// The items (indices in walk order) as Gerber into `out`; `x2` adds the file attributes and
// each item's net, component and pin. False when a write failed.
bool write_gerber(std::FILE* out, const int* order, int count, bool x2);

// A text as an X2 attribute field: characters that would end the field or the command, and
// any outside printable 7-bit text, as \uXXXX.
std::string gerber_field(const std::string& text);

}  // namespace sketra
