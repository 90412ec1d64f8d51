#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include "app/fallback.h"
#include "appdefaults.h"

namespace vantor {
namespace {

// Every entry of a resource database as "binding path: value", sorted: two
// databases that give the same lines compare equal.
std::vector<std::string> entries(XrmDatabase db) {
    std::vector<std::string> out;
    XrmName none[] = {NULLQUARK};
    XrmEnumerateDatabase(
        db, none, none, XrmEnumAllLevels,
        [](XrmDatabase*, XrmBindingList bindings, XrmQuarkList quarks, XrmRepresentation*, XrmValue* value,
           XPointer closure) -> Bool {
            std::string line;
            for (int i = 0; quarks[i] != NULLQUARK; ++i)
                line += (bindings[i] == XrmBindLoosely ? "*" : ".") + std::string(XrmQuarkToString(quarks[i]));
            line += ": " + std::string(value->addr, value->size ? value->size - 1 : 0);
            reinterpret_cast<std::vector<std::string>*>(closure)->push_back(line);
            return False;
        },
        reinterpret_cast<XPointer>(&out));
    std::sort(out.begin(), out.end());
    return out;
}

// What the toolkit makes of the built-in defaults.
std::vector<std::string> fallbackEntries() {
    XrmDatabase db = nullptr;
    for (const char* const* l = fallbackres; *l; ++l) XrmPutLineResource(&db, *l);
    auto out = entries(db);
    XrmDestroyDatabase(db);
    return out;
}

size_t resourceLines() {
    size_t n = 0;
    for (const char* const* l = fallbackres; *l; ++l) n += strchr(*l, ':') != nullptr;
    return n;
}

class AppDefaults : public ::testing::Test {
protected:
    void SetUp() override { XrmInitialize(); }
};

// The written file gives the toolkit exactly the built-in defaults: the
// file replaces them as a whole when it is found, so a line lost or
// changed on the way would change the program.
TEST_F(AppDefaults, WrittenFileGivesTheBuiltInDefaults)
{
    std::ostringstream text;
    std::string error;
    ASSERT_EQ(appDefaultsWrite(text, fallbackres, &error), 1) << error;
    XrmDatabase db = XrmGetStringDatabase(text.str().c_str());
    ASSERT_NE(db, nullptr);
    auto got = entries(db);
    XrmDestroyDatabase(db);
    auto want = fallbackEntries();
    EXPECT_EQ(want.size(), resourceLines());  // no two lines set the same resource
    EXPECT_EQ(got, want);
    // Spot checks that the comparison compares something: an accelerator and
    // a message with its line breaks kept as the escapes the toolkit reads.
    EXPECT_NE(std::find(got.begin(), got.end(), ".vantor.vantor.menubar*File.Find.accelerator: Ctrl<Key>F"),
              got.end());
    EXPECT_NE(std::find_if(got.begin(), got.end(),
                           [](const std::string& e) { return e.rfind("*About.messageString: vantor\nVersion", 0) == 0; }),
              got.end());
}

// The file the build made and installs is that file (a stale or hand-edited
// copy shows here).
TEST_F(AppDefaults, BuiltFileGivesTheBuiltInDefaults)
{
    XrmDatabase db = XrmGetFileDatabase(VANTOR_TEST_APPDEFAULTS_FILE);
    ASSERT_NE(db, nullptr) << VANTOR_TEST_APPDEFAULTS_FILE;
    auto got = entries(db);
    XrmDestroyDatabase(db);
    EXPECT_EQ(got, fallbackEntries());
}

TEST_F(AppDefaults, LinesThatAreNoResourceLine)
{
    struct Case { const char* line; bool ok; const char* written; };
    const Case cases[] = {
        {"*a.labelString: plain", true, "\n*a.labelString: plain\n"},
        {"Style \"x@y\"  NoTitle", true, "\n! Style \"x@y\"  NoTitle\n"},      // no colon: a comment
        {"*a.labelString: two\\nlines", true, "\n*a.labelString: two\\nlines\n"},  // the escape stays
        {"*a.labelString: ends in \\\\", true, "\n*a.labelString: ends in \\\\\n"},  // an escaped backslash
        {"*a.labelString: two\nlines", false, nullptr},      // would become two lines
        {"*a.labelString: joined \\", false, nullptr},        // would swallow the next line
    };
    for (const auto& c : cases) {
        const char* lines[] = {c.line, "*b.labelString: next", nullptr};
        std::ostringstream text;
        std::string error;
        EXPECT_EQ(appDefaultsWrite(text, lines, &error), c.ok ? 1 : 0) << c.line;
        if (c.ok) {
            EXPECT_NE(text.str().find(c.written), std::string::npos) << c.line << "\n" << text.str();
            EXPECT_NE(text.str().find("\n*b.labelString: next\n"), std::string::npos);
        } else {
            EXPECT_EQ(error.rfind("appDefaultsWrite: ", 0), 0u) << error;
            EXPECT_EQ(text.str(), "");  // nothing half-written
        }
    }
}

}  // namespace
}  // namespace vantor
