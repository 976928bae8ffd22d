"""Reads a DXF file with ezdxf and prints what it found, one tab-separated line per record.

VERSION <dxfversion>
AUDIT <errors> <fixes>, then one ERROR/FIX line per finding
UNITS <$INSUNITS or -> <$MEASUREMENT or ->
LWPOLYLINE <handle> <layer> <closed 0|1> <const_width> <count> <x> <y> ... <colour>
ARC <handle> <layer> <cx> <cy> <cz> <radius> <start> <end> <span> <thickness>
    <start x> <start y> <end x> <end y> <mid x> <mid y> <colour>
HATCH <handle> <layer> <solid 0|1> <colour> <paths>, then per path <flags> <count> <x> <y> ...
TEXT <handle> <layer> <x> <y> <z> <height> <rotation> <halign> <valign> <colour> <text>
    (the text with its \\U+XXXX characters decoded)
OTHER <type> <handle>
where <colour> is "bylayer" or "<index>:<r>,<g>,<b>" (the true colour, or - without one)
LAYER <name> <true colour r,g,b or -> (after the entities, every layer the document has)
"""
import sys

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode
from ezdxf.math import arc_angle_span_deg


def num(v):
    return "%.9g" % v


def colour(e):
    if e.dxf.color == 256 and not e.dxf.hasattr("true_color"):
        return "bylayer"
    rgb = e.rgb
    return "%d:%s" % (e.dxf.color, "-" if rgb is None else "%d,%d,%d" % tuple(rgb))


def main(path):
    doc = ezdxf.readfile(path)
    out = ["VERSION\t" + doc.dxfversion]
    auditor = doc.audit()
    out.append("AUDIT\t%d\t%d" % (len(auditor.errors), len(auditor.fixes)))
    out += ["ERROR\t%s" % e.message for e in auditor.errors]
    out += ["FIX\t%s" % e.message for e in auditor.fixes]
    out.append("UNITS\t%s\t%s" % (doc.header.get("$INSUNITS", "-"),
                                   doc.header.get("$MEASUREMENT", "-")))
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LWPOLYLINE":
            pts = list(e.get_points("xy"))
            fields = [kind, e.dxf.handle, e.dxf.layer, "1" if e.closed else "0",
                      num(e.dxf.const_width), str(len(pts))]
            for x, y in pts:
                fields += [num(x), num(y)]
            fields.append(colour(e))
        elif kind == "ARC":
            # The counter-clockwise sweep from group 50 to group 51, angles taken modulo 360.
            span = arc_angle_span_deg(e.dxf.start_angle, e.dxf.end_angle)
            mid = next(iter(e.vertices([e.dxf.start_angle + span / 2])))
            c = e.dxf.center
            fields = [kind, e.dxf.handle, e.dxf.layer, num(c.x), num(c.y), num(c.z),
                      num(e.dxf.radius), num(e.dxf.start_angle), num(e.dxf.end_angle),
                      num(span), num(e.dxf.thickness), num(e.start_point.x),
                      num(e.start_point.y), num(e.end_point.x), num(e.end_point.y),
                      num(mid.x), num(mid.y), colour(e)]
        elif kind == "HATCH":
            fields = [kind, e.dxf.handle, e.dxf.layer, str(e.dxf.solid_fill), colour(e),
                      str(len(e.paths))]
            for path in e.paths:
                pts = [(v[0], v[1]) for v in path.vertices]
                fields += [str(path.path_type_flags), str(len(pts))]
                for x, y in pts:
                    fields += [num(x), num(y)]
        elif kind == "TEXT":
            p = e.dxf.insert
            fields = [kind, e.dxf.handle, e.dxf.layer, num(p.x), num(p.y), num(p.z),
                      num(e.dxf.height), num(e.dxf.rotation), str(e.dxf.halign),
                      str(e.dxf.valign), colour(e), decode_dxf_unicode(e.dxf.text)]
        else:
            fields = ["OTHER", kind, e.dxf.handle]
        out.append("\t".join(fields))
    for layer in doc.layers:
        rgb = layer.rgb
        out.append("LAYER\t%s\t%s" % (layer.dxf.name,
                                       "-" if rgb is None else "%d,%d,%d" % tuple(rgb)))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
