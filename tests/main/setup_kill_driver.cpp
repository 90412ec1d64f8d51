// Saves a large setup file through the store, for the kill test
// (setup_kill_test.cpp), which kills it at chosen points of the save and
// looks at what is left on disk.
//
//   setup_kill_driver print PATH A|B    the exact text a save of A or B leaves
//   setup_kill_driver stopat PATH N     one save of B that stops itself
//                                       (SIGSTOP) at its point N, after a line
//                                       "point N WHAT BYTES" on stdout; exit 0
//                                       when the save has fewer points
//   setup_kill_driver limit PATH N      one save of B with files limited to N
//                                       bytes (a full disk in small): exit 0
//                                       when the save failed as it must
//
// The points are the calls the store makes to save: each write of at most
// kChunk bytes (the driver's own write splits the store's into such pieces,
// as the kernel may), each fsync, and the rename before and after it. The
// driver's definitions of write, fsync and renameat stand in for the C
// library's in this program only; they pass every call on unchanged unless
// a point to stop at was given.
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/confstore.h"
#include "main/model/setupfile.h"

using namespace vantor;

namespace {

constexpr size_t kChunk = 8192;
long stopAt = -1;  // the point to stop at; -1 for none
long passed = 0;   // points passed so far
long written = 0;  // bytes written by the save so far

void reach(const char* what) {
    if (stopAt < 0 || passed++ != stopAt) return;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "point %ld %s %ld\n", stopAt, what, written);
    if (syscall(SYS_write, 1, line, static_cast<size_t>(n)) != n) _exit(3);
    raise(SIGSTOP);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
    if (stopAt < 0) return syscall(SYS_write, fd, buf, count);
    reach("write");
    const ssize_t put = syscall(SYS_write, fd, buf, std::min(count, kChunk));
    if (put > 0) written += put;
    return put;
}

extern "C" int fsync(int fd) {
    reach("fsync");
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int renameat(int oldDir, const char* oldName, int newDir, const char* newName) noexcept {
    reach("rename");
    const int r = static_cast<int>(syscall(SYS_renameat2, oldDir, oldName, newDir, newName, 0));
    reach("renamed");
    return r;
}

namespace {

// Twenty windows and twenty history entries on long paths, and a section of
// another part with a few thousand lines: a few hundred kilobytes, so that
// a save writes many pieces to be killed between.
SetupRecords records(char which) {
    SetupRecords r;
    for (int i = 0; i < 20; ++i) {
        SetupWindow w;
        w.kind = i == 7 ? SetupWindow::kStarter : SetupWindow::kFileWindow;
        w.index = i;
        w.x = 10 * i + (which == 'B');
        w.y = 20 * i;
        w.width = 500 + i;
        w.height = 400 + i;
        w.viewMode = 1 + i % 3;
        w.layoutStyle = 1 + (i + (which == 'B')) % 3;
        w.state = 1;
        w.hasPath = true;
        w.path = "/home/user/" + std::string(1, which) + "/dir:" + std::to_string(i) + "/" + std::string(200, 'p');
        r.windows.push_back(w);
    }
    for (int i = 0; i < 20; ++i)
        r.history.push_back("/history/" + std::string(1, which) + "/#" + std::to_string(i) + std::string(150, 'h'));
    return r;
}

char bulkWhich = 'A';

int saveBulk(ConfStore* s) {
    confDelSect(s, "Bulk");
    for (int i = 0; i < 1500; ++i) {
        std::string key = "*.x" + std::to_string(i);
        std::string value = std::string(1, bulkWhich) + " command for " + key + std::string(40, 'c');
        const char* f[] = {key.c_str(), value.c_str()};
        confAppend(s, ':', "Bulk", 2, f);
    }
    return 1;
}

void fill(ConfStore* s, char which) {
    bulkWhich = which;
    setupWrite(s, records(which));
    setupSaveSections(s);
}

int save(const char* path, char which) {
    ConfStore* s = confOpen(path, RessTitle);
    if (!s) {
        std::fprintf(stderr, "setup_kill_driver: cannot open %s\n", path);
        return 0;
    }
    fill(s, which);
    return confClose(s);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: setup_kill_driver print|stopat|limit PATH [A|B|POINT|BYTES]\n");
        return 2;
    }
    setupAddSection({"Bulk", saveBulk, nullptr});
    const std::string mode = argv[1];
    const char* path = argv[2];
    if (mode == "print" && argc == 4) {
        ConfStore* s = setupFreshStore(path);
        fill(s, argv[3][0]);
        std::fwrite(s->data.data(), 1, s->data.size(), stdout);
        s->modified = false;
        confClose(s);
        return 0;
    }
    if (mode == "stopat" && argc == 4) {
        stopAt = std::atol(argv[3]);
        if (stopAt < 0) return 2;
        return save(path, 'B') ? 0 : 1;
    }
    if (mode == "limit" && argc == 4) {
        // Writing past the limit fails with EFBIG (the signal ignored), as a
        // full disk fails with ENOSPC: in the middle of the file.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim;
        lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(std::atol(argv[3]));
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) {
            std::perror("setrlimit");
            return 2;
        }
        return save(path, 'B') ? 1 : 0;
    }
    std::fprintf(stderr, "setup_kill_driver: unknown mode %s\n", mode.c_str());
    return 2;
}
