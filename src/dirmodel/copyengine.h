// The copy and remove engines behind the Copy/Move and Remove dialogs.
//
// Neither engine talks to the user: questions, error reports and progress
// go out through callbacks, and one flag word carries the options in and
// the accumulated results out. A callback's answer is a set of flag bits
// that the engine ORs into the word; the abort bit ends the whole run once
// every level has returned.
//
// What the engines promise, whatever fails on the way:
//  - a source is never truncated or written: a destination that is the
//    source itself by any path, or lies inside a copied directory, or that
//    a copied link leads to (or would lead to once in its place), is
//    refused before anything is written;
//  - a pattern that does not compile stops the run before it starts, since
//    it would select every name;
//  - without "Same Rights" a copy never gets more access than its source
//    (its bits less the umask; files lose their execute bits);
//  - copies keep their sources' access and modification times (files,
//    links, and directories once filled), unless cpyKeepTimes is off; a
//    move by copying always keeps them, and removes its sources only after
//    the copies were synced to disk (one sync per batch);
//  - holes of sparse files stay holes;
//  - a file's data is written beside its destination to a file without a
//    name (where the file system has them) or under a temporary name
//    (cpyIsTempName), and takes its name only once data, mode and times
//    are complete: a run killed at any moment leaves at its name nothing or
//    what was there before, never a part. A new destination takes the name
//    only if it is still free; an existing one is replaced by a rename, or
//    kept ("Rename"), the copy taking the first free numbered name beside
//    it; a failed, full or stopped copy removes its file and leaves any old
//    destination as it was. A temporary file a killed run left behind is
//    removed by the next run that writes into the directory (see
//    cpyStaleTempSeconds);
//  - a moved source is removed only after its copy completed; a move
//    renames a directory only when no filter and no per-entry question
//    could have kept part of it, so they apply exactly as in a copy;
//  - nothing is followed while descending: every walk goes by open
//    directory descriptors and *at() calls, links are copied or removed as
//    links.
#pragma once
#include <cstdint>
#include "foundation/chain.h"

