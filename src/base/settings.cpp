// Program settings: a fixed table of named texts mirrored to "settings.txt".
#include "base/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/safefile.h"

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

// The table in the file's form: one "name=value" line per entry in use, in table order.
std::string settings_text() {
  std::string text;
  for (int i = 0; i < THEBIGHASHENTRIES; i++) {
    if (thebighashnames[i].empty()) continue;
    text += thebighashnames[i];
    text += '=';
    text += thebighashvalues[i];
    text += '\n';
  }
  return text;
}

// Writes the table the safe way drawings are saved: a failure part-way never leaves a
// truncated or empty settings file, links are followed and the file's mode is kept, and two
// programs writing at once leave the whole table of the last one.
void writesettings(const std::string& text) {
  SafeWrite file;
  int e = safewrite_open(file, settingsfilename.c_str());
  if (e == 0) {
    std::fwrite(text.data(), 1, text.size(), file.out);
    e = safewrite_commit(file);
  }
  if (e != 0)
    std::printf("ERROR: Unable to open \"%s\" for writing! errno=%d (%s)\n",
                settingsfilename.c_str(), e, std::strerror(e));
}

}  // namespace

void thebighashinit() {
  for (int i = 0; i < THEBIGHASHENTRIES; i++) {
    thebighashnames[i].clear();
    thebighashvalues[i].clear();
  }
  thebighashneedtoinit = false;

  // Only a regular file is read (a FIFO or a device would block or never end).
  std::FILE* f = open_regular_for_read(settingsfilename.c_str());
  if (!f) {
    int e = errno;
    std::printf("ERROR: Unable to open \"%s\" for reading! errno=%d (%s)\n",
                settingsfilename.c_str(), e, std::strerror(e));
    return;
  }
  // Read every line first: storing rewrites the file.
  std::vector<std::string> content;
  std::string bytes;  // the file as it is, to tell whether the load changes it
  char buf[2000];
  for (;;) {
    const std::size_t got = std::fread(buf, 1, sizeof buf, f);
    bytes.append(buf, got);
    if (got < sizeof buf) break;
  }
  const bool readfailed = std::ferror(f);
  const int readerror = errno;
  std::fclose(f);
  if (readfailed) {
    std::printf("ERROR: Unable to open \"%s\" for reading! errno=%d (%s)\n",
                settingsfilename.c_str(), readerror, std::strerror(readerror));
    return;
  }
  // Lines as a 2000-byte fgets hands them out: up to a line feed, or 1999 characters.
  for (std::size_t p = 0; p < bytes.size();) {
    std::size_t n = std::min<std::size_t>(bytes.size() - p, sizeof buf - 1);
    const std::size_t lf = bytes.find('\n', p);
    if (lf != std::string::npos && lf - p < n) n = lf - p + 1;
    content.emplace_back(bytes, p, n);
    p += n;
  }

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
    // Only a line actually stored counts: one refused as too long changes nothing.
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    const std::size_t max = THEBIGHASHMAXLEN - 1;
    if (set(name, value) >= 0 && !name.empty() && name.size() <= max && value.size() <= max)
      stored = true;
  }
  loading = false;
  // The file is rewritten in normal form only when that changes its bytes.
  if (stored) {
    std::string text = settings_text();
    if (text != bytes) writesettings(text);
  }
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
  if (!loading) writesettings(settings_text());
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
