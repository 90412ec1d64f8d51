// Association and icon-extension matching, side by side in one run.
//
//   bench_prog_assoc [--runs N] [NAMES]
//
// The file pane asks the icon-extension list about every file it shows, and
// every activation asks the association list; both must cost next to
// nothing per name. NAMES file names (default 100000; a mix of extensions
// the lists know and do not know) are matched:
//   1. against the built-in icon extensions through assMatch, whose patterns
//      are compiled once, against the same patterns matched by IsRegular
//      (translated and compiled anew for every name);
//   2. the same for the 24 built-in associations.
// Each figure is the best of N runs (default 5); the ratio is the per-call
// cost over the cached one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/wildcard.h"
#include "programs/model/assoc.h"

using namespace vantor;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> makeNames(long n) {
    static const char* const ext[] = {".c", ".txt", ".xpm", ".o", ".tar.gz", "", ".jpg",
                                      ".html", ".bm", ".cpp", ".h", ".mpg", ".log"};
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; i++) {
        unsigned long h = static_cast<unsigned long>(i) * 2654435761ul;
        names.push_back("file" + std::to_string(h % 100000) + ext[h % 13]);
    }
    return names;
}

// Matches every name; the count keeps the work from being optimised away.
long cached(Udch* list, const std::vector<std::string>& names) {
    long hits = 0;
    for (const auto& n : names) hits += assMatch(list, n.c_str()) != nullptr;
    return hits;
}

long perCall(Udch* list, const std::vector<std::string>& names) {
    long hits = 0;
    for (const auto& n : names)
        for (Udch* m = list->next; m; m = m->next)
            if (IsRegular(assListPattern(m), n.c_str())) {
                hits++;
                break;
            }
    return hits;
}

template <class F>
double best(int runs, F f, long* result) {
    double b = 1e300;
    for (int r = 0; r < runs; r++) {
        double t0 = nowMs();
        *result = f();
        b = std::min(b, nowMs() - t0);
    }
    return b;
}

void compare(const char* what, Udch* list, const std::vector<std::string>& names, int runs) {
    long a = 0, b = 0;
    double tc = best(runs, [&] { return cached(list, names); }, &a);
    double tp = best(runs, [&] { return perCall(list, names); }, &b);
    if (a != b) std::fprintf(stderr, "bench_prog_assoc: %s: %ld hits against %ld\n", what, a, b);
    double n = static_cast<double>(names.size());
    std::printf("%-22s %8.1f ns/name (assMatch)  %9.1f ns/name (IsRegular)  ratio %.1f\n", what,
                tc * 1e6 / n, tp * 1e6 / n, tp / tc);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    long count = 100000;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            count = std::max(1L, std::atol(argv[i]));
    }
    assListsInit();
    std::vector<std::string> names = makeNames(count);
    std::printf("%ld names, best of %d runs\n", count, runs);
    compare("icon extensions (7)", iconExtensionList, names, runs);
    compare("associations (24)", assList, names, runs);
    assListsRelease();
    return 0;
}
