"""Reads an SVG file with svgelements and prints its painted paths, transforms applied.

PATH <fill-rule> <fill r,g,b or none> <stroke r,g,b or none> <stroke width> <segments>
     <x> <y> ...
where <segments> counts the kinds of segment ("L3,C4") and the points are samples along
every drawn segment (nine per segment, both ends included), in user units.
"""
import sys

from svgelements import SVG, Path, Shape, Move, Close


def colour(c):
    if c is None or c.value is None or c.alpha == 0:
        return "none"
    return "%d,%d,%d" % (c.red, c.green, c.blue)


def main(path):
    out = []
    for e in SVG.parse(path, reify=True).elements():
        if not isinstance(e, Shape):
            continue
        p = Path(e)
        if len(p) == 0:
            continue
        kinds = {}
        samples = []
        for seg in p:
            if isinstance(seg, Move):
                continue
            name = "L" if isinstance(seg, Close) else type(seg).__name__[0]
            kinds[name] = kinds.get(name, 0) + 1
            for k in range(9):
                q = seg.point(k / 8.0)
                samples += ["%.4f" % q.x, "%.4f" % q.y]
        rule = e.values.get("fill-rule", "nonzero")
        width = e.stroke_width if e.stroke_width is not None else 0
        out.append(" ".join(["PATH", rule, colour(e.fill), colour(e.stroke), "%.4f" % width,
                             ",".join("%s%d" % kv for kv in sorted(kinds.items()))] + samples))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
