#!/usr/bin/env python3
"""Writes bench/README.md from the JSON results of scripts/bench.sh (called by it).

Arguments: results folder, commit, machine, date. Every figure is a median of the
repetitions (wall time unless a table says otherwise); ratios are program / baseline.
"""
import json
import os
import sys

folder, commit, machine, date = sys.argv[1:5]


def results(program):
    path = os.path.join(folder, program + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)["benchmarks"]


def load_of(program):
    path = os.path.join(folder, program + ".load")
    if not os.path.exists(path):
        return "not run"
    before, after = open(path).read().split()
    return f"{before} before, {after} after"


SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def entry(program, run_name):
    """The median aggregate of a run, or its single result."""
    rows = results(program) or []
    single = None
    for r in rows:
        if r.get("run_name") != run_name and r.get("name") != run_name:
            continue
        if r.get("error_occurred"):
            return {"error": r.get("error_message", "error")}
        if r.get("aggregate_name") == "median":
            return r
        if r.get("run_type") == "iteration":
            single = r
    return single


def ms(program, run_name, field="real_time"):
    r = entry(program, run_name)
    if not r or "error" in r:
        return None
    return r[field] * SCALE[r["time_unit"]]


def counter(program, run_name, key):
    r = entry(program, run_name)
    if not r or "error" in r:
        return None
    return r.get(key)


def fmt(v, digits=3):
    if v is None:
        return "—"
    if v >= 100:
        return f"{v:.0f}"
    return f"{v:.{digits}g}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def verdict(r, goal):
    if r is None:
        return "not measured"
    return "met" if r <= goal else "**not met**"


def errors(program):
    rows = results(program)
    if rows is None:
        return [f"`{program}` did not run."]
    return [f"`{r['name']}`: {r['error_message']}" for r in rows if r.get("error_occurred")]


out = []
w = out.append
w("# Benchmarks")
w("")
w("Written by `scripts/bench.sh` (do not edit the figures by hand; run the script).")
w("")
w(f"- Commit: {commit}")
w(f"- Machine: {machine}")
w(f"- Run: {date}; load average (1 minute) given per program below. The machine is shared:")
w("  read the ratios, which compare runs made side by side in the same process.")
w("- Every baseline first checks that it produced the same result as the program (bytes")
w("  written, items and points read, the distance found, the items toggled, the vertices")
w("  drawn); a mismatch aborts that benchmark and shows below as an error.")
w("")
problems = []
for p in ["save_bench", "export_bench", "load_bench", "select_bench", "pass_bench",
          "groups_bench", "memory_bench", "edit_bench", "undo_bench", "repaint_bench", "holes_bench",
          "redraw_bench"]:
    problems += errors(p)
if problems:
    w("Errors in this run:")
    w("")
    for e in problems:
        w(f"- {e}")
    w("")

w("## Save and export")
w("")
w("`bench/save_bench.cpp`, `bench/export_bench.cpp`: `spider_save` (temporary file, `fsync`,")
w("rename) and `spider_print` to DXF and G-code (then an `fsync` of the file) of the generated")
w("drawings (`write_generated_drawing(n, false)`), against the plainest writer of the same bytes")
w("(`std::to_chars` into one buffer, written in 1 MiB pieces, `fsync`, rename for the save).")
w("Wall time, the sync included. Goal: within 1.2x of that writer at 100 000 items.")
w(f"Load average: save {load_of('save_bench')}; export {load_of('export_bench')}.")
w("")
w("| Work | Items | Baseline ms | Program ms | Ratio | Goal 1.2 |")
w("|---|---|---|---|---|---|")
for n in [1000, 10000, 100000]:
    b = ms("save_bench", f"BM_ToCharsWriter/{n}/real_time")
    p = ms("save_bench", f"BM_SpiderSave/{n}/real_time")
    r = ratio(p, b)
    w(f"| save | {n} | {fmt(b)} | {fmt(p)} | {fmt(r)} | {verdict(r, 1.2) if n == 100000 else ''} |")