namespace vantor {

// ---- copy -----------------------------------------------------------------

constexpr uint32_t copyAsk = 0x0001;          // option "Ask for Copying"
constexpr uint32_t copyRecursive = 0x0002;    // option "Recursive"
constexpr uint32_t copyAbort = 0x0004;        // result: stop the whole run
constexpr uint32_t copyYes = 0x0010;          // answer: copy this entry
constexpr uint32_t copySkip = 0x0020;         // answer: skip this entry
constexpr uint32_t copySameOwner = 0x0040;    // option "Same Owner"
constexpr uint32_t copySameGroup = 0x0080;    // option "Same Group"
constexpr uint32_t copySameRights = 0x0100;   // option "Same Rights"
constexpr uint32_t copyReport = 0x0200;       // result: an error waits for onError
constexpr uint32_t copyWriteFailed = 0x0400;  // result: file data could not be moved
constexpr uint32_t copyOverwrite = 0x0800;    // option "Overwrite Existing", answer "All"
constexpr uint32_t copySkipExisting = 0x1000; // option "Skip Existing"
constexpr uint32_t copyFollowLinks = 0x2000;  // option "Copy Links"
constexpr uint32_t copyFailed = 0x4000;       // result: at least one error
constexpr uint32_t copyMove = 0x8000;         // option "Move"
// answer "Rename": keep the existing entry, the copy takes the first free
// "name (2).ext" beside it (see freename.h); never stored in the word
constexpr uint32_t copyRename = 0x10000;

// Callbacks of a copy run. Entries are lone directory entries named by
// full path; callbacks may read their status (it is usually cached already)
// but must not delete them.
using CopyProgressFn = uint32_t (*)(int64_t done, int64_t total, void* userData);
using CopyPairFn = uint32_t (*)(Udch* source, Udch* destination, void* userData);
using CopyErrorFn = uint32_t (*)(Udch* entry, void* userData);

struct CopyParams {
    // Wildcard filter for listing a directory during descent; every
    // subdirectory passes it. Null or empty means "*".
    const char* listPattern = nullptr;
    // Entries (files and directories) whose base name does not match are
    // not copied; null, empty or "*" means no test.
    const char* includePattern = nullptr;
    // Entries whose base name matches are not copied; null or empty: no test.
    const char* ignorePattern = nullptr;
    CopyProgressFn progress = nullptr;      // answers 0 or copyAbort
    CopyPairFn showFiles = nullptr;         // announces each entry; 0 or copyAbort
    CopyPairFn confirm = nullptr;           // with copyAsk: copyYes, copySkip, copyAbort
    // copyYes, copyOverwrite ("All"), copyRename, copyAbort
    CopyPairFn confirmOverwrite = nullptr;
    // Reports a failure: the entry is the destination for a copy failure and
    // the source for a failed removal of a moved source. errno holds the
    // reason (for refusals that come from no failing call: EINVAL for a
    // destination that is the source itself, lies inside it or is what a
    // copied link leads to, and for a pattern that does not compile (the
    // entry given then is named after the pattern), EISDIR for a
    // directory without copyRecursive or a file over a directory or, with
    // copyFollowLinks, for a link to a directory (never followed), ELOOP
    // for such a link that lies inside the directory it leads to, ENOTSUP for
    // devices, pipes and sockets, ENAMETOOLONG beyond the path limit).
    // Answers 0 (go on) or copyAbort.
    CopyErrorFn onError = nullptr;
    void* userData = nullptr;
    uint32_t flags = 0;
};

// Copies or moves one file or tree to `destination`, the full path the
// source gets (not the directory it goes into). Returns the flag word.
uint32_t RecursiveCopy(Udch* source, Udch* destination, CopyParams* params);
// Copies one entry without descending (a directory is only created or
// merged into). Returns the flag word.
uint32_t CopyFile(Udch* source, Udch* destination, CopyParams* params);
// Removes a moved source entry (a directory must be empty); does nothing
// unless copyMove is set and neither copyReport nor copyAbort is.
uint32_t cpyRemove(Udch* entry, CopyParams* params);

// ---- remove ---------------------------------------------------------------

constexpr uint32_t rmAskEach = 0x0001;    // option "Ask for every file"
constexpr uint32_t rmRecursive = 0x0002;  // option "Recursive Remove (danger)"
constexpr uint32_t rmAbort = 0x0004;      // result: stop the whole run
constexpr uint32_t rmYes = 0x0010;        // answer: remove this file
constexpr uint32_t rmSkip = 0x0020;       // answer: keep this file (never returned)
constexpr uint32_t rmEmptyDirs = 0x0040;  // option "Remove empty Directories"
constexpr uint32_t rmFailed = 0x4000;     // result: at least one error

// Callbacks of a remove run, given full paths. errno holds the reason of a
// reported failure (ENAMETOOLONG beyond the path limit, EPERM for the root
// directory, which is never removed, EINVAL for a remove or keep pattern
// that does not compile: nothing is removed then, and the text given in
// place of a path names the pattern).
using RemovePathFn = uint32_t (*)(const char* path, void* userData);

// Removes `path` (a file, a link, or a directory and, with rmRecursive, its
// contents). `removePattern` selects the files removed ("*", null or empty:
// all), `keepPattern` the files kept (null or empty: none); directories are
// always entered and removed only with rmEmptyDirs. Returns the flags.
uint32_t RecursiveRemove(const char* path, const char* removePattern, const char* keepPattern,
                         RemovePathFn progress, RemovePathFn question, RemovePathFn onError,
                         uint32_t flags, void* userData);

// ---- progress pacing ------------------------------------------------------

// Least time between two progress calls of a run, in milliseconds. Every
// call dispatches the interface's pending events, which costs far more than
// copying a small file; so calls are paced by time, not by block or entry.
// The first progress call of a remove run is always made. Tests set 0 to see
// every call.
extern int cpyProgressIntervalMs;

// ---- settings and temporary files ----------------------------------------------

// Copies keep their sources' access and modification times (true, the
// default; start-up sets it from the resource "copyKeepsTimes"). Off,
// copies get the time they were made, except in a move, which always keeps
// them as mv does.
extern bool cpyKeepTimes;

// True for a name the engine gives a file while writing it:
// ".vantor-copy.<pid>.XXXXXX", six letters or digits at the end.
bool cpyIsTempName(const char* name);

// A run that is about to write into a directory it did not create first
// removes what killed runs left there: names of cpyIsTempName whose process
// is gone, that are plain files of the user's, and whose status has not
// changed for this many seconds (a run on another machine sharing the
// directory has a pid unknown here, but keeps touching its file). Links,
// directories and anything else are never touched. Tests set 0.
extern int cpyStaleTempSeconds;

}  // namespace vantor
