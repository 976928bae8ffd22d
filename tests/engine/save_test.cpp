// The save pass: exact lines of the drawing file, what is left out, and the safe write.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "base/writer.h"
#include "files/loader.h"
#include "pass_fixture.h"
#include "support/capture.h"
#include "support/unprivileged.h"

namespace sketra::test {
namespace {

namespace fs = std::filesystem;

std::string layer_block(int id, const std::string& name, int r, int g, int b, int a, int locked = 0,
                        int visible = 1) {
  return "!+layer\n\tid=" + std::to_string(id) + "\n\tname=" + name +
         "\n\tcolor=" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) +
         "," + std::to_string(a) + "\n\tlocked=" + std::to_string(locked) +
         "\n\tvisible=" + std::to_string(visible) + "\n!-layer\n";
}

// Item header lines with empty texts and the fixture's own colour.
std::string item_head(int layer, int selected = 0, int highlighted = 0) {
  return "!+item\n\tlayer=" + std::to_string(layer) +
         "\n\tshowname=0\n\tname=\n\tgroup=\n\tsubgroup=\n\tcategory=\n\tnet=\n\tid=\n"
         "\tdescription=\n\tcolor=10,20,30,40\n\tuseowncolor=0\n\tselected=" +
         std::to_string(selected) + "\n\thighlighted=" + std::to_string(highlighted) + "\n";
}

class SaveTest : public PassTest {
 protected:
  ScratchDir dir;

  // Only layer 3 defined, which keeps the expected files short.
  void only_layer_3() {
    reset_layers();
    layers[3] = Layer{1, "Red", 255, 0, 0, 127, 0, 1};
  }

  std::string saved(bool selected = false) {
    Output o = capture(
        [&] { EXPECT_EQ(selected ? spider_save_selected("out.skt") : spider_save("out.skt"), 0); });
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(spider_write_failed());
    return read_file("out.skt");
  }
};

TEST_F(SaveTest, LinesOfEveryRecordExactly) {
  only_layer_3();
  layers[200] = Layer{1, "Top", 1, 2, 3, 4, 1, 0};
  int a =
      line(3, {{0, 0, 0}, {1.5, -2, 0.25}},
           {.width = 0.1, .closed = true, .filled = true, .showlines = false, .showpoints = true})
          .hole({})  // a cutout without points is skipped
          .hole({{0.5, 0.5, 0}})
          .selected(1000)
          .highlighted();
  items[a].name = "part";
  items[a].group = "G1";
  items[a].subgroup = "s";
  items[a].category = "c";
  items[a].net = "n";
  items[a].id = "7";
  items[a].description = "d e";
  items[a].showname = 1;
  items[a].useowncolor = 1;
  arc(200, {4, 0.5}, 1, -90, 450, {.dir = -7, .width = 0.08, .endcaps = 0});

  EXPECT_EQ(saved(), layer_block(3, "Red", 255, 0, 0, 127) +
                         layer_block(200, "Top", 1, 2, 3, 4, 1, 0) +
                         // layer 200 is walked first
                         "!+item\n\tlayer=200\n\tshowname=0\n\tname=\n\tgroup=\n\tsubgroup=\n"
                         "\tcategory=\n\tnet=\n\tid=\n\tdescription=\n\tcolor=10,20,30,40\n"
                         "\tuseowncolor=0\n\tselected=0\n\thighlighted=0\n"
                         "\t!+arc\n\t\tcenter=4.000000,0.500000,0.000000\n\t\twidth=0.080000\n"
                         "\t\tangle1=-90.000000\n\t\tangle2=450.000000\n\t\tradius=1.000000\n"
                         "\t\tdir=-1\n\t\tendcaps=0\n\t!-arc\n!-item\n"
                         "!+item\n\tlayer=3\n\tshowname=1\n\tname=part\n\tgroup=G1\n"
                         "\tsubgroup=s\n\tcategory=c\n\tnet=n\n\tid=7\n\tdescription=d e\n"
                         "\tcolor=10,20,30,40\n\tuseowncolor=1\n\tselected=1000\n"
                         "\thighlighted=1\n"
                         "\t!+line\n\t\tshowpoints=1\n\t\tshowlines=0\n\t\tclosed=1\n"
                         "\t\tfilled=1\n\t\twidth=0.100000\n\t\tendcaps=1\n\t\t!+points\n"
                         "\t\t\t0.000000,0.000000,0.000000\n\t\t\t1.500000,-2.000000,0.250000\n"
                         "\t\t!-points\n\t\t!+cutouts\n\t\t\t!+points\n"
                         "\t\t\t\t0.500000,0.500000,0.000000\n\t\t\t!-points\n\t\t!-cutouts\n"
                         "\t!-line\n!-item\n");
}

TEST_F(SaveTest, LeavesOutWhatHasNoGeometryOrNoDefinedLayer) {
  only_layer_3();
  item(3);                        // neither line nor arc
  line(3, {});                    // a line without points
  line(3, {}).hole({{1, 1, 0}});  // ... even with a cutout that has points
  line(100, {{1, 1, 1}});         // undefined layer
  line(300, {{1, 1, 1}});         // no such layer
  line(-1, {{1, 1, 1}});
  int off = line(3, {{1, 1, 1}});
  items[off].active = 0;          // a free slot
  line(3, {{2, 2, 2}}).hole({});  // only empty cutouts: no cutout section at all

  EXPECT_EQ(saved(), layer_block(3, "Red", 255, 0, 0, 127) + item_head(3) +
                         "\t!+line\n\t\tshowpoints=0\n\t\tshowlines=1\n\t\tclosed=0\n"
                         "\t\tfilled=0\n\t\twidth=0.000000\n\t\tendcaps=1\n\t\t!+points\n"
                         "\t\t\t2.000000,2.000000,2.000000\n\t\t!-points\n\t!-line\n!-item\n");
}

// Every real as "%f" writes it, across a file of many buffer-fulls: the hard values and
// thousands of random coordinates of a point section, an arc's reals and a width.
TEST_F(SaveTest, RealsAreWrittenAsPrintfWritesThem) {
  only_layer_3();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0078125,
                                -0.0,
                                -1e-7,
                                1e-7,
                                1e15,
                                1e300,
                                std::numeric_limits<double>::max(),
                                inf,
                                -inf,
                                std::numeric_limits<double>::quiet_NaN(),
                                0.9999995,
                                2.5e-6};
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> coord(-5000, 5000);
  while (values.size() < 240000) values.push_back(coord(rng));
  int a = line(3, {}, {.width = 1.0000005});
  for (std::size_t i = 0; i + 2 < values.size(); i += 3)
    items[a].line->points.push_back({values[i], values[i + 1], values[i + 2]});
  int b = arc(3, {values[3], values[6]}, values[9], values[0], values[10], {.width = values[11]});

