// Line handling of the drawing file reader: pieces of at most 1999 characters, cleaning,
// and the number prefixes that keys and value lists are read with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace sketra {

constexpr int CADLINEMAX = 2000;      // line buffer of the reader: at most 1999 characters a read
constexpr int CSVLISTMAX = 1024;      // capacity of a value list
constexpr int CSVLISTCOUNTED = 1023;  // values counted in a list; further ones are refused

// What the cleaning pass notes about a line on the way, so that nothing scans it again.
struct CadLineShape {
  std::size_t eq;  // position of the first "=", or npos
  int values;      // count_values of the value list (after the "=", else the whole line)
};

// Hands out the lines of an open file the way a 2000-byte fgets would: a piece ends after
// its line feed, after 1999 characters, or at the end of the file. A read error ends it.
class CadLineReader {
 public:
  explicit CadLineReader(std::FILE* f);
  bool next(std::string_view& piece);  // false at the end of the file
  // The next piece as clean_cad_line cleans it, in one pass over its bytes and mostly in
  // place: the line stays valid until the next call. `spare` (capacity CADLINEMAX) holds
  // it when it fills the whole piece.
  bool next_clean(std::string_view& line, CadLineShape& shape, char* spare);
  std::size_t consumed() const { return consumed_; }  // bytes handed out so far

 private:
  bool fill();
  std::FILE* f_;
  std::vector<char> buf_;
  std::size_t pos_ = 0, len_ = 0, consumed_ = 0;
  bool eof_ = false;
};

// Cleans one piece into `out` (NUL-terminated, capacity CADLINEMAX): TABs become blanks, the
// line ends at its first "#", control character or 127, and trailing then leading blanks go.
std::string_view clean_cad_line(std::string_view piece, char* out, CadLineShape* shape = nullptr);

// A decimal integer prefix as atoi reads it (blanks, sign, digits; none gives 0), clamped to
// the range of int instead of overflowing.
int read_int_prefix(std::string_view s);

// A floating-point prefix as strtod reads it ("1.5abc" is 1.5, "abc" is 0). `s` must be
// followed by a NUL or a character that cannot continue a number (the reader's lines are
// NUL-terminated). `used` receives the number of characters taken.
double read_real_prefix(std::string_view s, std::size_t* used = nullptr);

// Number of values the value-list walk visits in `s` (one per comma-separated field; a last
// empty field after a comma is not visited).
int count_values(std::string_view s);

// Reads the first `max` values of the list in `s` into `out`; returns how many were read.
int read_values(std::string_view s, double* out, int max);

// Low byte of a real truncated to an integer (a colour component stored modulo 256);
// NaN and infinities give 0.
std::uint8_t low_byte_of_real(double v);

}  // namespace sketra
