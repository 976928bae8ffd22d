// The selection's group and properties commands.
#pragma once

namespace sketra {

// "Set Group": the selected items take one group: the name typed behind the entry's path
// (M G, a blank, the name), "-" for none, or with nothing typed the lowest free "G<n>".
void set_group();

void properties();  // "Properties": shows or hides the properties panel

}  // namespace sketra