  char buf[1100];
  auto f = [&](const char* format, auto... v) {
    return std::string(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, format, v...)));
  };
  std::string expected = layer_block(3, "Red", 255, 0, 0, 127) + item_head(3) +
                         "\t!+line\n\t\tshowpoints=0\n\t\tshowlines=1\n\t\tclosed=0\n"
                         "\t\tfilled=0\n" +
                         f("\t\twidth=%f\n", 1.0000005) + "\t\tendcaps=1\n\t\t!+points\n";
  for (const Point3& p : items[a].line->points) expected += f("\t\t\t%f,%f,%f\n", p.x, p.y, p.z);
  const ItemArc& c = *items[b].arc;
  expected += "\t\t!-points\n\t!-line\n!-item\n" + item_head(3) + "\t!+arc\n" +
              f("\t\tcenter=%f,%f,%f\n\t\twidth=%f\n\t\tangle1=%f\n\t\tangle2=%f\n\t\tradius=%f\n",
                c.center.x, c.center.y, c.center.z, c.width, c.angle1, c.angle2, c.radius) +
              "\t\tdir=1\n\t\tendcaps=1\n\t!-arc\n!-item\n";
  std::string file = saved();
  EXPECT_GT(file.size(), 2 * TextWriter::CAPACITY);
  ASSERT_EQ(file.size(), expected.size());
  EXPECT_TRUE(file == expected);  // not EXPECT_EQ: a diff of megabytes
}

TEST_F(SaveTest, TextsAreCutAt1023AndBeforeControlCharacters) {
  only_layer_3();
  int a = line(3, {{0, 0, 0}});
  items[a].name = std::string(2000, 'x');
  items[a].description = "first\n!-item\nsecond";  // must not become lines of the file
  std::string file = saved();
  EXPECT_NE(file.find("\tname=" + std::string(1023, 'x') + "\n\tgroup=\n"), std::string::npos);
  EXPECT_NE(file.find("\tdescription=first\n\tcolor="), std::string::npos);
  EXPECT_EQ(file.find("second"), std::string::npos);
  EXPECT_EQ(items[a].name->size(), 2000u);  // the item keeps its text
}

TEST_F(SaveTest, SelectedSaveWritesAllLayersAndOnlySelectedItems) {
  only_layer_3();
  line(3, {{0, 0, 0}});
  EXPECT_EQ(saved(true), layer_block(3, "Red", 255, 0, 0, 127));
  int b = line(3, {{1, 0, 0}});
  items[b].selected = 4;
  EXPECT_EQ(saved(true), layer_block(3, "Red", 255, 0, 0, 127) + item_head(3, 4) +
                             "\t!+line\n\t\tshowpoints=0\n\t\tshowlines=1\n\t\tclosed=0\n"
                             "\t\tfilled=0\n\t\twidth=0.000000\n\t\tendcaps=1\n\t\t!+points\n"
                             "\t\t\t1.000000,0.000000,0.000000\n\t\t!-points\n\t!-line\n"
                             "!-item\n");
}

