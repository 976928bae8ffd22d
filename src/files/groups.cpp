// Renumbering of group names while a file is merged into the drawing.
#include "files/groups.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/fatal.h"
#include "model/items.h"

namespace sketra {

GroupTranslate grouptran;

namespace {

// Trailing digit run of a group name: the prefix before it and the digits themselves.
void split_view(std::string_view name, std::string_view& prefix, std::string_view& digits) {
  std::size_t p = name.size();
  while (p > 0 && name[p - 1] >= '0' && name[p - 1] <= '9') --p;
  prefix = name.substr(0, p);
  digits = name.substr(p);
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
}

// The number of a digit run when it lies in 0..999999, else -1.
int small_number(std::string_view digits) {
  if (digits.size() > 6) return -1;
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

[[noreturn]] void out_of_numbers() {
  std::printf("Uhoh really? you are using all one million groups from 0 to 999999?\n");
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace

GroupTranslate::GroupTranslate() {
  try {
    names.reserve(16);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "GroupTranslate");
  }
}

void GroupTranslate::reset(std::size_t expected) {
  try {
    names.clear();
    prefixes.clear();
    indexed = true;
    // Room for the names of the drawing and the file, so that the table never rehashes.
    names.reserve(static_cast<std::size_t>(itemscount()) + expected);
    for (int i = 0; i < itemscount(); ++i) account(i, +1);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "reset");
  }
}

void GroupTranslate::finish() {
  indexed = false;
  names = {};
  prefixes = {};
}

std::string GroupTranslate::translate(const std::string& name, bool renumber, int ci) {
  return translate_entry(name, renumber, ci).newname;
}

GroupTranslate::NameEntry& GroupTranslate::translate_entry(const std::string& name, bool renumber,
                                                           int ci) {
  try {
    NameEntry& e = names.try_emplace(name).first->second;
    if (e.translated) return e;
    std::string_view prefix, digits;
    split_view(name, prefix, digits);
    // The kept name: the number without leading zeros, written from the digits so that runs
    // beyond any integer type come back exactly.
    std::string newname(prefix);
    if (digits.empty())
      newname += '0';
    else
      newname.append(digits);
    bool inuse = indexed ? e.count - own_count(ci, name) > 0 : checkinuse(name, ci);
    // A kept name that differs from the old one (U05 -> U5) must not join a group of that
    // name either, or a file loaded twice would merge with its first copy.
    if (renumber || inuse || (newname != name && checkinuse(newname, ci))) {
      newname.assign(prefix);
      newname += std::to_string(findfirstavailable(newname, ci));
    }
    // `e` is still valid: nothing above inserts into `names`.
    e.translated = true;
    e.newname = std::move(newname);
    return e;
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "add");
  }
}

void GroupTranslate::assign(int ci, std::string_view value, bool renumber) {
  if (ci < 0 || ci >= itemscount()) return;
  try {
    if (!indexed || value.empty()) {
      std::string g;
      if (!value.empty()) g = translate(std::string(value), renumber, ci);
      unindex(ci);
      items[ci].group = std::move(g);
      index(ci);
      return;
    }
    NameEntry& e = translate_entry(std::string(value), renumber, ci);
    if (!e.target) {
      // Entries of an unordered_map keep their place when it grows, so the pointers last
      // for the whole load.
      e.target = e.newname == value ? &e : &names[e.newname];
      std::string_view p, digits;
      split_view(e.newname, p, digits);
      e.number = small_number(digits);
      if (e.number >= 0) e.numbers = &prefixes[std::string(p)];
    }
    unindex(ci);
    items[ci].group = e.newname;
    if (items[ci].active) {
      e.target->count += 1;
      if (e.numbers) e.numbers->change(e.number, +1);
    }
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "GroupTranslate");
  }
}

bool GroupTranslate::search(const std::string& name, std::string& found) {
  auto it = names.find(name);
  if (it == names.end() || !it->second.translated) return false;
  found = it->second.newname;
  return true;
}

void GroupTranslate::add(const std::string& oldname, const std::string& newname) {
  try {
    NameEntry& e = names.try_emplace(oldname).first->second;
    if (e.translated) return;  // the first pair recorded for a name is the one found
    e.translated = true;
    e.newname = newname;
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "add");
  }
}

void GroupTranslate::split(const std::string& name, std::string& prefix, long long& number) {
  std::string_view p, digits;
  split_view(name, p, digits);
  prefix.assign(p);
  number = 0;
  for (char c : digits) {
    if (number > (LLONG_MAX - 9) / 10) {
      number = LLONG_MAX;  // far beyond 0..999999 either way
      break;
    }
    number = number * 10 + (c - '0');
  }
}

