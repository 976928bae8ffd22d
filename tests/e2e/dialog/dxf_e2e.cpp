// A DXF file opened in the real program, from the File Load dialog and from the command line:
// the drawing shows, and File Save writes the .skt beside it (asking first when one is
// there), never the DXF.
#include <gtest/gtest.h>

#include <string>

#include "e2e/dialog/dialog_steps.h"
#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

const Rgb red{255, 0, 0};

// A red filled square 4 inches wide on layer "Plate", with a circle in it on layer 0.
const std::string kDxf =
    "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n"
    "0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n"
    "0\nLAYER\n2\nPlate\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nSOLID\n8\nPlate\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n4\n13\n4\n23\n4\n"
    "0\nCIRCLE\n8\n0\n10\n2\n20\n2\n40\n1\n"
    "0\nENDSEC\n0\nEOF\n";

// The alert box is up (its red frame at the top left); the window gets the keys again.
bool box_shown(App& app) {
  if (app.pixel(30, 70) != red) return false;
  app.focus();
  return true;
}

TEST(E2eDxf, LoadThroughTheDialogShowsItAndSaveAsksBeforeReplacingTheSkt) {
  App app({.args = {},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"plate.dxf", kDxf}, {"plate.skt", "old\n"}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.type("fl\n");  // File, Load
  // With no drawing the dialog opens on the recent files: the file is named by its full path.
  ASSERT_TRUE(choose(app, app.dir() + "/plate.dxf")) << app.text(Out) << app.text(Err);
  const std::string dxf = app.dir() + "/plate.dxf";
  ASSERT_TRUE(app.wait_line(Out, "Imported 2 items from \"" + dxf + "\" (inches): 1 arc, 1 fill"))
      << app.text(Out) << app.text(Err);
  const std::string skt = app.dir() + "/plate.skt";
  EXPECT_TRUE(app.wait_for([&] { return app.title() == skt; })) << app.title();
  app.focus();
  app.press("Home");  // the whole drawing
  // The square fills the middle of the drawing area.
  EXPECT_TRUE(app.wait_for([&] { return app.pixel(320, 260) == red; }))
      << to_string(app.pixel(320, 260));
  app.screenshot(app.dir() + "/dxf-loaded.png");  // to look at when this fails

  // File Save: plate.skt exists, so it asks; CANCEL keeps it, and the next Save asks again.
  app.type("fs\n");
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); })) << "ALERT: File exists!";
  app.type("c");
  ASSERT_TRUE(app.wait_for([&] { return !box_shown(app); }));
  EXPECT_EQ(app.file("plate.skt"), "old\n");
  app.type("fs\n");
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); })) << "asked again";
  app.type("o");
  EXPECT_TRUE(app.wait_for([&] { return count_items(app.file("plate.skt")) == 2; }))
      << app.file("plate.skt");
  EXPECT_EQ(app.file("plate.dxf"), kDxf);
  EXPECT_EQ(app.quit(), 0);
}

TEST(E2eDxf, OpenedFromTheCommandLineSaveWritesTheSktBesideIt) {
  App app({.args = {"plate.DXF"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"plate.DXF", kDxf}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  EXPECT_TRUE(app.wait_line(Out, "Imported 2 items from \"plate.DXF\" (inches): 1 arc, 1 fill"))
      << app.text(Out);
  EXPECT_TRUE(app.wait_for([&] { return app.title() == "plate.skt"; })) << app.title();
  app.type("fs\n");  // no plate.skt yet: written without a question
  EXPECT_TRUE(app.wait_for([&] { return count_items(app.file("plate.skt")) == 2; }))
      << app.text(Out);
  EXPECT_EQ(app.file("plate.DXF"), kDxf);
  EXPECT_EQ(app.quit(), 0);
}

}  // namespace
}  // namespace sketra::e2e
