#!/usr/bin/python3
"""Writes the DXF fixtures of the import tests with ezdxf, and beside each NAME.dxf a
NAME.expect: what ezdxf itself makes of the file, one record per item the import should
make, in the order it should make them (inserts expanded depth first):

  units INCHES_PER_UNIT
  P layer r g b own x y                         a point
  L layer r g b own closed width n x y ...      a linestring of exactly these vertices
  A layer r g b own cx cy radius sx sy ex ey    an arc, counter-clockwise from s to e
  C layer r g b own closed n x y ...            a curve, finely flattened by ezdxf
  F layer r g b own holes n x y ...             a fill: its outline, finely flattened
  S TYPE                                        an entity skipped

Coordinates are in the file's units. `python3 make_fixtures.py DIR` writes into DIR.
"""
import math
import sys
from pathlib import Path

import ezdxf
from ezdxf import colors, path as ezpath
from ezdxf.math import Vec3, bulge_to_arc

FINE = 1e-5  # flattening distance of the reference curves
UNITS = {0: 0, 1: 1, 2: 12, 4: 1 / 25.4, 5: 1 / 2.54, 6: 1000 / 25.4, 7: 1e6 / 25.4, 8: 1e-6,
         9: 1e-3, 10: 36, 13: 1e-3 / 25.4, 14: 100 / 25.4, 21: 1200 / 3937 * 1000 / 25.4}


def layer_rgb(doc, name):
    layer = doc.layers.get(name)
    if layer is None:
        return (255, 255, 255)
    if layer.dxf.hasattr("true_color"):
        return colors.int2rgb(layer.dxf.true_color)
    return colors.aci2rgb(abs(layer.dxf.color))


