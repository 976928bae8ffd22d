// The export targets, one row each: where the target stands in the menu, its name (the
// command is "Set Print Output " and the name), its mask, the extension its files get and the
// writer that makes them. The menu table, the print dispatch, the default export name and
// the print walk all read these rows, so a new target is one more row.
//
// ROW(column, menu line, name, mask, extension, writer): `column` is Queue for the entries
// directly under File, Print, Options, Target and File for those under its "File" submenu;
// the menu line is the entry's leading blanks, hotkey, "." and label. `writer` names an
// ExportWriter of export.cpp (nullptr where the target cannot write a file).
#pragma once

#define SKETRA_EXPORT_TARGETS(ROW)                                                             \
  ROW(Queue, "    L.LPR", "LPR", PrintMaskLPR, "", nullptr)                                    \
  ROW(File, "     P.Postscript", "Postscript", PrintMaskPostscript, ".ps", &postscript_writer) \
  ROW(File, "     H.HPGL", "HPGL", PrintMaskHPGL, ".hpgl", &hpgl_writer)                       \
  ROW(File, "     S.SVG", "SVG", PrintMaskSVG, ".svg", &svg_writer)                            \
  ROW(File, "     A.Adobe PDF", "PDF", PrintMaskPDF, ".pdf", &pdf_writer)                      \
  ROW(File, "     G.G-Code", "GCode", PrintMaskGCode, ".nc", &gcode_writer)                    \
  ROW(File, "     D.DXF", "DXF", PrintMaskDXF, ".dxf", &dxf_writer)                            \
  ROW(File, "     I.Image", "Image", PrintMaskImage, ".png", &png_writer)                      \
  ROW(File, "     R.RS274D", "RS274D", 0, "", nullptr)                                         \
  ROW(File, "     X.RS274X", "RS274X", PrintMaskRS274X, ".gbr", &gerber_writer)                \
  ROW(File, "     2.RS274X2", "RS274X2", PrintMaskRS274X2, ".gbr", &gerber_x2_writer)

// The menu lines of one column, each followed by a comma, for the menu table.
#define SKETRA_TARGET_MENU_Queue_Queue(line) line,
#define SKETRA_TARGET_MENU_Queue_File(line)
#define SKETRA_TARGET_MENU_File_Queue(line)
#define SKETRA_TARGET_MENU_File_File(line) line,
#define SKETRA_TARGET_MENU_PICK(want, column, line) SKETRA_TARGET_MENU_##want##_##column(line)
#define SKETRA_TARGET_MENU_LINE_Queue(column, menu, name, mask, extension, writer) \
  SKETRA_TARGET_MENU_PICK(Queue, column, menu "|Set Print Output " name "|Print Target")
#define SKETRA_TARGET_MENU_LINE_File(column, menu, name, mask, extension, writer) \
  SKETRA_TARGET_MENU_PICK(File, column, menu "|Set Print Output " name "|Print Target")
#define SKETRA_TARGET_COUNT_ROW(column, menu, name, mask, extension, writer) +1

namespace sketra {

constexpr int ExportTargetCount = 0 SKETRA_EXPORT_TARGETS(SKETRA_TARGET_COUNT_ROW);

}  // namespace sketra
