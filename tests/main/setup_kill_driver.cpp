// Saves a large setup file again and again through the store, for the kill
// test (setup_kill_test.cpp), which kills it at random moments and looks at
// what is left on disk.
//
//   setup_kill_driver print PATH A|B   the exact text a save of A or B leaves
//   setup_kill_driver loop PATH        saves B, A, B, ... until killed; one
//                                      line "saved N" on stdout after each
//   setup_kill_driver limit PATH N     one save of B with files limited to N
//                                      bytes (a full disk in small): exit 0
//                                      when the save failed as it must
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/confstore.h"
#include "main/model/setupfile.h"

using namespace vantor;

namespace {

// Twenty windows and twenty history entries on long paths, and a section of
// another part with a few thousand lines: a few hundred kilobytes, so that
// a save takes long enough to be killed in the middle of it.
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
        std::fprintf(stderr, "usage: setup_kill_driver print|loop|limit PATH [A|B|BYTES]\n");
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
    if (mode == "loop") {
        for (long n = 1;; ++n) {
            if (!save(path, n % 2 ? 'B' : 'A')) return 1;
            std::printf("saved %ld\n", n);
            std::fflush(stdout);
        }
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
