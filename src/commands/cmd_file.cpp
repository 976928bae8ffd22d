// The file commands. A save that fails is never counted as saved: `modified`, `filename` and
// the title stay, the status line says so, and New and Quit go no further.
#include "commands/cmd_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/settings.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/ask.h"
#include "state/autosave.h"
#include "state/requests.h"
#include "state/window.h"

namespace sketra {

namespace {

const char* const kFileTypeExtensions =
    "Set Print Output Postscript.ps,Set Print Output HPGL.hpgl,Set Print Output SVG.svg,Set "
    "Print Output PDF.pdf,Set Print Output GCode.nc,Set Print Output DXF.dxf,Set Print Output "
    "Image.png";

constexpr int LOADMODE = 33;  // existing files only, several at once
constexpr int SAVEMODE = 2;
constexpr std::size_t MESSAGEMAX = 2047;  // characters of the status line text

bool file_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The first path chosen, within its capacity; empty when the chooser was cancelled.
std::string choose_one(const std::string& title, const std::string& initial) {
  if (get_filenames(SAVEMODE, title, initial) <= 0 || GlobalArrays_filelist.empty()) return {};
  return GlobalArrays_filelist[0].substr(0, FILENAMEMAX);
}

// Asks for a path to write; an existing file is taken only with OVERWRITE, else the
// chooser comes back. Empty when the user cancelled the chooser.
std::string choose_target(const std::string& title, const std::string& initial) {
  for (;;) {
    const std::string path = choose_one(title, initial);
    if (path.empty()) return path;
    if (!file_exists(path) || alert("ALERT: File exists!", "OVERWRITE,CANCEL") == 1) return path;
  }
}

void tell(const std::string& text) {
  style.message = text.substr(0, MESSAGEMAX);
}

// Saves everything to `path`; on failure the status line says the drawing was not saved.
bool save_all(const std::string& path) {
  if (spider_save(path.c_str()) == 0) {
    modified = 0;
    journal_mark_saved();
    autosave_remove();
    return true;
  }
  tell("NOT SAVED! Unable to write \"" + path + "\"");
  return false;
}

}  // namespace

std::string FileTypeExtensions = kFileTypeExtensions;

// The question before New and Quit; `queued` is the command that asks again once a Save As
// has run. Returns true when the drawing may be discarded now.
bool may_discard(const char* message, const char* queued) {
  if (!modified) return true;
  switch (alert(message, "SAVE,CANCEL,DISCARD")) {
    case 1:
      if (!filename.empty()) return save_all(filename);
      queuedcallback = queued;
      callback = "File Save As";
      return false;
    case 3:
      return true;
    default:
      return false;
  }
}

void file_load() {
  const int n = get_filenames(LOADMODE, "Load File(s)", filename);
  const std::size_t count = std::min(
      {static_cast<std::size_t>(n > 0 ? n : 0), GlobalArrays_filelist.size(), FILELISTMAX});
  for (std::size_t i = 0; i < count; ++i) {
    const std::string path = GlobalArrays_filelist[i].substr(0, FILENAMEMAX);
    const bool istemplate = path.size() > 4 && path.ends_with(".sktt");
    if (!istemplate) filename = path;
    loadcadfile(path.c_str());
    set_window_title(filename);
  }
  needtodrawscene = 1;
}

void file_save() {
  if (filename.empty()) {
    callback = "File Save As";
    return;
  }
  save_all(filename);
}

void file_save_as() {
  const bool selected = handledcallback == "File Save Selected As";
  const std::string path = choose_target("Save As", filename.empty() ? "untitled.skt" : filename);
  if (path.empty()) return;
  if (selected) {
    std::printf("Saving Selected to \"%s\"\n", path.c_str());
    if (spider_save_selected(path.c_str()) != 0)
      tell("NOT SAVED! Unable to write the selection to \"" + path + "\"");
    return;
  }
  std::printf("Saving to \"%s\"\n", path.c_str());
  if (!save_all(path)) return;
  filename = path;
  set_window_title(filename);
}

void file_new() {
  if (!may_discard("File->New: Unsaved changes!", "File New")) return;
  std::printf("New!\n");
  autosave_remove();
  spider_new();
  // A tool building an item and the single-item index would name slots that are gone.
  currentactivity.clear();
  singleitem = -1;
  filename.clear();
  set_window_title("Sketra");
  modified = 0;
  needtodrawscene = 1;
  load_default_layers();
}

void file_quit() {
  if (!may_discard("File->Quit: Unsaved changes!", "File Quit")) return;
  std::printf("Quit!\n");
  autosave_remove();
  std::fflush(stdout);
  quitrequested = 1;
}

std::string export_name_for_target(const std::string& path) {
  std::string result = path;
  const std::string target = get("Print Target");
  std::size_t start = 0;
  while (start <= FileTypeExtensions.size()) {
    std::size_t end = FileTypeExtensions.find(',', start);
    if (end == std::string::npos) end = FileTypeExtensions.size();
    const std::string entry = FileTypeExtensions.substr(start, end - start);
    start = end + 1;
    if (entry.empty() || !entry.starts_with(target)) continue;
    const std::size_t dot = entry.find('.');
    if (dot == std::string::npos) continue;
    const std::size_t last = result.rfind('.');
    result = result.substr(0, last == std::string::npos ? result.size() : last) + entry.substr(dot);
  }
  return result.substr(0, FILENAMEMAX);
}

void file_print() {
  const std::string range = handledcallback.substr(std::string_view("Print ").size());
  std::string path;
  for (;;) {
    if (filenameexport.empty()) filenameexport = "export";
    filenameexport = export_name_for_target(filenameexport);
    std::printf("filenameexport=[%s]\n", filenameexport.c_str());
    path = choose_one("Print to File / Export", filenameexport);
    if (path.empty()) return;
    if (!file_exists(path) || alert("ALERT: File exists!", "OVERWRITE,CANCEL") == 1) break;
  }
  std::printf("Exporting to \"%s\"\n", path.c_str());
  if (spider_print(path.c_str(), range) != 0) {
    tell("EXPORT FAILED! Unable to write \"" + path + "\"");
    return;
  }
  filenameexport = path;
}

void reset_file_commands() {
  filename.clear();
  filenameexport.clear();
  FileTypeExtensions = kFileTypeExtensions;
}

}  // namespace sketra