class Dump:
    def __init__(self, doc, out):
        self.doc = doc
        self.out = out

    def look(self, e, ctx):
        layer = e.dxf.layer
        if ctx and layer == "0":
            layer = ctx[0]
        rgb, own = layer_rgb(self.doc, layer), 0
        if e.dxf.hasattr("true_color"):
            rgb, own = colors.int2rgb(e.dxf.true_color), 1
        elif e.dxf.color == 0:
            if ctx and ctx[2]:
                rgb, own = ctx[1], 1
        elif e.dxf.color != 256:
            rgb, own = colors.aci2rgb(e.dxf.color), 1
        return layer, rgb, own

    def head(self, kind, look):
        layer, rgb, own = look
        return f"{kind} {layer} {rgb[0]} {rgb[1]} {rgb[2]} {own}"

    def pts(self, points):
        return f"{len(points)} " + " ".join(f"{p[0]!r} {p[1]!r}" for p in points)

    def write(self, text):
        self.out.append(text)

    def curve(self, look, p, closed, circles=(), m=None):
        points = exact(list(p.flattening(FINE)), circles, m)
        if closed and len(points) > 1 and points[0].isclose(points[-1]):
            points.pop()
        self.write(self.head("C", look) + f" {int(closed)} " + self.pts(points))

    def entity(self, e, ctx=None):
        t = e.dxftype()
        look = self.look(e, ctx) if t not in ("TEXT", "MTEXT") else None
        if t == "LINE":
            self.write(self.head("L", look) + " 0 0 " + self.pts([e.dxf.start, e.dxf.end]))
        elif t == "POINT":
            p = e.dxf.location
            self.write(self.head("P", look) + f" {p.x!r} {p.y!r}")
        elif t in ("ARC", "CIRCLE"):
            c = e.ocs().to_wcs(e.dxf.center)
            if t == "CIRCLE":
                s = en = c + (e.dxf.radius, 0)
            else:
                s, en = e.start_point, e.end_point
                if e.dxf.extrusion.z < 0:  # clockwise in world coordinates
                    s, en = en, s
            self.write(self.head("A", look) +
                       f" {c.x!r} {c.y!r} {e.dxf.radius!r} {s.x!r} {s.y!r} {en.x!r} {en.y!r}")
        elif t in ("LWPOLYLINE", "POLYLINE"):
            self.polyline(e, look)
        elif t in ("ELLIPSE", "SPLINE"):
            closed = t == "ELLIPSE" and math.isclose(
                abs(e.dxf.end_param - e.dxf.start_param), 2 * math.pi)
            if t == "SPLINE":
                closed = e.closed
            self.curve(look, ezpath.make_path(e), closed)
        elif t in ("SOLID", "TRACE"):
            v = e.wcs_vertices()
            uniq = []
            for p in v:
                if not uniq or not p.isclose(uniq[-1]):
                    uniq.append(p)
            self.write(self.head("F", look) + " 0 " + self.pts(uniq))
        elif t == "HATCH":
            self.hatch(e, look)
        elif t == "INSERT":
            self.insert(e, ctx)
        elif t == "DIMENSION":
            block = self.doc.blocks.get(e.dxf.geometry)
            for sub in block:
                self.entity(sub, ctx=(look[0], look[1], look[2]))
        else:
            self.write(f"S {t}")

    def polyline(self, e, look):
        if e.dxftype() == "LWPOLYLINE":
            verts = [(x, y, b) for x, y, s, w, b in e.get_points("xyseb")]
            width = e.dxf.const_width if e.dxf.hasattr("const_width") else 0
            closed = e.closed
        else:
            verts = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
            width = e.dxf.default_start_width
            closed = e.is_closed
        ocs = e.ocs()
        flip = -1 if e.dxf.extrusion.z < 0 else 1
        verts = [(*wcs(ocs, x, y), b * flip) for x, y, b in verts]
        if closed:
            if any(b for _, _, b in verts):
                self.curve(look, ezpath.make_path(e), True, bulge_circles(verts, True))
            else:
                self.write(self.head("L", look) + f" 1 {width!r} " + self.pts(verts))
            return
        run = [verts[0]]
        for (x, y, b), nxt in zip(verts, verts[1:]):
            if not b:
                run.append(nxt)
                continue
            if len(run) > 1:
                self.write(self.head("L", look) + f" 0 {width!r} " + self.pts(run))
            c, a1, a2, r = bulge_to_arc((x, y), nxt[:2], b)
            sx, sy = c.x + r * math.cos(a1), c.y + r * math.sin(a1)
            ex, ey = c.x + r * math.cos(a2), c.y + r * math.sin(a2)
            self.write(self.head("A", look) + f" {c.x!r} {c.y!r} {r!r} {sx!r} {sy!r} {ex!r} {ey!r}")
            run = [nxt]
        if len(run) > 1:
            self.write(self.head("L", look) + f" 0 {width!r} " + self.pts(run))

    def hatch(self, e, look):
        rings = []
        for p in e.paths:
            pp = ezpath.from_hatch_boundary_path(p, ocs=e.ocs())
            points = exact(list(pp.flattening(FINE)), boundary_circles(p))
            if len(points) > 1 and points[0].isclose(points[-1]):
                points.pop()
            rings.append(points)
        if not e.dxf.solid_fill:
            for r in rings:
                self.write(self.head("C", look) + " 1 " + self.pts(r))
            return
        area = [abs(ezdxf.math.area(r)) for r in rings]
        outer = max(range(len(rings)), key=lambda i: area[i])
        self.write(self.head("F", look) + f" {len(rings) - 1} " + self.pts(rings[outer]))

    def insert(self, e, ctx):
        layer, rgb, own = self.look(e, ctx)
        inner = (layer, rgb, own)
        for one in e.multi_insert():
            m = one.matrix44()  # the block's base point included
            block = self.doc.blocks.get(one.dxf.name)
            for sub in block:
                if sub.dxftype() == "INSERT":
                    # the array first: a placed insert's spacing is not its own any more
                    for cell in sub.multi_insert():
                        cell = cell.copy()
                        cell.transform(m)
                        self.entity(cell, inner)
                elif sub.dxftype() in ("TEXT", "MTEXT"):
                    self.write(f"S {sub.dxftype()}")
                else:
                    self.transformed(sub, m, inner)

    def transformed(self, sub, m, ctx):
        t = sub.dxftype()
        if t in ("ARC", "CIRCLE") and not is_similar(m):
            # an arc under a stretch becomes a curve
            circle = [(Vec3(sub.ocs().to_wcs(sub.dxf.center)), sub.dxf.radius)]
            self.curve(self.look(sub, ctx), ezpath.make_path(sub).transform(m), t == "CIRCLE",
                       circle, m)
            return
        if t == "LWPOLYLINE" and not is_similar(m):
            verts = list(sub.get_points("xyb"))
            if any(b for *_, b in verts):
                # ezdxf keeps bulges through a similarity; a stretch samples them
                self.curve(self.look(sub, ctx), ezpath.make_path(sub).transform(m), sub.closed,
                           bulge_circles(verts, sub.closed), m)
                return
        moved = sub.copy()
        moved.transform(m)
        moved.dxf.layer = sub.dxf.layer
        self.entity(moved, ctx)