// A move being previewed is not the drawing yet: a save in the middle of it (a menu save, an
// autosave, the clipboard's copy) writes the items where they are, so the file loads back to
// what the drawing holds whether the move is then dropped or committed.
TEST_F(SaveTest, MovePreviewIsNotSaved) {
  only_layer_3();
  line(3, {{1, 1, 1}}).hole({{2, 2, 2}}).selected();
  arc(3, {5, 5}, 1, 0, 90).selected(2);
  line(3, {{9, 9, 9}});
  const std::string all = saved(), selected = saved(true);
  ASSERT_NE(all.find("\t\t\t1.000000,1.000000,1.000000\n"), std::string::npos);
  GlobalChars_DrawSelectedOffset = 1;
  GlobalDoubles_MX1 = 10, GlobalDoubles_MY1 = 20, GlobalDoubles_MZ1 = 30;
  EXPECT_EQ(saved(), all);
  EXPECT_EQ(saved(true), selected);
}

TEST_F(SaveTest, SavingLeavesModifiedAlone) {
  line(3, {{0, 0, 0}});
  modified = 5;
  saved();
  EXPECT_EQ(modified, 5);
}

// Loaded right after start-up and saved again: the built-in layers, then the two items.
TEST_F(SaveTest, WorkedExampleRoundTrip) {
  std::string example = read_file(std::string(SKETRA_TEST_DATA) + "/worked_example.skt");
  ASSERT_FALSE(example.empty());
  reset_layers();
  load_default_layers();
  Output load =
      capture([] { loadcadfile((std::string(SKETRA_TEST_DATA) + "/worked_example.skt").c_str()); });
  EXPECT_EQ(load.err, "");
  struct Builtin {
    const char* name;
    int r, g, b;
  } builtin[] = {{"White", 255, 255, 255}, {"Grey", 127, 127, 127},  {"Black", 0, 0, 0},
                 {"Red", 255, 0, 0},       {"Orange", 255, 128, 0},  {"Yellow", 255, 255, 0},
                 {"Green", 0, 255, 0},     {"Cyan", 0, 255, 255},    {"Blue", 0, 0, 255},
                 {"Violet", 127, 0, 255},  {"Magenta", 255, 0, 255}, {"Red2", 127, 0, 0},
                 {"Orange2", 127, 64, 0},  {"Yellow2", 127, 127, 0}, {"Green2", 0, 127, 0},
                 {"Cyan2", 0, 127, 127},   {"Blue2", 0, 0, 127},     {"Violet2", 63, 0, 127},
                 {"Magenta2", 127, 0, 127}};
  std::string expected;
  for (int l = 0; l < 19; ++l)
    expected += layer_block(l, builtin[l].name, builtin[l].r, builtin[l].g, builtin[l].b, 127);
  const std::string itemblocks = example.substr(example.find("!+item"));
  expected += itemblocks;
  EXPECT_EQ(saved(), expected);
  // Layer 3 is exactly the example's block.
  EXPECT_NE(saved().find(example.substr(0, example.find("!+item"))), std::string::npos);
}

// --- The safe write ---

