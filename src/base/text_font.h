// The single-stroke font that texts are drawn and engraved with: glyphs read from a Hershey
// font file (Roman simplex), laid out at height 1 as polylines a pen can follow.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sketra {

struct TextLayout {
  std::vector<std::vector<std::pair<double, double>>>
      strokes;  // polylines, height 1: baseline y = 0, capitals reach y = 1, x from 0 rightwards
  double width = 0;               // the advance of the whole text at height 1
  std::vector<char32_t> missing;  // characters drawn as a box (no glyph, not composable)
};

// The text's single-stroke glyphs. Printable ASCII comes from the font, Latin-1 letters are
// composed from a base letter and an accent, anything else is a box and listed in `missing`.
TextLayout layout_text(std::string_view utf8);

// The characters of a UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
std::vector<char32_t> utf8_characters(std::string_view utf8);

// Where the font is read from (the Debian package's file by default). Setting it drops the
// glyphs read so far; the next layout reads the new file.
void set_text_font_path(std::string path);
const std::string& text_font_path();

// Empty when the font was read; otherwise the one-line reason every glyph is a box.
const std::string& text_font_error();

// The advance of a box, at height 1.
inline constexpr double TEXT_BOX_ADVANCE = 0.8;

}  // namespace sketra
