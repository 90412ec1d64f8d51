/*
 * Resolves a request to a plan, checks its programs if asked, writes a script when a terminal is
 * wanted, and hands one shell line to cmdSpawn.
 */
#include "programs/model/run.h"

#include <cstdlib>

#include "programs/model/cmdline.h"
#include "programs/model/spawn.h"

namespace vantor {

int cmdRun(const std::string& dir, const std::string& argument, int mode,
           const CmdSettings& settings, std::string* commandFile, std::string* missing) {
    CmdPlan plan = cmdPlan(argument, mode, settings.editCommand);
    // Checked before a script is made, so a lacking program leaves no file behind.
    if (missing) {
        *missing = cmdMissingProgram(plan, settings.xtermCommand, std::getenv("PATH"));
        if (!missing->empty()) return 0;
    }
    std::string line;
    // The terminal starts anywhere: its script changes to the directory
    // itself and, when it cannot, says so and removes itself.
    std::string where = dir;
    switch (plan.kind) {
        case CmdPlan::None:
            return 0;
        case CmdPlan::Direct:
            line = plan.line;
            break;
        case CmdPlan::Terminal: {
            std::string script;
            if (!cmdWriteTerminalScript(settings.tmpDir, dir, plan.line, &script)) return 0;
            if (commandFile) *commandFile = script;
            line = cmdTerminalLine(settings.xtermCommand, cmdTerminalTitle(plan.line), script);
            where = "/";
            break;
        }
    }
    // 1 means only that the fork succeeded; a failed chdir or exec shows later as exit code 126 or
    // 127.
    return cmdSpawn(where, line) > 0 ? 1 : 0;
}

}  // namespace vantor
