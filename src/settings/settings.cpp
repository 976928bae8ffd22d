// Program settings: a fixed table of named texts mirrored to "settings.txt".
#include "settings/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace sketra {

std::vector<std::string> thebighashnames(THEBIGHASHENTRIES);
std::vector<std::string> thebighashvalues(THEBIGHASHENTRIES);
bool thebighashneedtoinit = true;
const std::string settingsfilename = "settings.txt";

namespace {

const std::string kEmpty;

// While the file is being loaded its lines are stored without rewriting it each time;
// the table is written once at the end, which gives the same file as line-by-line storing.
bool loading = false;

std::string first255(const std::string& s) {
  return s.substr(0, THEBIGHASHMAXLEN - 1);
}

// Writes the table beside the settings file and renames it over it, so that a failure
// part-way never leaves a truncated or empty settings file behind.
void writesettings() {
  std::string tmp = settingsfilename + ".new";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) {
    int e = errno;
    std::printf("ERROR: Unable to open \"%s\" for writing! errno=%d (%s)\n",
                settingsfilename.c_str(), e, std::strerror(e));
    return;
  }
  bool ok = true;
  for (int i = 0; i < THEBIGHASHENTRIES; i++) {
    if (thebighashnames[i].empty()) continue;
    if (std::fprintf(f, "%s=%s\n", thebighashnames[i].c_str(), thebighashvalues[i].c_str()) < 0)
      ok = false;
  }
  if (std::fflush(f) != 0) ok = false;
  int e = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && std::rename(tmp.c_str(), settingsfilename.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    std::remove(tmp.c_str());
    std::printf("ERROR: Unable to open \"%s\" for writing! errno=%d (%s)\n",
                settingsfilename.c_str(), e, std::strerror(e));
  }
}

}  // namespace

void thebighashinit() {
  for (int i = 0; i < THEBIGHASHENTRIES; i++) {
    thebighashnames[i].clear();
    thebighashvalues[i].clear();
  }
  thebighashneedtoinit = false;

  std::FILE* f = std::fopen(settingsfilename.c_str(), "r");
  if (!f) {
    int e = errno;
    std::printf("ERROR: Unable to open \"%s\" for reading! errno=%d (%s)\n",
                settingsfilename.c_str(), e, std::strerror(e));
    return;
  }
  // Read every line first: storing rewrites the file.
  std::vector<std::string> content;
  char buf[2000];
  while (std::fgets(buf, sizeof buf, f)) {
    // fgets stops at a NUL as if it ended the text; the cut below ends a line there anyway.
    content.emplace_back(buf);
  }
  std::fclose(f);

  bool stored = false;
  loading = true;
  int lineno = 0;
  for (std::string& line : content) {
    lineno++;
    size_t cut = 0;
    while (cut < line.size() && static_cast<unsigned char>(line[cut]) >= 32) cut++;
    line.resize(cut);
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      std::printf("WARNING: Junk at line %d of \"%s\": \"%s\"\n", lineno, settingsfilename.c_str(),
                  line.c_str());
      continue;
    }
    set(line.substr(0, eq), line.substr(eq + 1));
    stored = true;
  }
  loading = false;
  if (stored) writesettings();
}

int set(const std::string& name, const std::string& value) {
  if (thebighashneedtoinit) thebighashinit();
  bool refused = false;
  if (name.size() >= static_cast<size_t>(THEBIGHASHMAXLEN)) {
    std::printf(
        "ERROR: hash name too long in set(). see THEBIGHASHMAXLEN. Hash name started with: "
        "\"%s\"\n",
        first255(name).c_str());
    refused = true;
  }
  if (value.size() >= static_cast<size_t>(THEBIGHASHMAXLEN)) {
    std::printf(
        "ERROR: hash value too long in set(). see THEBIGHASHMAXLEN. Hash value started with: "
        "\"%s\"\n",
        first255(value).c_str());
    refused = true;
  }
  if (refused) return 0;

  int result = -1;
  for (int i = 0; i < THEBIGHASHENTRIES; i++) {
    if (!thebighashnames[i].empty() && thebighashnames[i] == name) {
      thebighashvalues[i] = value;
      result = 1;
      break;
    }
  }
  if (result < 0) {
    for (int i = 0; i < THEBIGHASHENTRIES; i++) {
      if (thebighashnames[i].empty()) {
        thebighashnames[i] = name;
        thebighashvalues[i] = value;
        result = 0;
        break;
      }
    }
  }
  if (result < 0) {
    std::printf("ERROR: set(): No space left in hash when trying to set \"%s\"=\"%s\".\n",
                name.c_str(), value.c_str());
    return -1;
  }
  if (!loading) writesettings();
  return result;
}

const std::string& get(const std::string& name) {
  if (thebighashneedtoinit) thebighashinit();
  if (name.size() >= static_cast<size_t>(THEBIGHASHMAXLEN)) {
    std::printf(
        "ERROR: hash name too long in get(). see THEBIGHASHMAXLEN. Hash name started with: "
        "\"%s\"\n",
        first255(name).c_str());
    return kEmpty;
  }
  for (int i = 0; i < THEBIGHASHENTRIES; i++) {
    if (!thebighashnames[i].empty() && thebighashnames[i] == name) return thebighashvalues[i];
  }
  return kEmpty;
}

void reset_settings() {
  for (int i = 0; i < THEBIGHASHENTRIES; i++) {
    thebighashnames[i].clear();
    thebighashvalues[i].clear();
  }
  thebighashneedtoinit = true;
  loading = false;
}

}  // namespace sketra
