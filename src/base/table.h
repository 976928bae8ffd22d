// How a row of the command or tool table recognises a name.
#pragma once

#include <string>

namespace sketra {

enum class Match {
  Exact,   // the whole name equals the row's
  Prefix,  // the name begins with the row's
  Always,  // every name: the row's routine runs whatever the name (a trace line)
};

inline bool name_matches(const std::string& name, const char* row, Match match) {
  switch (match) {
    case Match::Exact:
      return name == row;
    case Match::Prefix:
      return name.starts_with(row);
    case Match::Always:
      return true;
  }
  return false;
}

}  // namespace sketra
