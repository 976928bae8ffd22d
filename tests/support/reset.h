// Puts the whole program's state back as it is before start-up, for tests.
#pragma once

namespace sketra::test {

// Every module at its start values: no items, no layers defined, the start style, no group
// table, unloaded settings, the initial view, an idle engine, no window, no input, no
// pending requests, no buttons and no answers to questions. A module that adds state adds
// its reset here.
void reset_all();

}  // namespace sketra::test
