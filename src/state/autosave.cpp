// Autosave and recovery. The recovery file is a drawing file like any other: the drawing
// as a save writes it, then one comment line that names the drawing's own file, both in the
// save's safe write, so a kill part-way leaves the previous one whole and nothing beside it.
#include "state/autosave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/settings.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/ask.h"
#include "state/document.h"
#include "state/requests.h"
#include "state/window.h"

namespace sketra {

const char* const recoveryfilename = "sketra-recovery.skt";
const char* const recoverylockname = "sketra-recovery.lock";
const char* const recoverydiscarded = "sketra-recovery.skt.discarded";

namespace {

constexpr std::string_view kNameLine = "# sketra recovery of: ";
constexpr double DEFAULTAUTOSAVESECONDS = 60;

int lockfd = -1;  // the lock, once this program holds it
bool locktried = false;
double lastinput = -1e18;
double lastwrite = -1e18;
std::int64_t writtenkey = -1;  // the state last written

// The lock on the directory's recovery file; the system drops it when the process ends.
bool own_lock() {
  if (lockfd >= 0) return true;
  if (locktried) return false;
  locktried = true;
  const int fd = ::open(recoverylockname, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    std::printf("Another sketra works in this directory: no autosave here.\n");
    return false;
  }
  lockfd = fd;
  return true;
}

double interval() {
  const std::string& v = get("Autosave Seconds");
  if (v.empty()) return DEFAULTAUTOSAVESECONDS;
  char* end = nullptr;
  const double s = std::strtod(v.c_str(), &end);
  return end == v.c_str() ? DEFAULTAUTOSAVESECONDS : s;
}

// A newline or a percent sign in the name is written as %0A or %25.
std::string encode(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '%')
      o += "%25";
    else if (c == '\n')
      o += "%0A";
    else if (c == '\r')
      o += "%0D";
    else
      o += c;
  }
  return o;
}

std::string decode(std::string_view s) {
  std::string o;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const std::string hex(s.substr(i + 1, 2));
      o += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
      i += 2;
    } else {
      o += s[i];
    }
  }
  return o;
}

std::int64_t state_key() {
  return static_cast<std::int64_t>(journal_position()) * 65536 + (modified & 0xffff);
}

// What the recovery file says: the items it holds and the drawing's own file.
struct RecoveryInfo {
  long items = 0;
  std::string filename;
};

RecoveryInfo read_info(const char* path) {
  RecoveryInfo r;
  std::FILE* f = std::fopen(path, "r");
  if (!f) return r;
  char* line = nullptr;
  std::size_t cap = 0;
  ssize_t n;
  while ((n = getline(&line, &cap, f)) >= 0) {
    std::string_view l(line, static_cast<std::size_t>(n));
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
    if (l == "!+item") ++r.items;
    if (l.starts_with(kNameLine)) r.filename = decode(l.substr(kNameLine.size()));
  }
  std::free(line);
  std::fclose(f);
  return r;
}

bool exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

}  // namespace

double autosave_clock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void autosave_note_input() {
  lastinput = autosave_clock();
}

bool autosave_write() {
  if (!own_lock()) return false;
  // The name line goes into the same safe write as the drawing: the recovery file is replaced
  // by a complete one or not at all.
  return spider_save(recoveryfilename, std::string(kNameLine) + encode(filename) + "\n") == 0;
}

bool autosave_step(double now, bool buttonheld) {
  const double every = interval();
  if (every <= 0 || !modified || buttonheld || journal_held() || replay) return false;
  if (now - lastinput < AUTOSAVEQUIETSECONDS || now - lastwrite < every) return false;
  if (state_key() == writtenkey) return false;
  lastwrite = now;  // a failed write waits as long as a written one
  if (!autosave_write()) return false;
  writtenkey = state_key();
  std::printf("Autosaved to \"%s\"\n", recoveryfilename);
  return true;
}

void autosave_start(double now) {
  lastwrite = now;
}

void autosave_remove() {
  if (lockfd < 0) return;  // only a program that holds the lock has a file here
  std::remove(recoveryfilename);
  writtenkey = -1;
}

void recovery_offer() {
  if (!own_lock() || !exists(recoveryfilename)) return;
  struct stat st;
  ::stat(recoveryfilename, &st);
  char when[64] = "";
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
  const RecoveryInfo info = read_info(recoveryfilename);
  const std::string question = "Recover unsaved drawing of " + std::string(when) + " (" +
                               std::to_string(info.items) + " items)?";
  if (alert(question.c_str(), "RECOVER,DISCARD") == 1) {
    spider_new();
    for (Layer& l : layers) l.defined = 0;
    loadcadfile(recoveryfilename);
    filename = info.filename.substr(0, FILENAMEMAX);
    set_window_title(filename.empty() ? "Sketra" : filename);
    modified = modified ? modified : 1;
    reset_journal();
    journal_forget();  // nothing matches a file now
    needtodrawscene = 1;
    std::printf("Recovered \"%s\"\n", recoveryfilename);
  } else {
    std::rename(recoveryfilename, recoverydiscarded);
    std::printf("Moved \"%s\" to \"%s\"\n", recoveryfilename, recoverydiscarded);
  }
}

void reset_autosave() {
  if (lockfd >= 0) ::close(lockfd);
  lockfd = -1;
  locktried = false;
  lastinput = lastwrite = -1e18;
  writtenkey = -1;
}

}  // namespace sketra
