// Renumbering of group names while a file is merged into the drawing.
#pragma once

#include <string>

namespace sketra {

class GroupTranslate {
 public:
  GroupTranslate();
  void reset();                                                  // empties the table
  std::string translate(const std::string& name, bool renumber, int ci);  // name the item gets
  bool search(const std::string& name, std::string& found);      // recorded new name, if any
  void add(const std::string& oldname, const std::string& newname);  // appends one table line
  static void split(const std::string& name, std::string& prefix, long long& number);
  bool checkinuse(const std::string& name, int ci);              // another active item has it
  int findfirstavailable(const std::string& prefix, int ci);     // lowest free number

 private:
  std::string db;  // lines of old name, TAB, new name, line feed
};

extern GroupTranslate grouptran;

}  // namespace sketra