// Whether item ci is active with a non-empty group of this prefix and a number 0..999999.
bool GroupTranslate::contributes(int ci, const std::string& prefix, int& number) const {
  if (ci < 0 || ci >= itemscount()) return false;
  const Item& it = items[ci];
  if (!it.active || !it.group || it.group->empty()) return false;
  std::string_view p, digits;
  split_view(*it.group, p, digits);
  number = small_number(digits);
  return number >= 0 && p == prefix;
}

int GroupTranslate::NumbersInUse::used(int n) const {
  if (n < static_cast<int>(dense.size())) return dense[n];
  auto it = sparse.find(n);
  return it == sparse.end() ? 0 : it->second;
}

void GroupTranslate::NumbersInUse::change(int n, int delta) {
  entries += delta;
  if (n >= static_cast<int>(dense.size()) && delta > 0 && n < 2 * entries + 1024) {
    // Grow the dense part and move the sparse numbers it now covers.
    std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(n) + 1, dense.size() * 2);
    size = std::min<std::size_t>(size, MAXGROUPNUMBERS);
    dense.resize(size, 0);
    for (auto it = sparse.begin(); it != sparse.end();) {
      if (it->first < static_cast<int>(size)) {
        dense[it->first] += it->second;
        it = sparse.erase(it);
      } else {
        ++it;
      }
    }
  }
  int left;
  if (n < static_cast<int>(dense.size())) {
    left = dense[n] += delta;
  } else {
    auto it = sparse.try_emplace(n, 0).first;
    left = it->second += delta;
    if (left <= 0) sparse.erase(it);
  }
  if (left <= 0 && n < lowfree) lowfree = n;
}

void GroupTranslate::account(int ci, int delta) {
  if (!indexed || ci < 0 || ci >= itemscount()) return;
  const Item& it = items[ci];
  if (!it.active || !it.group) return;
  const std::string& g = *it.group;
  names[g].count += delta;
  if (g.empty()) return;
  std::string_view p, digits;
  split_view(g, p, digits);
  int number = small_number(digits);
  if (number < 0) return;
  prefixes[std::string(p)].change(number, delta);
}

// 1 when item ci is active and carries exactly this group, else 0.
int GroupTranslate::own_count(int ci, const std::string& name) const {
  return ci >= 0 && ci < itemscount() && items[ci].active && items[ci].group &&
                 *items[ci].group == name
             ? 1
             : 0;
}

void GroupTranslate::unindex(int ci) {
  try {
    account(ci, -1);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "GroupTranslate");
  }
}

void GroupTranslate::index(int ci) {
  try {
    account(ci, +1);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "GroupTranslate");
  }
}

bool GroupTranslate::checkinuse(const std::string& name, int ci) {
  if (indexed) {
    auto it = names.find(name);
    int n = it == names.end() ? 0 : it->second.count;
    return n - own_count(ci, name) > 0;
  }
  for (int i = 0; i < itemscount(); ++i) {
    if (i != ci && items[i].active && items[i].group && *items[i].group == name) return true;
  }
  return false;
}

int GroupTranslate::findfirstavailable(const std::string& prefix, int ci) {
  if (indexed) {
    auto pit = prefixes.find(prefix);
    if (pit == prefixes.end()) return 0;
    NumbersInUse& nu = pit->second;
    while (nu.lowfree < MAXGROUPNUMBERS && nu.used(nu.lowfree) > 0) ++nu.lowfree;
    // Item ci's own number is free for it when no other item uses it.
    int own = -1;
    if (contributes(ci, prefix, own) && own < nu.lowfree && nu.used(own) == 1) return own;
    if (nu.lowfree >= MAXGROUPNUMBERS) out_of_numbers();
    return nu.lowfree;
  }
  try {
    groupsinuse.assign(MAXGROUPNUMBERS, 0);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "GroupTranslate");
  }
  for (int i = 0; i < itemscount(); ++i) {
    int number;
    if (i != ci && contributes(i, prefix, number)) groupsinuse[number] = 1;
  }
  for (int n = 0; n < MAXGROUPNUMBERS; ++n)
    if (!groupsinuse[n]) return n;
  out_of_numbers();
}

std::string fresh_group_name(const std::string& prefix) {
  std::vector<char> used;
  for (const Item& it : items) {
    if (!it.active || !it.group || it.group->empty()) continue;
    std::string_view p, digits;
    split_view(*it.group, p, digits);
    const int n = small_number(digits);
    if (n < 1 || p != prefix) continue;
    if (static_cast<std::size_t>(n) >= used.size()) used.resize(static_cast<std::size_t>(n) + 1, 0);
    used[static_cast<std::size_t>(n)] = 1;
  }
  std::size_t n = 1;
  while (n < used.size() && used[n]) ++n;
  return prefix + std::to_string(n);
}

void reset_groups() {
  grouptran = GroupTranslate();
}

}  // namespace sketra
