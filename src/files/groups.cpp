// Renumbering of group names while a file is merged into the drawing.
#include "files/groups.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "model/fatal.h"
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
    table.reserve(16);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "GroupTranslate");
  }
}

void GroupTranslate::reset() {
  try {
    table.clear();
    namecount.clear();
    prefixes.clear();
    indexed = true;
    for (int i = 0; i < itemscount(); ++i) account(i, +1);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "reset");
  }
}

void GroupTranslate::finish() {
  indexed = false;
  namecount = {};
  prefixes = {};
}

std::string GroupTranslate::translate(const std::string& name, bool renumber, int ci) {
  std::string found;
  if (search(name, found)) return found;
  std::string_view prefix, digits;
  split_view(name, prefix, digits);
  std::string newname;
  try {
    // The kept name: the number without leading zeros, written from the digits so that runs
    // beyond any integer type come back exactly.
    newname.assign(prefix);
    if (digits.empty())
      newname += '0';
    else
      newname.append(digits);
    // A kept name that differs from the old one (U05 -> U5) must not join a group of that
    // name either, or a file loaded twice would merge with its first copy.
    if (renumber || checkinuse(name, ci) || (newname != name && checkinuse(newname, ci))) {
      newname.assign(prefix);
      newname += std::to_string(findfirstavailable(newname, ci));
    }
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "GroupTranslate");
  }
  add(name, newname);
  return newname;
}

bool GroupTranslate::search(const std::string& name, std::string& found) {
  auto it = table.find(name);
  if (it == table.end()) return false;
  found = it->second;
  return true;
}

void GroupTranslate::add(const std::string& oldname, const std::string& newname) {
  try {
    table.emplace(oldname, newname);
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

void GroupTranslate::account(int ci, int delta) {
  if (!indexed || ci < 0 || ci >= itemscount()) return;
  const Item& it = items[ci];
  if (!it.active || !it.group) return;
  const std::string& g = *it.group;
  auto nit = namecount.try_emplace(g, 0).first;
  if ((nit->second += delta) <= 0) namecount.erase(nit);
  if (g.empty()) return;
  std::string_view p, digits;
  split_view(g, p, digits);
  int number = small_number(digits);
  if (number < 0) return;
  auto pit = prefixes.try_emplace(std::string(p)).first;
  NumbersInUse& nu = pit->second;
  auto cit = nu.count.try_emplace(number, 0).first;
  if ((cit->second += delta) <= 0) {
    nu.count.erase(cit);
    if (number < nu.lowfree) nu.lowfree = number;
    if (nu.count.empty()) prefixes.erase(pit);
  }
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
    auto it = namecount.find(name);
    int n = it == namecount.end() ? 0 : it->second;
    if (ci >= 0 && ci < itemscount() && items[ci].active && items[ci].group &&
        *items[ci].group == name)
      --n;
    return n > 0;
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
    while (nu.lowfree < MAXGROUPNUMBERS && nu.count.count(nu.lowfree)) ++nu.lowfree;
    // Item ci's own number is free for it when no other item uses it.
    int own = -1;
    if (contributes(ci, prefix, own) && own < nu.lowfree && nu.count[own] == 1) return own;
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

}  // namespace sketra
