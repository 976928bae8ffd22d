// Line handling of the drawing file reader: pieces, cleaning and number prefixes.
#include "files/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace sketra {
namespace {

std::vector<std::string> pieces_of(const std::string& content) {
  std::FILE* f = tmpfile();
  std::fwrite(content.data(), 1, content.size(), f);
  std::rewind(f);
  CadLineReader r(f);
  std::vector<std::string> out;
  std::string_view p;
  while (r.next(p)) out.emplace_back(p);
  std::fclose(f);
  return out;
}

TEST(CadLineReader, CutsLongLinesInto1999CharacterPieces) {
  std::string a1999(1999, 'a'), b2500(2500, 'b');
  auto p = pieces_of(a1999 + "\n" + b2500 + "\nlast");
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0], a1999);                   // a full piece leaves its line feed...
  EXPECT_EQ(p[1], "\n");                    // ...to be read as an empty line
  EXPECT_EQ(p[2], std::string(1999, 'b'));  // the rest of a longer line is the next line
  EXPECT_EQ(p[3], std::string(501, 'b') + "\n");
  EXPECT_EQ(p[4], "last");  // a last line without a line end is read
}

TEST(CadLineReader, HandsOutEveryByteOfALargeFileAcrossItsBuffer) {
  std::string content;
  for (int i = 0; i < 60000; ++i) content += "line " + std::to_string(i) + "\n";
  auto p = pieces_of(content);
  ASSERT_EQ(p.size(), 60000u);
  EXPECT_EQ(p[43210], "line 43210\n");
  EXPECT_TRUE(pieces_of("").empty());
  auto nul = pieces_of(std::string("a\0b\n", 4));
  ASSERT_EQ(nul.size(), 1u);
  EXPECT_EQ(nul[0].size(), 4u);
}

TEST(CleanCadLine, TabsCommentsControlCharactersAndBlanks) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\t\tname=Part #3\n", "name=Part"},
      {"  a\tb  \r\n", "a b"},
      {std::string("lay\0er=3", 8), "lay"},
      {"x\x7fy", "x"},
      {"\x01rest", ""},
      {"   \t  \n", ""},
      {"#comment", ""},
      {"caf\xc3\xa9=1", "caf\xc3\xa9=1"},  // bytes above 127 stay
  };
  for (const auto& c : cases) {
    char buf[CADLINEMAX + 1];
    std::string_view v = clean_cad_line(c.in, buf);
    EXPECT_EQ(std::string(v), c.out) << c.in;
    EXPECT_EQ(v.data()[v.size()], '\0');
  }
}

TEST(CleanCadLine, NotesTheKeySplitAndTheValueCountOnTheWay) {
  const char* cases[] = {"color=1,2,3", "1,2,3",    "1,2,3,",  "a=,",   "=,,",
                         "x,=1,2",      "1,2 , \t", "k=v=w,1", "\t,\t", "name",
                         "p,q#,r",      "a,b\n,c",  "=",       "a=1,,", " ,=, , "};
  for (const char* c : cases) {
    char buf[CADLINEMAX + 1];
    CadLineShape shape{};
    std::string_view v = clean_cad_line(c, buf, &shape);
    EXPECT_EQ(shape.eq, v.find('=')) << c;
    std::string_view list = shape.eq == std::string_view::npos ? v : v.substr(shape.eq + 1);
    EXPECT_EQ(shape.values, count_values(list)) << c;
  }
}

// The one-pass reader against next() then clean_cad_line on random files of the bytes that
// matter (blanks, TABs, "#", "=", ",", control characters, 127, bytes above it, NUL) and of
// lines around the 1999-character piece limit, across several buffer refills: the same
// lines, shapes and byte counts, in order.
TEST(CadLineReader, CleanPiecesAreThoseOfNextThenCleanCadLine) {
  std::mt19937_64 rng(5);
  // The first seven never end a line: a line of only those fills its whole piece.
  const char alphabet[] = {' ', '\t', '=', ',', '\xc3', 'a', '1', '#', '\r', '\x01', '\x7f', '\0'};
  for (int round = 0; round < 40; ++round) {
    std::string content;
    const std::size_t size = round < 30 ? rng() % 3000 : 300000 + rng() % 300000;
    while (content.size() < size) {
      std::size_t len = rng() % 8 == 0 ? 1990 + rng() % 20 : rng() % 40;
      std::size_t letters = rng() % 2 ? 7 : std::size(alphabet);
      for (std::size_t k = 0; k < len; ++k) content += alphabet[rng() % letters];
      if (rng() % 16) content += '\n';
    }
    std::FILE* a = tmpfile();
    std::fwrite(content.data(), 1, content.size(), a);
    std::rewind(a);
    std::FILE* b = tmpfile();
    std::fwrite(content.data(), 1, content.size(), b);
    std::rewind(b);
    CadLineReader plain(a), fused(b);
    std::string_view piece, line;
    char buf[CADLINEMAX + 1], spare[CADLINEMAX + 1];
    int lines = 0;
    for (;; ++lines) {
      CadLineShape want{}, got{};
      bool more = plain.next(piece);
      ASSERT_EQ(fused.next_clean(line, got, spare), more) << round << ":" << lines;
      if (!more) break;
      std::string_view cleaned = clean_cad_line(piece, buf, &want);
      ASSERT_EQ(std::string(line), std::string(cleaned)) << round << ":" << lines;
      ASSERT_EQ(line.data()[line.size()], '\0');
      ASSERT_EQ(got.eq, want.eq) << round << ":" << lines;
      ASSERT_EQ(got.values, want.values) << round << ":" << lines;
      ASSERT_EQ(fused.consumed(), plain.consumed());
    }
    std::fclose(a);
    std::fclose(b);
  }
}

