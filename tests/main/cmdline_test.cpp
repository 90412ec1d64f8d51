/*
 * Checks how a command line is split into directories, the program's own options and those left to
 * the X toolkit. Each table row passes through read(), which builds an argv, parses it and checks
 * that the array is unchanged. The first table holds lines that lead to a normal run; the second
 * those that end in help, version or a bad option, where the first such word from the left
 * decides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/options.h"

namespace vantor {
namespace {

CommandLine read(std::vector<std::string> args) {
    args.insert(args.begin(), "vantor");
    std::vector<char*> argv;
    // The pointers refer into the strings of args, so args must not change from here on.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> before = argv;
    CommandLine cl = mainReadCommandLine(static_cast<int>(args.size()), argv.data());
    // Compares the pointers, not the text, so a removed or reordered argument is noticed.
    EXPECT_EQ(argv, before) << "the toolkit must still find its options";
    return cl;
}

using Dirs = std::vector<std::string>;

TEST(CommandLine, DirectoriesBesideToolkitOptions) {
    struct Case {
        std::vector<std::string> args;
        Dirs dirs;
    } cases[] = {
        {{}, {}},
        {{"a", "/b"}, {"a", "/b"}},
        {{"-display", ":7", "a"}, {"a"}},
        {{"-geometry", "300x200+0+0", "-xrm", "*background: red", "a", "b"}, {"a", "b"}},
        {{"a", "-iconic", "-title", "x y", "b"}, {"a", "b"}},
        {{"-fg", "black", "+rv", "-synchronous", "c"}, {"c"}},
        // abbreviations the toolkit accepts as well
        {{"-disp", ":7", "-geom", "10x10", "d"}, {"d"}},
        // after "--" everything is a directory, dashes included
        {{"--", "-odd", "--help"}, {"-odd", "--help"}},
        // a toolkit option's value is never taken for a directory
        {{"-name", "dir"}, {}},
    };
    for (const Case& c : cases) {
        CommandLine cl = read(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(cl.action, CommandLine::kRun) << shown;
        EXPECT_EQ(cl.dirs, c.dirs) << shown;
    }
}

// In "a --version --bogus" the version option comes first and the bad one is never reported; in
// "--bogus --help" it is the other way round.
TEST(CommandLine, OwnOptionsAndUnknownOnes) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
        std::string bad;
    } cases[] = {
        {{"--help"}, CommandLine::kHelp, ""},
        {{"a", "--version", "--bogus"}, CommandLine::kVersion, ""},
        {{"-display", ":3", "--help"}, CommandLine::kHelp, ""},
        {{"--bogus", "--help"}, CommandLine::kBadOption, "--bogus"},
        {{"a", "-x"}, CommandLine::kBadOption, "-x"},
        {{"-help"}, CommandLine::kBadOption, "-help"},
        {{"-"}, CommandLine::kBadOption, "-"},
        // ambiguous: -bg, -bd, -bw, -background, ...
        {{"-b", "x"}, CommandLine::kBadOption, "-b"},
    };
    for (const Case& c : cases) {
        CommandLine cl = read(c.args);
        EXPECT_EQ(cl.action, c.action) << c.args[0];
        EXPECT_EQ(cl.badOption, c.bad) << c.args[0];
    }
}

}  // namespace
}  // namespace vantor