for name, label in [("DXF", "export DXF"), ("GCode", "export G-code")]:
    b = ms("export_bench", f"BM_Baseline{name}/real_time")
    p = ms("export_bench", f"BM_Export{name}/real_time")
    r = ratio(p, b)
    w(f"| {label} | 100000 | {fmt(b)} | {fmt(p)} | {fmt(r)} | {verdict(r, 1.2)} |")
w("")

w("## Load")
w("")
w("`bench/load_bench.cpp`: `loadcadfile` of the generated drawings (1 000 to 1 000 000 items;")
w("100 000 items are 1.41 M points, 83 MB) against a minimal reader of the same file (reads")
w("the lines, skips indentation, splits key and value, parses every number with")
w("`std::from_chars`, keeps texts, numbers and points per item; no section rules, defaults,")
w("messages or groups). Wall time, the file in the page cache. Goal: within 1.3x.")
w(f"Load average: {load_of('load_bench')}.")
w("")
w("| Items | Minimal reader ms | `loadcadfile` ms | MB/s | Ratio | Goal 1.3 | CPU ms, reader / load |"
  " CPU ratio |")
w("|---|---|---|---|---|---|---|---|")
for n in [1000, 10000, 100000, 1000000]:
    b = ms("load_bench", f"BM_plain_reader/{n}/real_time")
    p = ms("load_bench", f"BM_loadcadfile/{n}/real_time")
    bc = ms("load_bench", f"BM_plain_reader/{n}/real_time", "cpu_time")
    pc = ms("load_bench", f"BM_loadcadfile/{n}/real_time", "cpu_time")
    bps = counter("load_bench", f"BM_loadcadfile/{n}/real_time", "bytes_per_second")
    r = ratio(p, b)
    w(f"| {n} | {fmt(b)} | {fmt(p)} | {fmt(bps / 1e6 if bps else None)} | {fmt(r)} | "
      f"{verdict(r, 1.3)} | {fmt(bc)} / {fmt(pc)} | {fmt(ratio(pc, bc))} |")
w("")
w("Wall time includes waiting for the processor on a loaded machine; the CPU columns show")
w("the work itself.")
w("")

w("## Launch to first frame")
w("")
w("`bench/first_frame.py`: the program (`sketra`, the 100 000-item drawing on its command line)")
w("started in an Xvfb of its own (Mesa's software renderer), a 1200 x 900 window, each launch in")
w("a fresh working folder; wall time from just before the launch to the first frame that shows")
w("the drawing (the first frame presented after a scene redraw that followed the load, which")
w("the program reports on standard error when `SKETRA_LAUNCH_TIMES` is set, with the times of")
w("its phases). The goal of the launch (within 1.5x of the load of the same file) is held by")
w("the window's first flip, which comes before the load: see the frames of the real window")
w("below. Here: the time until the drawing itself shows, against the same load.")
w(f"Load average: {load_of('first_frame')}.")
w("")
launches = []
ff_path = os.path.join(folder, "first_frame.json")
if os.path.exists(ff_path):
    launches = json.load(open(ff_path))["runs"]
good = [r for r in launches if "error" not in r]
for r in launches:
    if "error" in r:
        w(f"- A launch failed: {r['error']}.")