TEST_F(SaveTest, WithoutPathNothingIsWritten) {
  line(3, {{0, 0, 0}});
  Output o = capture([] { EXPECT_EQ(spider_save(nullptr), -1); });
  EXPECT_EQ(o.out,
            "ERROR(BUG): Pointer to string for filename to which to save is NULL! Not saving.\n");
  EXPECT_TRUE(spider_write_failed());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(SaveTest, UnopenableTargetsAreReportedAndLeftAlone) {
  line(3, {{0, 0, 0}});
  fs::create_directory("adir");
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {{"missing/out.skt", "No such file or directory"},
               {"", "No such file or directory"},
               {"adir", "Is a directory"},
               {"fifo", "Operation not supported"},
               {"tofifo", "Operation not supported"}};
  // A FIFO (or a device) is not replaced by a regular file, also through a link.
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  fs::create_symlink("fifo", "tofifo");
  for (const Case& c : cases) {
    Output o = capture([&] { EXPECT_EQ(spider_save(c.path), -1); });
    EXPECT_EQ(o.out, std::string("ERROR: Unable to open \"") + c.path +
                         "\" for writing: " + c.reason + ".\n");
    EXPECT_TRUE(spider_write_failed()) << c.path;
  }
  EXPECT_TRUE(fs::is_directory("adir"));
  EXPECT_TRUE(fs::is_empty("adir"));
  EXPECT_TRUE(fs::is_fifo("fifo"));
  EXPECT_TRUE(fs::is_symlink("tofifo"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// A real write failure: the file-size limit makes the kernel refuse the bytes past it
// (EFBIG), which stops root as well as anyone else.
TEST_F(SaveTest, FailedWriteKeepsTheOldFileAndIsReported) {
  write_file("out.skt", "previous contents\n");
  for (int i = 0; i < 200; ++i) line(3, {{double(i), 0, 0}, {1, 1, 1}});
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  sighandler_t oldsig = signal(SIGXFSZ, SIG_IGN);
  Output o = capture([&] {
    struct rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_EQ(spider_save("out.skt"), -1);
    setrlimit(RLIMIT_FSIZE, &old);
  });
  signal(SIGXFSZ, oldsig);
  EXPECT_EQ(o.out, "ERROR: Unable to write \"out.skt\": File too large.\n");
  EXPECT_TRUE(spider_write_failed());
  EXPECT_EQ(read_file("out.skt"), "previous contents\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  // The same drawing saves once the limit is gone, and the flag clears.
  EXPECT_EQ(spider_save("out.skt"), 0);
  EXPECT_FALSE(spider_write_failed());
  EXPECT_GT(read_file("out.skt").size(), 4096u);
}

TEST_F(SaveTest, KeepsPermissionsAndFollowsSymbolicLinks) {
  line(3, {{0, 0, 0}});
  write_file("real.skt", "old\n");
  chmod("real.skt", 0640);
  fs::create_symlink("real.skt", "link.skt");
  Output o = capture([] { EXPECT_EQ(spider_save("link.skt"), 0); });
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(fs::is_symlink("link.skt"));
  EXPECT_NE(read_file("real.skt").find("!+item"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat("real.skt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A new file gets the usual mode for the process's umask.
  mode_t mask = umask(022);
  EXPECT_EQ(spider_save("new.skt"), 0);
  umask(mask);
  ASSERT_EQ(stat("new.skt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// A save killed while writing (here by the kernel, at the file-size limit) leaves the old file
// and nothing beside it.
TEST_F(SaveTest, KilledSaveLeavesNoTemporaryFile) {
  write_file("out.skt", "previous contents\n");
  for (int i = 0; i < 2000; ++i) line(3, {{double(i), 0, 0}, {1, 1, 1}});
  const pid_t pid = fork();
  if (pid == 0) {
    struct rlimit none = {0, 0}, small = {65536, 65536};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &small);
    signal(SIGXFSZ, SIG_DFL);
    capture([] { spider_save("out.skt"); });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save was meant to be killed part-way";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(read_file("out.skt"), "previous contents\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(SaveTest, LongNamesAndDanglingLinksSave) {
  line(3, {{0, 0, 0}});
  const std::string longname = std::string(245, 'n') + ".skt";
  Output o = capture([&] { EXPECT_EQ(spider_save(longname.c_str()), 0); });
  EXPECT_EQ(o.out, "");
  EXPECT_NE(read_file(longname).find("!+item"), std::string::npos);

  // A dangling link is written through: its target is created and the link stays.
  fs::create_symlink("drawn.skt", "link.skt");
  o = capture([] { EXPECT_EQ(spider_save("link.skt"), 0); });
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(fs::is_symlink("link.skt"));
  EXPECT_NE(read_file("drawn.skt").find("!+item"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// A drawing the user may write, in a directory where the user may not create files, is
// saved in place; one the user may not write is refused and stays as it was.
TEST_F(SaveTest, WritableFileInAnUnwritableDirectorySavesInPlace) {
  line(3, {{0, 0, 0}});
  chmod(dir.path().c_str(), 0755);
  fs::create_directory("locked");
  write_file("locked/mine.skt", "old\n");
  write_file("locked/readonly.skt", "old\n");
  chmod("locked/mine.skt", 0666);
  chmod("locked/readonly.skt", 0444);
  chmod("locked", 0555);
  EXPECT_TRUE(as_unprivileged([] {
    Output o = capture([] {
      EXPECT_EQ(spider_save("locked/mine.skt"), 0);
      EXPECT_EQ(spider_save("locked/readonly.skt"), -1);
    });
    EXPECT_EQ(o.out,
              "ERROR: Unable to open \"locked/readonly.skt\" for writing: Permission denied.\n");
    return !::testing::Test::HasFailure();
  }));
  EXPECT_NE(read_file("locked/mine.skt").find("!+item"), std::string::npos);
  EXPECT_EQ(read_file("locked/readonly.skt"), "old\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator()), 2);
  chmod("locked", 0755);
}

}  // namespace
}  // namespace sketra::test
