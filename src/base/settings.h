// Program settings: a fixed table of named texts mirrored to "settings.txt".
#pragma once

#include <string>
#include <vector>

namespace sketra {

constexpr int THEBIGHASHMAXLEN = 256;  // entry size with terminator: 255 characters at most
constexpr int THEBIGHASHENTRIES = 1024;

extern std::vector<std::string> thebighashnames;   // entry in use when its name is not empty
extern std::vector<std::string> thebighashvalues;  // value of the entry with the same index
extern bool thebighashneedtoinit;                  // true until the first load
extern const std::string settingsfilename;         // "settings.txt" in the working directory

void thebighashinit();  // loads the file into the table (first set or get does it)
int set(const std::string& name, const std::string& value);  // 1 replaced, 0 added/refused, -1 full
const std::string& get(const std::string& name);             // stored value or the empty text

void reset_settings();  // back to the unloaded start state (tests)

}  // namespace sketra