if good:
    def med(values):
        v = sorted(values)
        n = len(v)
        return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2
    parts = [
        ("start-up before the load (from the launch)",
         [r["loading_start_s"] + (r["wall_s"] - r["presented_s"]) for r in good]),
        ("load of the drawing", [r["loading_end_s"] - r["loading_start_s"] for r in good]),
        ("from the load to the first redraw (the first frame's other steps)",
         [r["redraw_start_s"] - r["loading_end_s"] for r in good]),
        ("first scene redraw", [r["redraw_end_s"] - r["redraw_start_s"] for r in good]),
        ("from the redraw to the frame presented (scene copy, overlays, flip)",
         [r["presented_s"] - r["redraw_end_s"] for r in good]),
    ]
    wall = med([r["wall_s"] for r in good])
    load = med(parts[1][1])
    ratios = [r["wall_s"] / (r["loading_end_s"] - r["loading_start_s"]) for r in good]
    w(f"{len(good)} launches; medians of each figure (they need not add up exactly).")
    w("")
    w("| Figure | s |")
    w("|---|---|")
    w(f"| launch to first frame, wall | {fmt(wall)} |")
    for label, values in parts:
        w(f"| {label} | {fmt(med(values))} |")
    w("")
    saved = sum(1 for r in good if r.get("autosaved"))
    w(f"In {saved} of the {len(good)} launches the first frame also autosaved the drawing just")
    w("loaded (\"Autosaved to\" on its output when that frame arrived), within the steps between")
    w("the load and the redraw.")
    w("")
    r = med(ratios)
    w(f"Launch to the first frame showing the drawing / load of the same launch: median {fmt(r)}"
      " (every launch: " + ", ".join(fmt(x) for x in ratios) + ").")
    w("")
else:
    w("No launch gave a figure in this run.")
    w("")

w("## Frames of the real window")
w("")
w("`bench/window_frames.py`: the program launched on the generated drawings, one launch at a")
w("time, in an Xvfb of its own (Mesa's software renderer), a 1200 x 900 window, with the")
w("preload `bench/frame_log.c` logging every presented frame from its first event (or, for a")
w("frame that follows the previous one straight away, the end of that one's flip) to the end")
w("of its flip. xdotool drives it at the view the drawing opens at, which fits it: pointer")
w("moves of one pixel (frames that only copy the scene, draw the overlays and present: the")
w("baseline, measured in the same launch), Home, wheel steps in and back out, the Up arrow")
w("held and then Down, and a middle-button drag out and back. A pan at fit first uncovers")
w("the empty margin beyond the drawing; the pan rows are the way back, whose strips run over")
w("the drawing (the way out beside them). Medians of the frames; the pans also as added to")
w("the present-only frame, which begins at its event and so includes waking from the idle")
w("wait, where a frame with an arrow held begins at the end of the previous one. Launch: to")
w("the first flip of the window, against the load of")
w("the file in the same launch (the program's own report), and to the first frame that shows")
w("the drawing. Peak memory: the process's `VmHWM` after all of it.")
w(f"Load average: {load_of('window_frames')}.")
w("")
wf_path = os.path.join(folder, "window_frames.json")
wf_runs = json.load(open(wf_path))["runs"] if os.path.exists(wf_path) else []
if wf_runs:
    def size_of(r):
        name = os.path.basename(r["drawing"])
        n = int(name.split("_")[2]) if name.startswith("sketra_gen_") else 0
        return {10000: "10k", 100000: "100k", 1000000: "1M"}.get(n, name)
    cols = [size_of(r) for r in wf_runs]
    w("| Work | " + " | ".join(cols) + " | Goal |")
    w("|---|" + "---|" * len(cols) + "---|")

    def row(label, cell, goal=""):
        w(f"| {label} | " + " | ".join(cell(r) for r in wf_runs) + f" | {goal} |")

    def ms_of(key):
        return lambda r: fmt(r[key]["median_ms"])

    def pan(key):
        def cell(r):
            added = r[key]["median_ms"] - r["present"]["median_ms"]
            return f"{fmt(r[key]['median_ms'])} ({'+' if added >= 0 else '−'}{fmt(abs(added))})"
        return cell

    row("frame that only presents (pointer move), ms", ms_of("present"))
    row("redraw at fit (Home), ms", ms_of("home"), "1M ≤ 2000")
    row("zoom step at fit (a wheel step), ms", ms_of("wheel"), "100k ≤ 150, 1M ≤ 400")
    row("arrow pan at fit over the drawing, ms (added to present-only)", pan("arrow"),
        "100k ≤ +15, 1M ≤ +30")
    row("drag pan at fit over the drawing, ms (added to present-only)", pan("drag"),
        "100k ≤ +15, 1M ≤ +30")
    row("arrow / drag pan into the margin, ms", lambda r: fmt(r["arrow_out"]["median_ms"]) + " / "
        + fmt(r["drag_out"]["median_ms"]))
    row("launch to first flip, s", lambda r: fmt(r["launch"]["first_flip_s"]))
    row("load in that launch, s", lambda r: fmt(r["launch"]["load_s"]))
    row("first flip / load", lambda r: fmt(r["launch"]["first_flip_over_load"]) + " "
        + ("met" if r["launch"]["first_flip_over_load"] <= 1.5 else "**not met**"), "≤ 1.5")
    row("launch to the drawing shown, s", lambda r: fmt(r["launch"]["drawing_shown_s"]))
    row("window peak memory, MB", lambda r: fmt(r["peak_memory_mb"]))
    w("")
