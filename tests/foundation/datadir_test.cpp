#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/datadir.h"

namespace vantor {
namespace {

using Dirs = std::vector<std::string>;

TEST(DataDirs, InsideComparesWholeComponents)
{
    struct Case { const char* path; const char* dir; bool inside; };
    const Case cases[] = {
        {"/a/build", "/a/build", true},
        {"/a/build/src/main", "/a/build", true},
        {"/a/build/src", "/a/build/", true},
        {"/a/build2/src", "/a/build", false},
        {"/a/buil", "/a/build", false},
        {"/a", "/a/build", false},
        {"/a/build", "", false},
        {"/anything", "/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datadir::inside(c.path, c.dir), c.inside) << c.path << " in " << c.dir;
}

TEST(DataDirs, OrderDependsOnWhereTheProgramRuns)
{
    const std::string inst = "/usr/local/share/vantor", src = "/home/u/vantor/data", build = "/home/u/vantor/build";
    struct Case { const char* what; std::string exe; Dirs want; };
    const Case cases[] = {
        // A build: the configured directory, then the sources; nothing made
        // up from the build tree's own layout.
        {"in the build tree", build + "/src/main/vantor", {inst, src}},
        {"test deep in the build tree", build + "/tests/foundation/test_foundation", {inst, src}},
        // Installed elsewhere (another prefix, an unpacked package): its own
        // data first, the configured directory after it, never the sources.
        {"installed under another prefix", "/tmp/p/bin/vantor", {"/tmp/p/share/vantor", inst}},
        {"from a package", "/usr/bin/vantor", {"/usr/share/vantor", inst}},
        {"a sibling of the build tree is not in it", "/home/u/vantor/build2/vantor",
         {"/home/u/vantor/share/vantor", inst}},
        // Installed where it was configured for: one directory, once.
        {"installed where configured", "/usr/local/bin/vantor", {inst}},
        // The kernel did not say: only the configured directory.
        {"program path unknown", "", {inst}},
        {"program path relative", "bin/vantor", {inst}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datadir::dirsFor(c.exe, "../share/vantor", inst, src, build), c.want) << c.what;

    // Without a build directory the sources are never searched.
    EXPECT_EQ(datadir::dirsFor(build + "/src/main/vantor", "../share/vantor", inst, src, ""),
              (Dirs{"/home/u/vantor/build/src/share/vantor", inst}));
    // A data directory outside the prefix (given absolute) stays as it is.
    EXPECT_EQ(datadir::dirsFor("/opt/v/bin/vantor", "/srv/vantor/./data", inst, src, build),
              (Dirs{"/srv/vantor/data", inst}));
    // Climbing above the root stays at the root.
    EXPECT_EQ(datadir::dirsFor("/vantor", "../../share/vantor", inst, src, build),
              (Dirs{"/share/vantor", inst}));
}

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantor-datadir.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        for (const char* d : {"/one", "/two", "/three"}) ASSERT_EQ(mkdir((root + d).c_str(), 0755), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    void write(const std::string& path) { std::ofstream(path) << "x\n"; }
    std::string root;
};

TEST_F(DataFileTest, FirstRegularFileWins)
{
    const Dirs dirs{root + "/one", root + "/two", root + "/three"};
    EXPECT_EQ(datadir::firstFile(dirs, "mirren.hlp"), "");

    write(root + "/three/mirren.hlp");
    EXPECT_EQ(datadir::firstFile(dirs, "mirren.hlp"), root + "/three/mirren.hlp");
    write(root + "/two/mirren.hlp");
    EXPECT_EQ(datadir::firstFile(dirs, "mirren.hlp"), root + "/two/mirren.hlp");

    // A directory or a dangling link of that name is no file: the search
    // goes on past it.
    ASSERT_EQ(mkdir((root + "/one/mirren.hlp").c_str(), 0755), 0);
    EXPECT_EQ(datadir::firstFile(dirs, "mirren.hlp"), root + "/two/mirren.hlp");
    ASSERT_EQ(symlink("nowhere", (root + "/one/pic.xpm").c_str()), 0);
    write(root + "/three/pic.xpm");
    EXPECT_EQ(datadir::firstFile(dirs, "pic.xpm"), root + "/three/pic.xpm");
    // A link to a file is the file (a distribution may link its data).
    ASSERT_EQ(symlink((root + "/three/pic.xpm").c_str(), (root + "/two/pic.xpm").c_str()), 0);
    EXPECT_EQ(datadir::firstFile(dirs, "pic.xpm"), root + "/two/pic.xpm");

    // Names in subdirectories work; no name finds nothing.
    ASSERT_EQ(mkdir((root + "/two/pixmaps").c_str(), 0755), 0);
    write(root + "/two/pixmaps/xterm.xpm");
    EXPECT_EQ(datadir::firstFile(dirs, "pixmaps/xterm.xpm"), root + "/two/pixmaps/xterm.xpm");
    EXPECT_EQ(datadir::firstFile(dirs, ""), "");
    EXPECT_EQ(datadir::firstFile(dirs, nullptr), "");
}

// The real answer for this test program, which runs from the build tree:
// the configured directory first and the source tree's data/ last.
TEST(DataDirs, TheBuildTreeFindsTheSources)
{
    Dirs dirs = dataDirs();
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs.front(), VANTOR_TEST_INSTALL_DATADIR);
    EXPECT_EQ(dirs.back(), VANTOR_TEST_SOURCE_DATADIR);
    EXPECT_EQ(dirs.size(), 2u);
}

}  // namespace
}  // namespace vantor
