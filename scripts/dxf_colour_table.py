#!/usr/bin/python3
# Writes src/dxf/dxf_colours.cpp: the 256-entry table of the DXF colour index, from ezdxf's.
import pathlib
from ezdxf.colors import aci2rgb

rows = []
for i in range(256):
    r, g, b = aci2rgb(i) if i else (0, 0, 0)
    rows.append("{%d, %d, %d}" % (r, g, b))
body = ",\n".join("    " + ", ".join(rows[i:i + 6]) for i in range(0, 256, 6))
text = f"""// The standard table of the DXF colour index (index 0, by block, has no colour of its own).
// Made by scripts/dxf_colour_table.py.
#include "dxf/dxf_geometry.h"

namespace sketra::dxf {{

const std::array<Rgb, 256> colour_index_table = {{{{
{body},
}}}};

}}  // namespace sketra::dxf
"""
out = pathlib.Path(__file__).resolve().parent.parent / "src/dxf/dxf_colours.cpp"
out.write_text(text)
