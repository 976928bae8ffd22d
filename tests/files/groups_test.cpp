// Group renumbering: name anatomy, the renumbering rules, and the indexed translation checked
// against a plain scan of the items.
#include "files/groups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "support/capture.h"
#include "support/drawing.h"

namespace sketra {
namespace {

using test::capture;

// Puts items with chosen group names into the global drawing, directly or by loading small files
// written to a scratch directory, and checks which names the loaded items end up with. Fixed cases
// state the rules one by one. The last test feeds random files both to the loader and to
// Reference, which applies the same rules by rescanning its own item list. Items pile up across
// loads until reset_items, so expected numbers depend on what earlier loads left active. The file
// name matters too: a ".sktt" file has its groups renumbered even where the names are free.
class GroupsTest : public test::DrawingTest {
 protected:
  // Appends an item of the given group (absent when null) straight into the drawing.
  static int item(const char* group, int active = 1) {
    Item& it = items.emplace_back();
    it.active = static_cast<std::uint8_t>(active);
    // A null leaves the group absent, while "" makes it present but empty; neither may count as
    // holding a number.
    if (group) it.group = group;
    return itemscount() - 1;
  }
  static void load(const std::string& content, const std::string& name = "g.skt") {
    test::write_file(name, content);
    capture([&] { loadcadfile(name.c_str()); });
  }
  // One active item per name, in order, so the k-th name's result is found k places after the
  // items that were there before the load.
  static std::string file_of(const std::vector<std::string>& groups) {
    std::string f;
    for (const auto& g : groups) f += "!+item\ngroup=" + g + "\n!-item\n";
    return f;
  }
  test::ScratchDir dir;
};

// Only the last run of digits is the number: "A1B2" gives "A1B" and 2. No digits count as 0,
// leading zeros vanish, and a run too long for a long long stops at LLONG_MAX.
TEST_F(GroupsTest, SplitTakesTheTrailingDigitRun) {
  struct Case {
    const char* name;
    const char* prefix;
    long long number;
  } cases[] = {{"U12", "U", 12},
               {"U05", "U", 5},
               {"Motor", "Motor", 0},
               {"12", "", 12},
               {"", "", 0},
               {"A1B2", "A1B", 2},
               {"X1000000", "X", 1000000},
               {"R-7", "R-", 7},
               {"Y99999999999999999999999", "Y", LLONG_MAX}};
  for (const auto& c : cases) {
    // Start values that no case expects, so an output that split leaves untouched shows up as a
    // failure.
    std::string prefix = "junk";
    long long number = -1;
    GroupTranslate::split(c.name, prefix, number);
    EXPECT_EQ(prefix, c.prefix) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
}

// The renumbering rules as whole loads: drawing groups, file groups, what the file's items get.
TEST_F(GroupsTest, RenumberingRules) {
  // In the first case the template's G1 finds 0 and 1 taken and becomes G2, its second G1 repeats
  // that answer from the table, and G7 takes 3 because the first loaded item already holds 2. In
  // the leading zeros case U05 is rebuilt as U5, so the later U5 finds its name taken and drops to
  // U0.
  struct Case {
    const char* what;
    std::vector<const char*> drawing;
    std::vector<std::string> file;
    const char* filename;
    std::vector<std::string> want;
  } cases[] = {
      {"template into G0 G1", {"G0", "G1"}, {"G1", "G1", "G7"}, "t.sktt", {"G2", "G2", "G3"}},
      {"paste into a drawing using the name", {"G1"}, {"G1", "G1"}, "c.skt", {"G0", "G0"}},
      {"a free name stays", {"G4"}, {"G5"}, "c.skt", {"G5"}},
      {"leading zeros and no digits", {}, {"U05", "Motor", "U5"}, "c.skt", {"U5", "Motor0", "U0"}},
      {"a rebuilt name joins no group",
       {"U5", "Motor0"},
       {"U05", "Motor"},
       "c.skt",
       {"U0", "Motor1"}},
      {"X1000000 blocks no number", {"X1000000", "X0"}, {"X1000000"}, "c.skt", {"X1"}},
      {"but its exact name is in use", {"X1000000"}, {"X1000000"}, "c.skt", {"X0"}},
      {"empty and absent groups hold nothing", {"", nullptr}, {"0"}, "c.sktt", {"0"}},
      {"prefixes are exact", {"g0", "G 0", "GG0"}, {"G3"}, "c.sktt", {"G0"}},
      {"digit-only names", {"0", "1"}, {"1", "007"}, "c.skt", {"2", "7"}},
      {"numbers beyond any integer",
       {},
       {"N000123456789012345678901234567890"},
       "c.skt",
       {"N123456789012345678901234567890"}},
  };
  for (const auto& c : cases) {
    reset_items();
    for (const char* g : c.drawing) item(g);
    // Loaded items are appended, so the file's first item lands here.
    std::size_t first = items.size();
    load(file_of(c.file), c.filename);
    // Has to stop the test on a mismatch, since the loop below indexes up to this size.
    ASSERT_EQ(items.size(), first + c.want.size()) << c.what;
    for (std::size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(*items[first + i].group, c.want[i]) << c.what << " item " << i;
  }
}

// The skipped item stands for the one being renamed, which must not block its own name. With G0
// active and G1 inactive the first free number is 1, and skipping the holder of G0 makes it 0.
TEST_F(GroupsTest, InUseQuestionsSkipTheGivenItemAndInactiveItems) {
  int a = item("G0");
  item("G1", 0);
  int c = item("G2");
  item(nullptr);
  // Outside a load the items are scanned; after reset the index answers. Both must agree.
  for (bool indexed : {false, true}) {
    if (indexed) grouptran.reset();
    EXPECT_TRUE(grouptran.checkinuse("G0", c)) << indexed;
    EXPECT_FALSE(grouptran.checkinuse("G0", a)) << indexed;
    EXPECT_FALSE(grouptran.checkinuse("G1", -1)) << indexed;
    EXPECT_FALSE(grouptran.checkinuse("", -1)) << indexed;
    EXPECT_EQ(grouptran.findfirstavailable("G", -1), 1) << indexed;
    EXPECT_EQ(grouptran.findfirstavailable("G", a), 0) << indexed;
    EXPECT_EQ(grouptran.findfirstavailable("H", a), 0) << indexed;
    // Leaves index mode, so that later questions outside a load scan the items again.
    grouptran.finish();
  }
}

// A fresh group takes the lowest number from 1 that no active item uses with its prefix:
// gaps are filled, other prefixes, inactive items, leading zeros and 0 do not count as taken.
TEST_F(GroupsTest, FreshGroupNameFillsTheLowestGap) {
  EXPECT_EQ(fresh_group_name("G"), "G1");
  item("G0");
  item("H1");
  item("G1", 0);
  EXPECT_EQ(fresh_group_name("G"), "G1");
  item("G1");
  item("G03");
  EXPECT_EQ(fresh_group_name("G"), "G2");
  item("G2");
  EXPECT_EQ(fresh_group_name("G"), "G4");
  EXPECT_EQ(fresh_group_name("H"), "H2");
}

// The file asks for Q0 to Q3099 in order, so item k gets number k up to 2999. From there the
// numbers run one ahead, and the last item, k = 3099, gets 3100. Q999999 lies far above the search
// and changes nothing.
TEST_F(GroupsTest, FreeNumbersAreFoundAmongThousandsInUse) {
  item("Q3000");
  item("Q999999");
  std::vector<std::string> names;
  for (int k = 0; k < 3100; ++k) names.push_back("Q" + std::to_string(k));
  load(file_of(names), "t.sktt");
  ASSERT_EQ(itemscount(), 3102);
  EXPECT_EQ(*items[2].group, "Q0");
  EXPECT_EQ(*items[2 + 2999].group, "Q2999");
  EXPECT_EQ(*items[2 + 3000].group, "Q3001");  // 3000 is taken by the drawing
  EXPECT_EQ(*items.back().group, "Q3100");
}

// A name is translated when its group line is read, whatever the item's active flag says later in
// the section.
TEST_F(GroupsTest, InactiveLoadedItemsDoNotHoldTheirGroup) {
  load(
      "!+item\ngroup=G1\nactive=0\n!-item\n!+item\ngroup=G1\n!-item\n"
      "!+item\nactive=0\ngroup=G2\nactive=1\n!-item\n!+item\ngroup=G2\n!-item\n");
  EXPECT_EQ(*items[0].group, "G1");
  EXPECT_EQ(*items[1].group, "G1");  // the table maps G1 once per file
  EXPECT_EQ(*items[2].group, "G2");
  EXPECT_EQ(items[2].active, 1);
  // Next load: only active items hold their names.
  load("!+item\ngroup=G1\n!-item\n!+item\ngroup=G2\n!-item\n");
  EXPECT_EQ(*items[4].group, "G0");  // G1 is held by the active item 1
  EXPECT_EQ(*items[5].group, "G3");  // G2 is held too, and G0 now by item 4
}

TEST_F(GroupsTest, EachLoadSeesTheDrawingAsItIsNow) {
  load(file_of({"G0", "G1"}));
  // Both names from the first load are now free. An index kept from that load would still count G0
  // and G1 and hand out G2.
  items[0].group = "H0";  // changed between loads, as a command would
  DelItem(1);
  load(file_of({"G0"}), "t.sktt");
  EXPECT_EQ(*items.back().group, "G0");
}

TEST_F(GroupsTest, RunningOutOfNumbersEndsTheProgram) {
  // Avoids moving the items again and again while the whole number range is filled.
  items.reserve(MAXGROUPNUMBERS);
  for (int i = 0; i < MAXGROUPNUMBERS; ++i) item(("G" + std::to_string(i)).c_str());
  // Written before the child process starts. A template needs a new number even for G5, and none
  // is left.
  test::write_file("t.sktt", file_of({"G5"}));
  // The child's standard output goes to a file, to check the message.
  EXPECT_EXIT(
      {
        std::freopen("out.txt", "w", stdout);
        loadcadfile("t.sktt");
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(test::read_file("out.txt"),
            "Uhoh really? you are using all one million groups from 0 to 999999?\n");
}

// A plain model of one load: every translation scans all items, as the rules are written.
struct RefItem {
  // Matches a freshly opened item in the loader: active, with no group until a key sets one.
  std::uint8_t active = 1;
  std::optional<std::string> group;
};

// Refers to the caller's list rather than copying it, so items and flags added while a file is
// being built count at once. The table must start empty for each load, hence a new Reference per
// file.
struct Reference {
  std::vector<RefItem>& items;
  std::map<std::string, std::string> table;

  // Keeps the digits as text; the callers treat an empty text as 0 themselves, because std::stoll
  // throws on it.
  static void split(const std::string& n, std::string& prefix, std::string& digits) {
    std::size_t p = n.size();
    while (p > 0 && n[p - 1] >= '0' && n[p - 1] <= '9') --p;
    prefix = n.substr(0, p);
    digits = n.substr(p);
  }
  // Compares whole names, so "A05" and "A5" are different here; translate asks about both
  // spellings.
  bool inuse(const std::string& name, int ci) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (i != ci && items[i].active && items[i].group && *items[i].group == name) return true;
    return false;
  }
  int firstfree(const std::string& prefix, int ci) {
    std::set<long long> used;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      // Without the test for empty names, "" would split into an empty prefix and number 0 and
      // block the name "0".
      if (i == ci || !items[i].active || !items[i].group || items[i].group->empty()) continue;
      std::string p, d;
      split(*items[i].group, p, d);
      long long n = d.empty() ? 0 : std::stoll(d);
      // Numbers from one million up lie outside the range handed out, so they block nothing.
      if (p == prefix && n < 1000000) used.insert(n);
    }
    // The lowest gap wins: with 0, 1 and 3 in use the result is 2.
    int n = 0;
    while (used.count(n)) ++n;
    return n;
  }
  std::string translate(const std::string& name, bool renumber, int ci) {
    // The table comes before any other rule, so equal names in one file stay in one group even
    // though the first of them now holds the name.
    if (table.count(name)) return table[name];
    std::string prefix, digits;
    split(name, prefix, digits);
    long long n = digits.empty() ? 0 : std::stoll(digits);
    std::string kept = prefix + std::to_string(n);
    // A name is replaced when the file is a template, when its exact spelling is taken, or when
    // its rebuilt spelling is: "A05" becomes "A5", which must not join an existing A5 group.
    if (renumber || inuse(name, ci) || (kept != name && inuse(kept, ci)))
      return table[name] = prefix + std::to_string(firstfree(prefix, ci));
    return table[name] = kept;
  }
};

TEST_F(GroupsTest, IndexedTranslationEqualsThePlainScan) {
  // A fixed start value makes a failing round repeat exactly.
  std::uint32_t s = 7;
  auto rnd = [&](int n) {
    s = s * 1103515245u + 12345u;
    // Drops the low bits, which repeat after short periods in a generator of this kind.
    return static_cast<int>((s >> 8) % n);
  };
  // "U0" ends in a digit, so appending 5 gives "U05", which splits as "U" and 5. The empty prefix
  // yields names of digits alone and, without a number, empty names.
  const char* prefixes[] = {"", "A", "B", "AB", "U0"};
  auto name = [&] {
    std::string g = prefixes[rnd(5)];
    // Mostly low numbers, some with leading zeros, some far up or beyond the range.
    static const int far[] = {999998, 999999, 1000000, 5000, 1200};
    if (rnd(6)) g += (rnd(4) ? "" : "0") + std::to_string(rnd(8) ? rnd(12) : far[rnd(5)]);
    return g;
  };
  for (int round = 0; round < 30; ++round) {
    reset_items();
    std::vector<RefItem> model;
    for (int load_no = 0; load_no < 6; ++load_no) {
      // Changes between loads that the index never saw.
      for (int k = 0; k < 4 && !items.empty(); ++k) {
        int i = rnd(itemscount());
        if (rnd(2))
          items[i].group = name();
        else
          items[i].active = 0;
        // Both lists grow in the same order, so one index names the same item in each.
        model[i].group = items[i].group;
        model[i].active = items[i].active;
      }
      bool renumber = rnd(3) == 0;
      std::string file;
      Reference ref{model, {}};
      int items_in_file = 1 + rnd(12);
      for (int k = 0; k < items_in_file; ++k) {
        file += "!+item\n";
        // Added before its keys are chosen, because translate must skip this item by its index.
        model.push_back(RefItem{});
        int ci = static_cast<int>(model.size()) - 1;
        for (int e = rnd(4); e >= 0; --e) {  // group and active keys in any order, repeated
          if (rnd(4) == 0) {
            int a = rnd(3) ? 1 : 0;
            file += "active=" + std::to_string(a) + "\n";
            // Takes effect for the very next group key, as it does in the loader, which reads the
            // keys from top to bottom.
            model[ci].active = static_cast<std::uint8_t>(a);
          } else {
            std::string g = rnd(8) ? name() : "";
            file += "group=" + g + "\n";
            // An empty group is stored as it is and gets no table entry; translating it would
            // invent a number.
            model[ci].group = g.empty() ? g : ref.translate(g, renumber, ci);
          }
        }
        file += "!-item\n";
      }
      // The extension carries the renumber choice to the loader; the model received it as an
      // argument.
      load(file, renumber ? "r.sktt" : "r.skt");
      ASSERT_EQ(items.size(), model.size());
      for (std::size_t i = 0; i < model.size(); ++i) {
        // Stops at the first difference, since a wrong name would alter the free numbers in the
        // loads that follow.
        ASSERT_EQ(items[i].group, model[i].group)
            << "round " << round << " load " << load_no << " item " << i << "\n"
            << file;
        ASSERT_EQ(items[i].active, model[i].active);
      }
    }
  }
}

}  // namespace
}  // namespace sketra
