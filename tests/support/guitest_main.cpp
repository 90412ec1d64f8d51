// main() of every GUI test binary: opens the test display once, as start-up
// does, before the first test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/globals.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A failed assertion here would only mark every test skipped, which
        // ctest reports as success: end the run instead.
        const char* name = getenv("DISPLAY");
        if (!name || !*name) {
            fprintf(stderr, "guitest: DISPLAY is not set; run under tools/with-display.sh\n");
            exit(1);
        }
        static char arg0[] = "vantor-test";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        vantor::appInitState(arg0);
        if (!vantor::appOpenDisplay(&argc, argv)) {
            fprintf(stderr, "guitest: cannot open display %s\n", name);
            exit(1);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
    return RUN_ALL_TESTS();
}