else:
    w("No launch gave a figure in this run.")
    w("")

w("## Selection")
w("")
w("`bench/select_bench.cpp`: `spider_select_item_nearest` against a loop computing the same")
w("distances in slot order, and a right-to-left (greedy) `SelectBox` pass over the middle of the")
w("drawing against a loop making the same counts. CPU time. Goal: within 2x of the bare loop.")
w(f"Load average: {load_of('select_bench')}.")
w("")
w("| Pass | Items | Bare loop us | Pass us | Ratio | Goal 2 |")
w("|---|---|---|---|---|---|")
for pass_, bare, label in [("BM_SelectNearestPass", "BM_BareNearest", "SelectNearest"),
                           ("BM_SelectBoxPass", "BM_BareBox", "SelectBox")]:
    for n in [1000, 10000, 100000]:
        b = ms("select_bench", f"{bare}/{n}", "cpu_time")
        p = ms("select_bench", f"{pass_}/{n}", "cpu_time")
        r = ratio(p, b)
        w(f"| {label} | {n} | {fmt(b and b * 1e3)} | {fmt(p and p * 1e3)} | {fmt(r)} | "
          f"{verdict(r, 2)} |")
w("")

w("## Passes")
w("")
w("`bench/pass_bench.cpp`: a whole pass with 19 and with 256 defined layers (every item on")
w("layers 0..18) beside a bare loop over the same items and points, and the examinations a")
w("layer-by-layer walk would make. CPU time. Goal: the same cost whatever the number of")
w("defined layers.")
w(f"Load average: {load_of('pass_bench')}.")
w("")
w("| Pass | Layers | 1 000 us | 10 000 us | 100 000 us |")
w("|---|---|---|---|---|")
for name in ["BM_BareLoop", "BM_DeleteSelectedNothingSelected", "BM_LayerByLayerExaminations",
             "BM_MoveAll"]:
    for layers in ([None] if name == "BM_BareLoop" else [19, 256]):
        cells = []
        for n in [1000, 10000, 100000]:
            run = f"{name}/items:{n}" + ("" if layers is None else f"/layers:{layers}")
            v = ms("pass_bench", run, "cpu_time")
            cells.append(fmt(v and v * 1e3))
        w(f"| `{name}` | {layers or ''} | " + " | ".join(cells) + " |")
w("")

w("## Group renumbering")
w("")
w("`bench/groups_bench.cpp`: 100 000 items, each with its own group, loaded as a drawing and as")
w("a template, against the same file with every group empty; `_second_copy` loads into a")
w("drawing that already holds the file. CPU time. Goal: within 1.5x of the load without groups.")
w(f"Load average: {load_of('groups_bench')}.")
w("")
w("| Case | ms | Ratio to no groups |")
w("|---|---|---|")
base = ms("groups_bench", "BM_load_without_groups", "cpu_time")
for name in ["BM_load_without_groups", "BM_load_own_groups_drawing", "BM_load_own_groups_template",
             "BM_load_without_groups_second_copy", "BM_load_own_groups_drawing_second_copy",
             "BM_load_own_groups_template_second_copy"]:
    v = ms("groups_bench", name, "cpu_time")
    w(f"| `{name}` | {fmt(v)} | {fmt(ratio(v, base))} |")
