// The settings store: loading, refusals, the rewritten file and the table limits.
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/capture.h"

namespace sketra {
namespace {

using test::capture;
using test::read_file;
using test::write_file;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_settings(); }
  void TearDown() override { reset_settings(); }
  test::ScratchDir dir;
};

TEST_F(SettingsTest, MissingFileIsReportedOnceAndCreatedOnlyBySet) {
  std::string value = "unset";
  auto o = capture([&] {
    value = get("window.w");
    get("window.h");
  });
  EXPECT_EQ(value, "");
  EXPECT_EQ(o.out,
            "ERROR: Unable to open \"settings.txt\" for reading! errno=2 (No such file or "
            "directory)\n");
  EXPECT_EQ(o.err, "");
  bool exists = true;
  read_file("settings.txt", &exists);
  EXPECT_FALSE(exists);

  EXPECT_EQ(set("window.w", "640"), 0);
  EXPECT_EQ(read_file("settings.txt"), "window.w=640\n");
  EXPECT_EQ(set("window.w", "800"), 1);
  EXPECT_EQ(read_file("settings.txt"), "window.w=800\n");
}

TEST_F(SettingsTest, LoadWarnsOnJunkAndRewritesTheFileInNormalForm) {
  write_file("settings.txt", "a=1\njunk without equals\nb=x=y\na=2\n\n");
  auto o = capture([] { EXPECT_EQ(get("a"), "2"); });
  EXPECT_EQ(o.out,
            "WARNING: Junk at line 2 of \"settings.txt\": \"junk without equals\"\n"
            "WARNING: Junk at line 5 of \"settings.txt\": \"\"\n");
  EXPECT_EQ(get("b"), "x=y");
  EXPECT_EQ(read_file("settings.txt"), "a=2\nb=x=y\n");
}

TEST_F(SettingsTest, ControlCharactersEndALineAndLongLinesSplit) {
  std::string longvalue(2100, 'v');
  write_file("settings.txt", "cr=1\r\ntab=x\ty\nlong=" + longvalue + "\n");
  std::string out = capture([] { get("cr"); }).out;
  EXPECT_EQ(get("cr"), "1");
  EXPECT_EQ(get("tab"), "x");
  // The first 1999 characters are one line: "long=" and 1994 v's, refused as too long; the
  // remaining 106 v's form a line without "=", which is junk.
  EXPECT_NE(out.find("ERROR: hash value too long in set()."), std::string::npos);
  EXPECT_NE(out.find("WARNING: Junk at line 4 of \"settings.txt\": \"" + std::string(106, 'v')),
            std::string::npos);
  EXPECT_EQ(get("long"), "");
}

TEST_F(SettingsTest, EmptyValueKeepsItsEntryAndLine) {
  write_file("settings.txt", "");
  set("Print Scale", "Set Print Scale To Fit Paper");
  set("End Caps", "End Caps");
  set("Print Scale", "");
  EXPECT_EQ(get("Print Scale"), "");
  EXPECT_EQ(read_file("settings.txt"), "Print Scale=\nEnd Caps=End Caps\n");
}

TEST_F(SettingsTest, OverlongNamesAndValuesAreRefused) {
  write_file("settings.txt", "keep=1\n");
  get("keep");
  std::string n255(255, 'n'), n256(256, 'n'), v256(255, 'v');
  v256 += 'w';

  EXPECT_EQ(set(n255, "ok"), 0);
  EXPECT_EQ(get(n255), "ok");
  std::string before = read_file("settings.txt");

  int result = 9;
  auto o = capture([&] { result = set(n256, v256); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(o.out,
            "ERROR: hash name too long in set(). see THEBIGHASHMAXLEN. Hash name started with: \"" +
                n255 +
                "\"\n"
                "ERROR: hash value too long in set(). see THEBIGHASHMAXLEN. Hash value started "
                "with: \"" +
                std::string(255, 'v') + "\"\n");
  EXPECT_EQ(read_file("settings.txt"), before);

  std::string got = "x";
  o = capture([&] { got = get(n256); });
  EXPECT_EQ(got, "");
  EXPECT_EQ(o.out,
            "ERROR: hash name too long in get(). see THEBIGHASHMAXLEN. Hash name started with: \"" +
                n255 + "\"\n");
}

TEST_F(SettingsTest, FullTableRefusesNewNamesButReplacesOld) {
  std::string content;
  for (int i = 0; i < THEBIGHASHENTRIES; i++) content += "k" + std::to_string(i) + "=v\n";
  write_file("settings.txt", content);
  get("k0");
  int result = 0;
  auto o = capture([&] { result = set("extra", "1"); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(o.out, "ERROR: set(): No space left in hash when trying to set \"extra\"=\"1\".\n");
  EXPECT_EQ(read_file("settings.txt"), content);
  EXPECT_EQ(set("k1023", "w"), 1);
  EXPECT_EQ(get("k1023"), "w");
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndTheNewValue) {
  write_file("settings.txt", "a=1\n");
  get("a");
  // The store writes beside the file first; a directory in that place makes the write fail.
  ASSERT_EQ(mkdir("settings.txt.new", 0700), 0);
  auto o = capture([] { set("a", "2"); });
  EXPECT_EQ(o.out,
            "ERROR: Unable to open \"settings.txt\" for writing! errno=21 (Is a directory)\n");
  EXPECT_EQ(read_file("settings.txt"), "a=1\n");
  EXPECT_EQ(get("a"), "2");
  rmdir("settings.txt.new");
  set("b", "3");
  EXPECT_EQ(read_file("settings.txt"), "a=2\nb=3\n");
}

}  // namespace
}  // namespace sketra
