// The link run controller over real scratch trees.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "dialogs/model/linkrun.h"
#include "runtest_util.h"

namespace vantor {
namespace {

using namespace runtest;

struct LinkRecorder : LinkRunView {
    std::vector<std::string> overwriteAsked, errors;
    std::vector<RunAnswer> overwriteAnswers;
    RunAnswer errorAnswer = RunAnswer::Skip;
    RunAnswer lnkOverwriteAsk(const std::string& d, const std::string&) override
    {
        overwriteAsked.push_back(d);
        return CopyRecorder::next(overwriteAnswers);
    }
    RunAnswer lnkError(const std::string& reason, const std::string& path) override
    {
        errors.push_back(reason + " | " + path);
        return errorAnswer;
    }
};

std::string linkText(const std::string& path)
{
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? "<not a link>" : std::string(buf, static_cast<size_t>(n));
}

class LinkRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        mkdir(tmp.at("src").c_str(), 0755);
        mkdir(tmp.at("dst").c_str(), 0755);
        writeFile(tmp.at("src/a"), "A");
        writeFile(tmp.at("src/b c"), "B");
        symlink("dst", tmp.at("to-dst").c_str());
    }
    LinkRequest request(std::vector<std::string> rels, const std::string& destRel, bool relative)
    {
        LinkRequest r;
        r.sources = std::move(rels);
        r.destination = destRel;
        r.baseDir = tmp.path();  // relative names are the window's
        r.relative = relative;
        return r;
    }
    TempDir tmp;
    LinkRecorder view;
};

TEST_F(LinkRunTest, LinksArePlacedAsCopiesWouldBe)
{
    struct Row {
        std::vector<std::string> sources;
        std::string destination;
        bool relative;
        std::vector<std::pair<std::string, std::string>> links;  // path, text
    } rows[] = {
        // one source into an existing directory: dir/name
        {{"src/a"}, "dst", true, {{"dst/a", "../src/a"}}},
        // one source to a path that does not exist: the link is that path
        {{"src/a"}, "dst/other", false, {{"dst/other", tmp.at("src/a")}}},
        // a link to a directory is a place too
        {{"src/a"}, "to-dst", true, {{"to-dst/a", "../src/a"}}},
        // several sources: the directory is made, each goes in by name
        {{"src/a", "src/b c"}, "dst/new/deeper/..", true,
         {{"dst/new/a", "../../src/a"}, {"dst/new/b c", "../../src/b c"}}},
        // a directory as the source
        {{"src"}, "dst", true, {{"dst/src", "../src"}}},
    };
    for (const Row& row : rows) {
        removeTree(tmp.at("dst"));
        mkdir(tmp.at("dst").c_str(), 0755);
        LinkRunner runner(view);
        RunOutcome o = runner.lnkStart(request(row.sources, row.destination, row.relative));
        EXPECT_EQ(o.end, RunEnd::Succeeded) << row.destination << ": " << o.message;
        std::vector<std::string> expectMade;
        for (const auto& [path, text] : row.links) {
            EXPECT_EQ(linkText(tmp.at(path)), text) << path;
            struct stat viaLink;  // it leads somewhere
            EXPECT_EQ(stat(tmp.at(path).c_str(), &viaLink), 0) << path;
            expectMade.push_back(tmp.at(path));
        }
        EXPECT_EQ(runner.made(), expectMade);
    }
    EXPECT_TRUE(view.overwriteAsked.empty());
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(LinkRunTest, ExistingNameAsksAndEachAnswerDoesWhatItSays)
{
    struct Row {
        RunAnswer answer;
        RunEnd end;
        const char* atA;       // the text of dst/a afterwards, "" while it is the old file
        bool renamed;          // "dst/a (2)" made
    } rows[] = {
        {RunAnswer::Yes, RunEnd::Succeeded, "../src/a", false},
        {RunAnswer::All, RunEnd::Succeeded, "../src/a", false},
        {RunAnswer::Rename, RunEnd::Succeeded, "", true},
        {RunAnswer::Cancel, RunEnd::Aborted, "", false},
        {RunAnswer::Closed, RunEnd::Aborted, "", false},
    };
    for (const Row& row : rows) {
        removeTree(tmp.at("dst"));
        mkdir(tmp.at("dst").c_str(), 0755);
        writeFile(tmp.at("dst/a"), "old");
        view.overwriteAsked.clear();
        view.overwriteAnswers = {row.answer};
        LinkRunner runner(view);
        RunOutcome o = runner.lnkStart(request({"src/a"}, "dst", true));
        EXPECT_EQ(o.end, row.end);
        EXPECT_EQ(view.overwriteAsked, std::vector<std::string>{tmp.at("dst/a")});
        if (*row.atA) {
            EXPECT_EQ(linkText(tmp.at("dst/a")), row.atA);
        } else {
            EXPECT_EQ(readFile(tmp.at("dst/a")), "old");
        }
        EXPECT_EQ(exists(tmp.at("dst/a (2)")), row.renamed);
        if (row.renamed) {
            EXPECT_EQ(linkText(tmp.at("dst/a (2)")), "../src/a");
            EXPECT_EQ(runner.made(), std::vector<std::string>{tmp.at("dst/a (2)")});
        }
        if (row.end == RunEnd::Aborted) {
            EXPECT_EQ(o.message, "Linking the selected files is aborted");
        }
    }
}

TEST_F(LinkRunTest, RefusalsAndFailuresSayWhy)
{
    // Several sources need a directory: an existing file is not one.
    writeFile(tmp.at("dst/file"), "keep");
    LinkRunner runner(view);
    RunOutcome o = runner.lnkStart(request({"src/a", "src/b c"}, "dst/file", false));
    EXPECT_EQ(o.end, RunEnd::Failed);
    EXPECT_TRUE(o.refused);
    EXPECT_EQ(readFile(tmp.at("dst/file")), "keep");

    o = runner.lnkStart(request({"src/a"}, "", false));
    EXPECT_TRUE(o.refused);

    // Nothing to link: nothing happens.
    o = runner.lnkStart(request({}, "dst", false));
    EXPECT_EQ(o.end, RunEnd::Nothing);

    // Linking a file onto itself is an error; Continue goes on to the next.
    o = runner.lnkStart(request({"src/a", "src/b c"}, "src", false));
    EXPECT_EQ(o.end, RunEnd::Failed);
    EXPECT_EQ(view.errors.size(), 2u);
    EXPECT_EQ(o.err, EINVAL);
    EXPECT_EQ(readFile(tmp.at("src/a")), "A");
    EXPECT_EQ(readFile(tmp.at("src/b c")), "B");
    EXPECT_TRUE(view.overwriteAsked.empty());

    // Cancel in the error box stops the run there.
    view.errors.clear();
    view.errorAnswer = RunAnswer::Cancel;
    o = runner.lnkStart(request({"src/a", "src/b c"}, "src", false));
    EXPECT_EQ(o.end, RunEnd::Aborted);
    EXPECT_EQ(view.errors.size(), 1u);
}

}  // namespace
}  // namespace vantor