for n in [1000, 10000]:
    a = ms("groups_bench", f"BM_translate_plain_scan/{n}", "cpu_time")
    b = ms("groups_bench", f"BM_translate_indexed/{n}", "cpu_time")
    w(f"| translate {n} names: plain scan / index | {fmt(a)} / {fmt(b)} | |")
w("")

w("## Memory")
w("")
w("`bench/memory_bench.cpp`: heap bytes held by the loaded 100 000-item drawing (every C++")
w("allocation counted), the peak during the load, and the process's `ru_maxrss`; then what the")
w("kept extents and the spatial index hold beside that drawing once it has been asked for the")
w("items of the whole plane, and the peak while they are built.")
w("")
w("| Figure | Value |")
w("|---|---|")
run = "BM_memory_loaded_drawing/100000/iterations:1"
for key, label in [("heap_MB", "heap held by the drawing, MB"),
                   ("peak_heap_MB", "peak heap during the load, MB"),
                   ("bytes_per_item", "bytes per item"), ("bytes_per_point", "bytes per point"),
                   ("point_array_bytes_per_point", "point array bytes per point"),
                   ("max_rss_MB", "`ru_maxrss`, MB")]:
    w(f"| {label} | {fmt(counter('memory_bench', run, key), 4)} |")
run = "BM_memory_extents_and_index/100000/iterations:1"
for key, label in [("held_MB", "kept extents and spatial index after a query of everything, MB"),
                   ("peak_MB", "peak heap of their first build, MB"),
                   ("held_bytes_per_item", "extents and index bytes per item")]:
    w(f"| {label} | {fmt(counter('memory_bench', run, key), 4)} |")
w("")

w("## Editing")
w("")
w("`bench/edit_bench.cpp`, on the generated 100 000-item drawing with every item selected.")
w("Interleaved: every iteration runs the command and its baseline once each, in alternating")
w("order, and the thread CPU times of both are summed (the ratio is of the sums):")
w("\"Duplicate\" against `spider_save_selected` and `loadcadfile` of the same items, \"Paste\"")
w("against `loadcadfile` of the clipboard, and the move tool from its start to its end with one")
w("committed move against one move pass, with every item or only the last one selected (goal")
w("within 1.3x). Then one whole frame (`run_frame`, 320 x 240 memory bitmaps, the pointer moving")
w("every frame) while a tool builds an item, on the 100 000-item drawing against an empty one")
w("(CPU time, goal within 1.2x; the scene redraws counted must be 0).")
w(f"Load average: {load_of('edit_bench')}.")
w("")
w("| Work | Baseline | Baseline ms | Program ms | Ratio | Goal |")
w("|---|---|---|---|---|---|")
for run, label, baselabel in [
        ("BM_DuplicateVsSaveAndLoad/iterations:6", "Duplicate", "save and load"),
        ("BM_PasteVsLoad/iterations:6", "Paste", "load"),
        ("BM_MoveToolVsMovePass/0", "committed move, every item selected", "move pass"),
        ("BM_MoveToolVsMovePass/1", "committed move, the last item selected", "move pass")]:
    b = counter("edit_bench", run, "baseline_ms")
    p = counter("edit_bench", run, "program_ms")
    r = counter("edit_bench", run, "ratio")
    w(f"| {label} | {baselabel} | {fmt(b)} | {fmt(p)} | {fmt(r)} | {verdict(r, 1.3)} |")
for tool, label in [(0, "Add Line"), (1, "Add Linestring Open"), (2, "Add Arc RCSE")]:
    b = ms("edit_bench", f"BM_FrameWhileBuilding/{tool}/0", "cpu_time")
    p = ms("edit_bench", f"BM_FrameWhileBuilding/{tool}/1", "cpu_time")
    redraws = counter("edit_bench", f"BM_FrameWhileBuilding/{tool}/1", "scene_redraws")
    r = ratio(p, b)
    w(f"| frame, {label} building, redraws {fmt(redraws)} | empty drawing | {fmt(b)} | "
      f"{fmt(p)} | {fmt(r)} | {verdict(r, 1.2)} |")