def exact(points, circles, m=None):
    """ezdxf flattens arcs through Bezier curves, a few ten-thousandths of the radius off:
    each point close to one of the `circles` (before the placement `m`) is put on it."""
    if not circles:
        return points
    inverse = m.copy() if m is not None else None
    if inverse is not None:
        inverse.inverse()
    out = []
    for p in points:
        q = Vec3(inverse.transform(p)) if inverse is not None else Vec3(p)
        for c, r in circles:
            if isinstance(r, tuple):  # an ellipse: its major axis end and minor to major ratio
                major, ratio = r
                a = major.magnitude
                ux = major.normalize()
                uy = Vec3(-ux.y, ux.x, 0)
                d = q - c
                u, v = d.dot(ux) / a, d.dot(uy) / (a * ratio)
                m2 = math.hypot(u, v)
                if m2 > 0 and abs(m2 - 1) < 1e-3:
                    q = Vec3(c.x, c.y, 0) + ux * (a * u / m2) + uy * (a * ratio * v / m2)
                    break
                continue
            d = (q - c).vec2
            if d.magnitude > 0 and abs(d.magnitude - r) < 1e-3 * r:
                q = Vec3(c.x, c.y, 0) + Vec3(d.normalize(r))
                break
        out.append(Vec3(m.transform(q)) if m is not None else q)
    return out


def bulge_circles(verts, closed):
    out = []
    pairs = list(zip(verts, verts[1:] + (verts[:1] if closed else [])))
    for (x, y, b), (nx, ny, *_) in pairs:
        if b:
            c, _, _, r = bulge_to_arc((x, y), (nx, ny), b)
            out.append((Vec3(c), r))
    return out


def boundary_circles(p):
    if p.type == ezdxf.entities.BoundaryPathType.POLYLINE:
        verts = [(v[0], v[1], v[2] if len(v) > 2 else 0) for v in p.vertices]
        return bulge_circles(verts, True)
    out = []
    for e in p.edges:
        if e.type == ezdxf.entities.EdgeType.ARC:
            out.append((Vec3(e.center), e.radius))
        elif e.type == ezdxf.entities.EdgeType.ELLIPSE:
            out.append((Vec3(e.center), (Vec3(e.major_axis), e.ratio)))
    return out


def wcs(ocs, x, y):
    p = Vec3(ocs.to_wcs(Vec3(x, y, 0)))
    return p.x, p.y


def is_similar(m):
    ux, uy = m.ux, m.uy
    return math.isclose(ux.magnitude, uy.magnitude, rel_tol=1e-9) and abs(ux.dot(uy)) < 1e-9


def save(doc, directory, name):
    doc.saveas(directory / f"{name}.dxf")
    doc = ezdxf.readfile(directory / f"{name}.dxf")  # what the file holds, as ezdxf reads it
    out = [f"units {UNITS.get(doc.header.get('$INSUNITS', 0), 0)!r}"]
    d = Dump(doc, out)
    for e in doc.modelspace():
        d.entity(e)
    (directory / f"{name}.expect").write_text("\n".join(out) + "\n")


def layers(doc):
    doc.layers.add("Walls", color=1)
    doc.layers.add("Hidden", color=3).off()
    doc.layers.add("Frozen", color=4).freeze()
    doc.layers.add("Locked", color=5).lock()
    doc.layers.add("True", true_color=ezdxf.rgb2int((12, 34, 56)))


