"""Prints the stroked paths of every page of a PDF, in millimetres on the page (y up).

Handles the plain content streams a Qt PDF writer produces: Flate-compressed streams with
one "cm" transform and paths built from m, l, c and h, painted with S (stroke) or thrown
away with n (clipping). One line per stroked path:
PATH <closed 0|1> <count> <x> <y> ...
and a last line: PAGES <count>
"""
import re
import sys
import zlib

MM_PER_POINT = 25.4 / 72


def streams(data):
    for m in re.finditer(rb"stream\r?\n(.*?)\r?\nendstream", data, re.S):
        raw = m.group(1)
        try:
            yield zlib.decompress(raw).decode("latin-1")
        except zlib.error:
            yield raw.decode("latin-1")


def paths(content):
    ctm = (1, 0, 0, 1, 0, 0)
    stack, path, closed = [], [], False

    def page(x, y):
        a, b, c, d, e, f = ctm
        return ((a * x + c * y + e) * MM_PER_POINT, (b * x + d * y + f) * MM_PER_POINT)

    for tok in re.findall(r"[-+]?\d*\.?\d+|[A-Za-z*']+|\[|\]", content):
        if re.fullmatch(r"[-+]?\d*\.?\d+", tok):
            stack.append(float(tok))
            continue
        if tok == "cm" and len(stack) >= 6:
            ctm = tuple(stack[-6:])
        elif tok in ("m", "l") and len(stack) >= 2:
            if tok == "m" and path:
                path, closed = [], False
            path.append(page(stack[-2], stack[-1]))
        elif tok == "c" and len(stack) >= 6:
            path.append(page(stack[-2], stack[-1]))
        elif tok == "h":
            closed = True
        elif tok in ("S", "s"):
            if path:
                yield (closed or tok == "s"), path
            path, closed = [], False
        elif tok in ("n", "f", "F", "f*", "B", "B*", "b", "b*", "W", "W*"):
            if tok != "W" and tok != "W*":
                path, closed = [], False
        stack = []


def main(name):
    data = open(name, "rb").read()
    if not data.startswith(b"%PDF"):
        sys.exit("not a PDF: " + name)
    out = []
    for content in streams(data):
        for closed, pts in paths(content):
            fields = ["PATH", "1" if closed else "0", str(len(pts))]
            for x, y in pts:
                fields += ["%.4f" % x, "%.4f" % y]
            out.append(" ".join(fields))
    out.append("PAGES %d" % len(re.findall(rb"/Type\s*/Page\b", data)))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