w("")

w("## Repaint")
w("")
w("`bench/repaint_bench.cpp`: one repaint without a scene redraw (the copy of the cached scene")
w("and every overlay: buttons, crosshair, select box with its labels, status panel) into a")
w("1200 x 900 memory bitmap, with the menu open two levels deep (Options, Zoom Ratio: 25")
w("buttons) and a select box shown. Interleaved: in every iteration one repaint with the")
w("100 000-item drawing and one with its item array swapped for an empty one (thread CPU")
w("time; goal within 1.2x). The bare scene copy is the baseline of the absolute figure.")
w(f"Load average: {load_of('repaint_bench')}.")
w("")
w("| Repaint | CPU ms |")
w("|---|---|")
for run, label in [("BM_Repaint/0", "empty drawing"), ("BM_Repaint/100000", "100 000 items"),
                   ("BM_SceneCopyOnly", "the scene copy alone")]:
    w(f"| {label} | {fmt(ms('repaint_bench', run, 'cpu_time'))} |")
full = counter("repaint_bench", "BM_RepaintInterleaved", "full_cpu_us")
empty = counter("repaint_bench", "BM_RepaintInterleaved", "empty_cpu_us")
r = counter("repaint_bench", "BM_RepaintInterleaved", "full_over_empty")
w("")
w(f"Interleaved: 100 000 items {fmt(None if full is None else full / 1000)} ms, empty "
  f"{fmt(None if empty is None else empty / 1000)} ms, ratio {fmt(r)} ({verdict(r, 1.2)}).")
w("")

w("## A filled ring with many holes")
w("")
w("`bench/holes_bench.cpp`: one filled ring (11 x 8 inches, drawn 1:1 into a 1200 x 900 memory")
w("bitmap) with 10, 1 000, 10 000 and 100 000 square holes on a grid. One redraw by the pass")
w("(vertex lists, the GLU tessellator's triangles, one triangle list to Allegro) against")
w("Allegro's own `al_draw_filled_polygon_with_holes` on the same oriented screen vertices, which")
w("is what every redraw cost before. Then the first redraw after the vertex buffers were")
w("released (their room grows twofold), and the vertex buffer alone grown exactly, ring by ring,")
w("as it grew before.")
w("Wall time of single runs (Allegro's fill of 10 000 holes and the pass at 100 000 holes: one")
w(f"redraw each). Load average: {load_of('holes_bench')}.")
w("")
w("| Holes | Pass redraw ms | Allegro fill ms | Ratio | First redraw ms | Exact growth ms |")
w("|---|---|---|---|---|---|")
for n in [10, 1000, 10000, 100000]:
    p = ms("holes_bench", f"BM_PassRedraw/{n}") or ms("holes_bench",
                                                      f"BM_PassRedraw/{n}/iterations:1")
    a = ms("holes_bench", f"BM_AllegroFillWithHoles/{n}") or ms(
        "holes_bench", f"BM_AllegroFillWithHoles/{n}/iterations:1")
    f = ms("holes_bench", f"BM_FirstRedraw/{n}")
    g = ms("holes_bench", f"BM_ExactGrowth/{n}")
    w(f"| {n} | {fmt(p)} | {fmt(a)} | {fmt(ratio(p, a))} | {fmt(f)} | {fmt(g)} |")
w("")

w("## Redraw")
w("")
w("`bench/redraw_bench.cpp`: one full \"Draw\" pass against a bare loop drawing the same")
w("geometry with the same Allegro calls and colours, dropping points by the engine's own pixel")
w("rule (a point on the pixel of the last kept point of its ring); both must hand the")
w("primitives the same vertices. Each iteration times one redraw of each in alternating order.")
w("\"fit\": the drawing fills the 1200 x 900 target; \"zoomed out\": it spans about 12 pixels.")
w("Memory bitmap and a display's video bitmap (Mesa's software renderer under Xvfb).")
w(f"Goal: within 1.2x. Load average: {load_of('redraw_bench')}.")
w("")
w("| Drawing, view, target | Engine fastest ms | Bare fastest ms | Ratio fastest | Ratio median |"
  " Goal 1.2 |")
