// Typed points: a command string such as "1,1", "@2,0", "@1<90", "2.5<30", "3" or "<45" read
// as a world point, relative to a reference point where the form says so. Pure: the caller
// supplies the reference point, the cursor and any waiting angle override.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sketra {

// A command string starting with this character is read as a point at Enter.
bool typed_point_start(char c);

// One typed value: a number, then strictly left to right each "/", "*", "-" or "+" with the
// number behind it, then an optional unit (MM, CM, ME, IN, FT, ...) that turns the whole into
// inches. Blanks are not allowed inside (the caller removes them). Empty on a fault, with the
// reason in `why`.
std::optional<double> read_typed_value(std::string_view text, std::string& why);

struct TypedForm {
  enum Kind { Absolute, Relative, PolarRelative, PolarAbsolute, Distance, AngleOverride };
  Kind kind = Absolute;
  double a = 0, b = 0;  // X,Y; DX,DY; D,A (degrees); D; A
};

// The form of a typed line (blanks ignored, letters upper-case); empty with `why` set when it
// cannot be read.
std::optional<TypedForm> read_typed_form(std::string_view line, std::string& why);

struct WorldXY {
  double x = 0, y = 0;
};

// What a typed form places: the point, or (for an angle override) nothing and the override
// angle in `override`. `reference` is the point relative forms start from, `cursor` gives the
// direction of a bare distance, `pending` is an angle override waiting for its point. Empty
// with `why` set when the form needs a reference point or a direction that is not there, or
// the result is not finite.
struct TypedResult {
  std::optional<WorldXY> point;
  std::optional<double> override;
};
std::optional<TypedResult> resolve_typed_form(const TypedForm& form,
                                              std::optional<WorldXY> reference, WorldXY cursor,
                                              std::optional<double> pending, std::string& why);

// The point on the ray from `from` at `degrees` (counter-clockwise from +x) nearest to `p`;
// `from` itself for a point behind the ray's start.
WorldXY onto_ray(WorldXY from, double degrees, WorldXY p);

}  // namespace sketra