def entities(version):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 4
    layers(doc)
    msp = doc.modelspace()
    msp.add_line((1, 2), (3, 5), dxfattribs={"layer": "Walls"})
    msp.add_line((0, 0), (-4, 1), dxfattribs={"layer": "Hidden", "color": 6})
    msp.add_point((7, 8), dxfattribs={"layer": "Frozen"})
    msp.add_arc((10, 10), 5, 30, 120, dxfattribs={"layer": "Locked"})
    msp.add_arc((-10, 10), 2, 300, 45, dxfattribs={"layer": "True"})
    msp.add_circle((20, -5), 3, dxfattribs={"color": 2})
    if version != "R12":
        msp.add_line((5, 5), (6, 9), dxfattribs={"true_color": ezdxf.rgb2int((200, 100, 50))})
        # open: a straight run, a bulge, another run, a bulge at the end
        msp.add_lwpolyline([(0, 0, 0), (10, 0, 0.5), (10, 10, 0), (0, 10, -1), (0, 20, 0)],
                           format="xyb", dxfattribs={"const_width": 0.5, "layer": "Walls"})
        msp.add_lwpolyline([(30, 0, 0), (40, 0, 1), (40, 10, 0), (30, 10, -0.3)], format="xyb",
                           close=True)
        msp.add_lwpolyline([(50, 0), (60, 0), (60, 5)], close=True)
        msp.add_ellipse((0, -20), (8, 3), 0.4, 0.3, 2.5)
        msp.add_ellipse((20, -20), (0, 6), 0.5)
        msp.add_open_spline([(0, 30), (10, 40), (20, 25), (30, 45), (40, 30)], degree=3)
        msp.add_rational_spline([(50, 30), (60, 45), (70, 30)], [1, 3, 1], degree=2)
        # by fit points only: the curve through them, with the end directions given or not
        msp.add_spline([(80, 30), (85, 42), (92, 28), (100, 40), (104, 31), (110, 36)])
        ends = msp.add_spline([(120, 30), (126, 40), (133, 30)])
        ends.dxf.start_tangent = (0, 1, 0)
        ends.dxf.end_tangent = (1, -1, 0)
        h = msp.add_hatch(color=3)  # a square with a round hole and an arc-edged hole
        h.paths.add_polyline_path([(0, 50), (40, 50), (40, 90), (0, 90)], is_closed=True)
        e = h.paths.add_edge_path()
        e.add_arc((10, 60), 4, 0, 360)
        e2 = h.paths.add_edge_path()
        e2.add_line((20, 70), (30, 70))
        e2.add_arc((30, 75), 5, -90, 90)
        e2.add_line((30, 80), (20, 80))
        e2.add_line((20, 80), (20, 70))
        h2 = msp.add_hatch(color=4)  # bulged outline; holes with a clockwise arc, an ellipse
        h2.paths.add_polyline_path([(50, 50, 0), (100, 50, 0.4), (100, 90, 0), (50, 90, 0)],
                                   is_closed=True)
        e3 = h2.paths.add_edge_path()
        e3.add_line((70, 60), (70, 70))
        e3.add_line((70, 70), (80, 70))
        e3.add_arc((80, 65), 5, 90, 270, ccw=False)
        e3.add_line((80, 60), (70, 60))
        e4 = h2.paths.add_edge_path()
        e4.add_ellipse((60, 80), (5, 0), 0.5, 0, 360)
        pat = msp.add_hatch(color=5)
        pat.set_pattern_fill("ANSI31", scale=0.5)
        pat.paths.add_polyline_path([(100, 0), (110, 0), (110, 10)], is_closed=True)
        msp.add_mtext("some {\\fArial;text}")
        msp.add_linear_dim(base=(0, -40), p1=(0, -35), p2=(30, -35)).render()
    else:
        msp.add_polyline2d([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, 0)],
                           format="xyseb", dxfattribs={"default_start_width": 0.25,
                                                       "default_end_width": 0.25})
        msp.add_polyline2d([(30, 0, 0, 0, 0), (40, 0, 0, 0, 1), (40, 10, 0, 0, 0)],
                           format="xyseb", close=True)
    msp.add_solid([(0, -60), (10, -60), (0, -50), (10, -50)])
    msp.add_trace([(20, -60), (30, -60), (25, -50)])
    msp.add_text("a text")
    return doc


