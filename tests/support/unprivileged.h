// Runs a piece of a test in a child process without the privileges of root, so that refused
// permissions are real refusals whoever runs the tests.
#pragma once

#include <functional>

namespace sketra::test {

constexpr unsigned NOBODY = 65534;  // the user and group the child takes when run by root

// Runs `f` in a forked child, as NOBODY when the tests run as root. Returns true when the
// child ran `f` to its end and it returned true; the child's own test failures print as usual.
bool as_unprivileged(const std::function<bool()>& f);

}  // namespace sketra::test
