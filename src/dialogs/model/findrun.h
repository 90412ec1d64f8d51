// The search behind the Find dialog, free of any display: a walk of a
// directory (and, when recursive, everything below it) that collects the
// paths whose names match, hands them to its view in batches, and lets the
// view serve its events and ask to stop while it goes.
//
// The walk goes by directory descriptors and never follows a link: a
// directory below the start is opened relative to its parent with
// O_NOFOLLOW, so a link met in the tree is listed like a file but never
// entered, and a directory swapped for a link mid-run is not entered
// either. Types come from the directory entries; a status is read only
// where the file system records no type and the walk must know whether a
// name is a directory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/model/runprogress.h"

namespace vantor {

struct FindRequest {
    std::string directory;            // "Search in"
    std::string findPattern = "*";    // "Find": names listed; empty lists every name
    std::string skipPattern;          // "Skip/Ignore": names never listed
    std::string filterPattern = "*";  // "Directory filter": files looked at below the start
    bool recursive = true;
};

enum class FindEnd {
    Done,
    Stopped,       // the view asked to stop; what was found so far was delivered
    NoDirectory,   // "Search in" is not a directory (a link to one is not either)
    BadPattern,    // "Find" or "Skip/Ignore" is not a valid wildcard
};

struct FindOutcome {
    FindEnd end = FindEnd::Done;
    size_t hits = 0;         // paths delivered
    size_t directories = 0;  // directories listed
    std::string badPattern;  // with BadPattern: the pattern refused
};

class FindRunView {
public:
    virtual ~FindRunView() = default;
    // The search passed its checks and starts: the last search's hits go.
    // Not called for a search refused before it began.
    virtual void fndBegin() = 0;
    // A batch of matching full paths, in walk order (every batch follows
    // the previous one). Never empty.
    virtual void fndAddHits(const std::vector<std::string>& paths) = 0;
    // "Searching in" the directory `dir`; null at the end of the search.
    virtual void fndViewState(const std::string* dir) = 0;
    // Serves the display's pending events; true when the user confirmed Stop.
    virtual bool fndDispatch() = 0;
};

class FindRunner {
public:
    // The view is served at most every `intervalMs` of `clock`: a tree of
    // thousands of small directories is not thousands of redraws, and a
    // directory of a hundred thousand names is not one long freeze either.
    explicit FindRunner(FindRunView& view, RunClock clock = runMonotonicClock(),
                        int64_t intervalMs = 50);
    FindRunner(const FindRunner&) = delete;
    FindRunner& operator=(const FindRunner&) = delete;

    // One search. The start directory itself is listed first when its name
    // matches (recursive only); in the directories below it only the files
    // that pass "Directory filter" are looked at, while every directory is
    // entered. Without `recursive`, every member of the start directory is
    // looked at and none is entered.
    FindOutcome fndStart(const FindRequest& request);
    bool busy() const { return busy_; }

private:
    struct Walk;
    FindRunView& view_;
    RunPacer pacer_;
    bool busy_ = false;
};

}  // namespace vantor
