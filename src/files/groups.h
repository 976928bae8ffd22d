// Renumbering of group names while a file is merged into the drawing.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sketra {

constexpr int MAXGROUPNUMBERS = 1000000;  // numbers 0..999999 count as in use

// Maps every distinct group name of the file being loaded to the name its items get.
// Between `reset` and `finish` the groups of the drawing are indexed, so that the in-use
// questions cost no scan of the items; whoever changes an item's group or `active` in that
// time brackets the change with `unindex` and `index` (the loader does).
class GroupTranslate {
 public:
  GroupTranslate();
  void reset(std::size_t expected = 0);  // empties the table and indexes the current items;
                                         // `expected` items are about to be loaded
  std::string translate(const std::string& name, bool renumber, int ci);  // name the item gets
  bool search(const std::string& name, std::string& found);          // recorded new name, if any
  void add(const std::string& oldname, const std::string& newname);  // records one pair
  static void split(const std::string& name, std::string& prefix, long long& number);
  bool checkinuse(const std::string& name, int ci);           // another active item has it
  int findfirstavailable(const std::string& prefix, int ci);  // lowest free number

  // Gives item ci the group of a file line: an empty value stays empty, any other is
  // translated; the index follows. The same as translate, unindex, storing, index.
  void assign(int ci, std::string_view value, bool renumber);
  void unindex(int ci);  // before item ci's group or active flag changes
  void index(int ci);    // after it changed
  void finish();         // end of a load: drops the index; later questions scan the items

 private:
  // Per group text: the active items carrying it (while indexed) and, once met in the file
  // being loaded, the name its items get.
  struct NumbersInUse;
  struct NameEntry {
    int count = 0;
    bool translated = false;
    std::string newname;
    // Where the new name is counted, found once per name: its entry, its prefix's numbers
    // and its number (-1 when it counts for no number).
    NameEntry* target = nullptr;
    NumbersInUse* numbers = nullptr;
    int number = -1;
  };
  // Active items per number of one prefix: a dense array for the low numbers (kept at most
  // about twice as long as there are entries), a hash map for the rest.
  struct NumbersInUse {
    std::vector<int> dense;
    std::unordered_map<int, int> sparse;
    int entries = 0;
    int lowfree = 0;  // every number below it is in use
    int used(int n) const;
    void change(int n, int delta);
  };
  NameEntry& translate_entry(const std::string& name, bool renumber, int ci);
  void account(int ci, int delta);
  bool contributes(int ci, const std::string& prefix, int& number) const;
  int own_count(int ci, const std::string& name) const;

  std::unordered_map<std::string, NameEntry> names;
  bool indexed = false;
  std::unordered_map<std::string, NumbersInUse> prefixes;
  std::vector<char> groupsinuse;  // flags of the plain scan outside a load
};

extern GroupTranslate grouptran;

// A group name no active item has: `prefix` and the lowest number from 1 up that no active
// item uses with that prefix (for the items one command groups together).
std::string fresh_group_name(const std::string& prefix);

void reset_groups();  // an empty translation table and no index (tests)

}  // namespace sketra