def blocks():
    doc = ezdxf.new("R2018")
    doc.header["$INSUNITS"] = 1
    layers(doc)
    a = doc.blocks.new("A", base_point=(1, 0))
    a.add_line((1, 0), (3, 1))
    a.add_arc((2, 2), 1, 0, 90, dxfattribs={"color": 0})  # by block
    a.add_lwpolyline([(0, 0, 0.4), (2, 0, 0), (2, -1, 0)], format="xyb",
                     dxfattribs={"layer": "Walls"})
    a.add_circle((0, 0), 0.5)
    # a fill bounded by a spline and an elliptic arc, placed fifty times its size below:
    # its curves must keep to the tolerance at the placed size
    h = doc.blocks.new("H")
    hatch = h.add_hatch(color=2)
    edges = hatch.paths.add_edge_path()
    edges.add_line((0, 0), (4, 0))
    edges.add_spline(control_points=[(4, 0), (6, 1), (5, 3), (4, 4)], degree=3,
                     knot_values=[0, 0, 0, 0, 1, 1, 1, 1])
    edges.add_line((4, 4), (0, 4))
    edges.add_ellipse((0, 2), (0, 2), 0.5, 0, 180)
    b = doc.blocks.new("B")
    b.add_blockref("A", (5, 0), dxfattribs={"xscale": -1, "rotation": 30})  # mirrored
    b.add_line((0, 0), (0, 1), dxfattribs={"color": 0})
    c = doc.blocks.new("C")
    ref = c.add_blockref("B", (0, 0), dxfattribs={"rotation": 10})
    ref.grid(size=(2, 3), spacing=(4, 7))  # 2 rows, 3 columns
    msp = doc.modelspace()
    msp.add_blockref("C", (100, 50), dxfattribs={"xscale": 2, "yscale": 2, "layer": "Walls",
                                                   "color": 1})
    msp.add_blockref("A", (0, -50), dxfattribs={"xscale": 3, "yscale": 1, "layer": "True"})
    msp.add_blockref("A", (0, -80), dxfattribs={"xscale": -2, "yscale": -2, "rotation": 45})
    msp.add_blockref("H", (200, 0), dxfattribs={"xscale": 50, "yscale": 50, "rotation": 20})
    # entities whose normal points down: x runs the other way
    down = {"extrusion": (0, 0, -1)}
    ref = msp.add_blockref("A", (50, 50), dxfattribs={"rotation": 30, **down})
    ref.grid(size=(2, 2), spacing=(3, 5))
    msp.add_arc((10, -20), 2, 10, 100, dxfattribs=down)
    msp.add_lwpolyline([(0, -30, 0.5), (5, -30, 0), (5, -35, 0)], format="xyb", dxfattribs=down)
    msp.add_solid([(20, -30), (25, -30), (20, -25)], dxfattribs=down)
    # a sheet's frame in paper space is no part of the drawing
    doc.layout("Layout1").add_line((0, 0), (10, 10))
    return doc


def self_insert():
    doc = ezdxf.new("R2018")
    doc.header["$INSUNITS"] = 1
    s = doc.blocks.new("SELF")
    s.add_line((0, 0), (1, 0))
    s.add_blockref("OTHER", (0, 1))
    o = doc.blocks.new("OTHER")
    o.add_line((0, 0), (0, 1))
    o.add_blockref("SELF", (1, 0))
    doc.modelspace().add_blockref("SELF", (10, 10))
    doc.saveas(DIR / "self.dxf")


def binary():
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.saveas(DIR / "binary.dxf", fmt="bin")


def deep():
    # D0 inserts D1, ... D39 holds a line: the inserts nest deeper than the import goes.
    doc = ezdxf.new("R2018")
    doc.header["$INSUNITS"] = 1
    for i in range(40):
        doc.blocks.new(f"D{i}")
    for i in range(39):
        doc.blocks.get(f"D{i}").add_blockref(f"D{i + 1}", (1, 0))
    doc.blocks.get("D39").add_line((0, 0), (1, 0))
    doc.blocks.get("D3").add_line((0, 0), (0, 1))
    doc.modelspace().add_blockref("D0", (0, 0))
    doc.saveas(DIR / "deep.dxf")


def units():
    for code in list(UNITS) + [None]:
        doc = ezdxf.new("R2018")
        if code is None:
            del doc.header["$INSUNITS"]
        else:
            doc.header["$INSUNITS"] = code
        doc.modelspace().add_line((0, 0), (1, 2))
        doc.saveas(DIR / f"units_{'none' if code is None else code}.dxf")


if __name__ == "__main__":
    DIR = Path(sys.argv[1])
    DIR.mkdir(parents=True, exist_ok=True)
    save(entities("R2018"), DIR, "entities_r2018")
    save(entities("R12"), DIR, "entities_r12")
    save(blocks(), DIR, "blocks")
    self_insert()
    binary()
    deep()
    units()