TEST(ReadIntPrefix, DecimalPrefixClampedToInt) {
  struct Case {
    const char* in;
    int out;
  } cases[] = {{"12", 12},
               {"  -7x", -7},
               {"+5", 5},
               {"abc", 0},
               {"", 0},
               {"3.9", 3},
               {"--1", 0},
               {"2147483647", INT_MAX},
               {"2147483648", INT_MAX},
               {"-2147483648", INT_MIN},
               {"-99999999999999999999999", INT_MIN},
               {"99999999999999999999999999999999", INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(read_int_prefix(c.in), c.out) << c.in;
}

TEST(ReadRealPrefix, SameAsStrtod) {
  const char* cases[] = {"1.5abc",
                         "abc",
                         "",
                         " -2.25",
                         "+3",
                         "1e999",
                         "-1e999",
                         "1e-400",
                         "0x10",
                         "--1",
                         "-+1",
                         "1e",
                         ".5",
                         "-.5e1",
                         "inf",
                         "-nan",
                         "5.",
                         "1,2",
                         "  7 8",
                         "e5",
                         "-",
                         "4.9406564584124654e-324",
                         "123456789012345678901234567890"};
  for (const char* c : cases) {
    std::size_t used = 99;
    double got = read_real_prefix(c, &used);
    char* end = nullptr;
    double want = std::strtod(c, &end);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << c;
    } else {
      EXPECT_EQ(got, want) << c;
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << c;
    }
    EXPECT_EQ(used, static_cast<std::size_t>(end - c)) << c;
  }
}

// Random decimal texts of every length around the exact-integer limits (up to 25 digits,
// any place of the point, signs, leading zeros, exponents, hexadecimal tails and junk after):
// the value and the characters taken are strtod's.
TEST(ReadRealPrefix, RandomDecimalsAsStrtod) {
  std::mt19937_64 rng(11);
  const char* tails[] = {"",   ",", " ", "x", "e",         "e5",        "E-3", ".",
                         ".5", "#", ":", "/", ",12345678", "123456789", "x1f", "Xa.8p3"};
  for (int i = 0; i < 300000; ++i) {
    std::string t;
    if (rng() % 4 == 0) t += rng() % 2 ? '-' : '+';
    int digits = static_cast<int>(rng() % 26);
    int point = static_cast<int>(rng() % (digits + 2)) - 1;  // -1: no point
    for (int k = 0; k < digits; ++k) {
      if (k == point) t += '.';
      // Mostly nines and zeros near the ends, where rounding and the limits bite.
      unsigned r = static_cast<unsigned>(rng() % 12);
      t += static_cast<char>(r < 10 ? '0' + r : (r == 10 ? '9' : '0'));
    }
    if (point == digits) t += '.';
    t += tails[rng() % std::size(tails)];
    std::size_t used = 99;
    double got = read_real_prefix(t, &used);
    char* end = nullptr;
    double want = std::strtod(t.c_str(), &end);
    ASSERT_EQ(got, want) << t;
    ASSERT_EQ(std::signbit(got), std::signbit(want)) << t;
    ASSERT_EQ(used, static_cast<std::size_t>(end - t.c_str())) << t;
  }
}

TEST(ValueList, CountsFieldsTheWayTheWalkVisitsThem) {
  struct Case {
    const char* in;
    int count;
  } cases[] = {{"", 0}, {"1", 1}, {"1,2,3", 3}, {"1,2,3,", 3}, {",", 1}, {",,", 2}, {"a,,b", 3}};
  for (const auto& c : cases) EXPECT_EQ(count_values(c.in), c.count) << c.in;
  double v[4] = {9, 9, 9, 9};
  EXPECT_EQ(read_values("1.5, -2,x,4e1", v, 4), 4);
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], -2);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], 40);
}

TEST(LowByteOfReal, TruncatesAndWrapsModulo256) {
  EXPECT_EQ(low_byte_of_real(255.9), 255);
  EXPECT_EQ(low_byte_of_real(256), 0);
  EXPECT_EQ(low_byte_of_real(300), 44);
  EXPECT_EQ(low_byte_of_real(-1), 255);
  EXPECT_EQ(low_byte_of_real(-1.5), 255);  // truncation toward zero first
  EXPECT_EQ(low_byte_of_real(1e300), static_cast<std::uint8_t>(std::fmod(1e300, 256)));
  EXPECT_EQ(low_byte_of_real(INFINITY), 0);
  EXPECT_EQ(low_byte_of_real(NAN), 0);
}

}  // namespace
}  // namespace sketra