w("|---|---|---|---|---|---|")
iters = os.environ.get("REDRAW_ITERATIONS", "7")
for d in ["10k_items", "100k_items", "1M_points"]:
    for v in ["fit", "zoomed_out"]:
        for t in ["memory", "display"]:
            run = f"Redraw/{d}/{v}/{t}/iterations:{iters}/manual_time"
            e = counter("redraw_bench", run, "engine_min_ms")
            b = counter("redraw_bench", run, "bare_min_ms")
            rmin = counter("redraw_bench", run, "ratio_min")
            rmed = counter("redraw_bench", run, "ratio_median")
            w(f"| {d}, {v}, {t} | {fmt(e)} | {fmt(b)} | {fmt(rmin)} | {fmt(rmed)} | "
              f"{verdict(rmed, 1.2)} |")
walks = [f"{d}: {fmt(ms('redraw_bench', f'Walk/{d}/no_drawing'))} ms"
         for d in ["10k_items", "100k_items", "1M_points"]]
w("")
w("The walk alone, without drawing (`FindExtents`): " + ", ".join(walks) + ".")
w("")
w("## Undo journal")
w("")
w("`bench/undo_bench.cpp`, on the generated 100 000-item drawing with every item selected: each "
  "command recorded as one step against the same pass with no step open; undo and redo of "
  "the recorded move against the move pass; an autosave against a plain save.")
w(f"Load average: {load_of('undo_bench')}.")
w("")
w("| What | Without journal ms | With journal ms | Ratio | Goal |")
w("|---|---|---|---|---|")
move = ms("undo_bench", "BM_Move/0")
for label, base, run, goal in [
        ("Move of every item", "BM_Move/0", "BM_Move/1", 1.5),
        ("Delete of every item", "BM_Delete/0/iterations:8", "BM_Delete/1/iterations:8", 1.5),
        ("Undo of the move (against the move pass)", "BM_Move/0", "BM_UndoRedoMove/0", 2),
        ("Redo of the move (against the move pass)", "BM_Move/0", "BM_UndoRedoMove/1", 2),
        ("Autosave (against a plain save)", "BM_AutosavePause/0/iterations:6",
         "BM_AutosavePause/1/iterations:6", None)]:
    b, p = ms("undo_bench", base), ms("undo_bench", run)
    r = ratio(p, b)
    w(f"| {label} | {fmt(b)} | {fmt(p)} | {fmt(r)} | {verdict(r, goal) if goal else '-'} |")
w("")
w(f"Journal memory per moved item: {fmt(counter('undo_bench', 'BM_Move/1', 'journal_bytes_per_item'))} bytes.")
w("")
run = "BM_MoveInterleaved/iterations:15"
w("The same move without and with a journal, its undo and its redo, in turn in every iteration "
  f"(`BM_MoveInterleaved`), against the move pass of {fmt(counter('undo_bench', run, 'move_ms'))} ms:")
w("")
w("| What | Ratio | Goal |")
w("|---|---|---|")
for label, key, goal in [("Move of every item recorded", "recorded_ratio", 1.5),
                         ("Undo of the move", "undo_ratio", 2), ("Redo of the move", "redo_ratio", 2)]:
    r = counter("undo_bench", run, key)
    w(f"| {label} | {fmt(r)} | {verdict(r, goal)} |")
w("")
# Figures of programs this script does not run yet, kept by hand beside the tables.
extra = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench", "by_hand.md")
if os.path.exists(extra):
    text = open(extra).read().split("\n")
    w("# Figures measured by hand")
    w("")
    w("From `bench/by_hand.md`: programs that this script does not run yet.")
    w("")
    out.extend(line for line in text if not line.startswith("# "))
print("\n".join(out))
