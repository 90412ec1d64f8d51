// The wiring of the layers on the test display, as start-up does it: no
// hook of any record is left unset, and taking any one away is reported by
// its record's and its own name, with the program's one line and status 70.
#include "support/guitest.h"

#include <sys/stat.h>
#include <sysexits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "filewin/dialogops.h"
#include "filewin/icons.h"
#include "kit/listeditor.h"
#include "kit/window.h"
#include "kit/xdnd.h"
#include "main/wiring.h"
#include "programs/model/toolbarlist.h"

namespace vantor {
namespace {

class Wiring : public guitest::GuiTest {
protected:
    static void SetUpTestSuite() {
        // the help texts and the setup file's lists are read from HOME:
        // an empty one, not the user's
        char t[] = "/tmp/vantor-wiring-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        home = t;
        const char* h = getenv("HOME");
        oldHome = h ? h : "";
        setenv("HOME", home.c_str(), 1);
        mwinCrPixmaps();
        wireHooks();
    }
    static void TearDownTestSuite() {
        std::string cmd = "rm -rf '" + home + "'";
        if (system(cmd.c_str()) != 0) perror("rm");
        setenv("HOME", oldHome.c_str(), 1);
    }
    static std::string home, oldHome;
};
std::string Wiring::home, Wiring::oldHome;

// Takes each member of `record` away in turn, then puts it back.
template <class Record, size_t N>
void eachMemberTakenAway(const char* recordName, Record& record, const HookMember<Record> (&members)[N],
                         int* required) {
    for (const HookMember<Record>& m : members) {
        const Record saved = record;
        m.unset(record);
        if (m.optional) {
            EXPECT_EQ(missingHook(), "") << recordName << "." << m.name << " is optional";
        } else {
            EXPECT_EQ(missingHook(), std::string(recordName) + "." + m.name);
            ++*required;
        }
        record = saved;
    }
}

TEST_F(Wiring, LeavesNoHookUnset) {
    EXPECT_EQ(missingHook(), "");
    checkHooks();  // would end the test here
}

TEST_F(Wiring, EachHookTakenAwayIsNamed) {
    ASSERT_EQ(missingHook(), "");
    int required = 0;
    eachMemberTakenAway("dirModelHooks", dirModelHooks, dirModelHookMembers, &required);
    eachMemberTakenAway("kitHooks", kitHooks, kitHookMembers, &required);
    eachMemberTakenAway("xdndHooks", xdndHooks, xdndHookMembers, &required);
    eachMemberTakenAway("registryHooks", registryHooks, registryHookMembers, &required);
    eachMemberTakenAway("mwinHooks", mwinHooks, mwinHookMembers, &required);
    eachMemberTakenAway("tbarListHooks", tbarListHooks, tbarListHookMembers, &required);
    // every member but the trace's own is required
    EXPECT_EQ(required, 1 + 2 + 7 + 1 + 21 + 4);
    const MaplPixmapFn pictures = maplSetPixmap;
    maplSetPixmap = nullptr;
    EXPECT_EQ(missingHook(), "maplSetPixmap");
    maplSetPixmap = pictures;
    EXPECT_EQ(missingHook(), "");
}

TEST_F(Wiring, AMissingHookEndsTheProgramWithOneLine) {
    mwinHooks.find = nullptr;
    EXPECT_EXIT(checkHooks(), testing::ExitedWithCode(EX_SOFTWARE),
                "^vantor: internal error: hook mwinHooks\\.find is not installed\n$");
}

}  // namespace
}  // namespace vantor
