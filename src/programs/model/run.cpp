#include "programs/model/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "programs/model/cmdline.h"
#include "programs/model/spawn.h"

namespace vantor {

namespace {

// The directory as the process sees it now, for a command that starts
// somewhere else: "." and other relative names mean the process's
// directory, not the one the terminal happens to start in. "" when the
// process's directory cannot be told.
std::string absoluteDir(const std::string& dir) {
    if (!dir.empty() && dir[0] == '/') return dir;
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
    std::string cwd = buf.data();
    if (dir.empty() || dir == ".") return cwd;
    return cwd.back() == '/' ? cwd + dir : cwd + "/" + dir;
}

}  // namespace

int cmdRun(const std::string& dir, const std::string& argument, int mode,
           const CmdSettings& settings, std::string* commandFile, std::string* missing) {
    CmdPlan plan = cmdPlan(argument, mode, settings.editCommand);
    if (missing) {
        *missing = cmdMissingProgram(plan, settings.xtermCommand, std::getenv("PATH"), dir);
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
            const std::string there = absoluteDir(dir);
            if (there.empty()) return 0;
            std::string script;
            if (!cmdWriteTerminalScript(settings.tmpDir, there, plan.line, &script)) return 0;
            if (commandFile) *commandFile = script;
            line = cmdTerminalLine(settings.xtermCommand, cmdTerminalTitle(plan.line), script);
            where = "/";
            break;
        }
    }
    return cmdSpawn(where, line) > 0 ? 1 : 0;
}

}  // namespace vantor
