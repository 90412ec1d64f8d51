// What the Properties dialog does, free of any display: the listed files'
// permission bits, owners and groups merged for showing, the size summary
// of their trees counted a slice at a time, and the change of permission
// bits, owner and group over the listed paths and the trees below them.
//
// Inside a tree nothing is ever followed through a symbolic link: each
// directory is opened by descriptor relative to its parent, without
// following a link and only when it is still the directory its status
// described; entries are changed relative to their directory's descriptor
// with the no-follow calls, so a link met on the way has its own owner
// changed and no permission bits (a link has none of its own). Only a path
// the user listed acts on what it points to.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/model/runoutcome.h"
#include "dialogs/model/runprogress.h"
#include "foundation/chain.h"

namespace vantor {

// The options beside the walk flags of direntry.h (walkRecursive, ...).
constexpr uint32_t propChangeRights = 0x1000;
constexpr uint32_t propChangeOwner = 0x2000;
constexpr uint32_t propChangeGroup = 0x4000;

// The "Files" text split back into paths: pieces between blanks, where a
// blank, quote or backslash inside single or double quotes or after a
// backslash belongs to the path, and $'...' holds control characters as
// \n, \t, \xHH (the forms dlgListText shows names in).
std::vector<std::string> propSplitFiles(const std::string& text);

// Relative paths name entries of `baseDir` (the opener's directory).
std::string propAbsolute(const std::string& baseDir, const std::string& path);

// The listed files merged for showing: every bit set in any of them is in
// `setMask`, every bit in which they differ in `keepMask`; owner and group
// names once each, blank-separated, in the order met. A listed link shows
// what it points to (that is what a change acts on). Files that cannot be
// read are left out and counted.
struct PropMerged {
    uint16_t setMask = 0;
    uint16_t keepMask = 0;
    std::string owners;
    std::string groups;
    int unreadable = 0;
};
PropMerged propMergeFiles(const std::vector<std::string>& paths, Udch* users, Udch* groups);

// What a change does to every entry it reaches: the permission bits it
// gives and the ones it takes away; each entry keeps all others as it has
// them, so a bit the user left alone never spreads from the listed files
// to the entries below them.
struct PropBits {
    uint16_t set = 0;
    uint16_t clear = 0;
};

// The change the user made to the permission boxes: `shownSet`/`shownKeep`
// as the boxes were filled (propMergeFiles), `boxSet`/`boxKeep` as they are
// at Start. A bit whose "Skip" is on is left alone; one whose box was
// ticked on or off is set or cleared; one whose "Skip" the user cleared
// (the listed files differed in it) is set or cleared as its box says.
PropBits propChangedBits(uint16_t shownSet, uint16_t shownKeep, uint16_t boxSet,
                         uint16_t boxKeep);

// The mode a change gives an entry whose mode is `current`: the bits of
// `change.set` on, those of `change.clear` off, the other permission bits
// and the set-user-id, set-group-id and sticky bits as they were (the
// dialog has no boxes for these three).
mode_t propNewMode(mode_t current, PropBits change);

// ---- the size summary -------------------------------------------------------

struct PropSizes {
    int64_t dirs = 0;
    int64_t files = 0;
    int64_t links = 0;
    int64_t bytes = 0;
};
// "Directories: %3i, Files: %4i, Links: %3i, Size: %6.3f kBytes"
// (decimal kilobytes).
std::string propSizeText(const PropSizes& s);

// Counts the directories, files, links and bytes of the listed paths and
// everything below them, a slice of entries at a time so that the window
// stays alive between slices and a stop takes effect at once. Links are
// counted, never followed; only non-directories are asked for their status
// (for their size), directories by the type their parent records.
class PropSizeCount {
public:
    PropSizeCount();
    ~PropSizeCount();
    PropSizeCount(const PropSizeCount&) = delete;
    PropSizeCount& operator=(const PropSizeCount&) = delete;

    // Starts anew on `paths` (absolute, or relative to `baseDir`); false
    // when there is nothing to count.
    bool start(const std::vector<std::string>& paths, const std::string& baseDir);
    // Counts at most `budget` entries; true when the count is finished.
    bool step(size_t budget);
    // Ends the count with the figures reached so far.
    void stop();
    bool running() const;
    const PropSizes& sizes() const { return sizes_; }
    // The directory the count is in (for "Size of %s").
    const std::string& currentDir() const { return currentDir_; }

private:
    struct Frame;
    void countTop(const std::string& path);
    std::vector<std::string> paths_;
    size_t nextPath_ = 0;
    std::vector<std::unique_ptr<Frame>> stack_;
    PropSizes sizes_;
    std::string currentDir_;
    bool running_ = false;
};

// ---- the change -------------------------------------------------------------

struct PropRequest {
    // One element per path: names with blanks or newlines stay whole.
    std::vector<std::string> paths;
    std::string baseDir;
    PropBits rights;  // with propChangeRights
    long uid = -1;  // -1: the owner stays
    long gid = -1;  // -1: the group stays
    // propChange*, walkRecursive, walkConfirm, walkNoLinks, walkDirsOnly,
    // walkNoDirAction.
    uint32_t flags = propChangeRights;
    std::string dirFilter;       // "Directory Filter": which directories are entered
    std::string enclose = "*";   // "Enclose": the non-directories changed
    std::string ignore;          // "Ignore": the non-directories left alone
};

class PropRunView {
public:
    virtual ~PropRunView() = default;
    // "PropAsk": Yes (change it), Skip (leave it and what is below),
    // Cancel or Closed.
    virtual RunAnswer propAsk(const std::string& path) = 0;
    // "PropError": Skip (go on) or Cancel/Closed.
    virtual RunAnswer propError(const std::string& path, const std::string& reason) = 0;
    // Shows the path being worked on; called only when the pacer lets the
    // view dispatch.
    virtual void propViewFile(const std::string& path) = 0;
    // Dispatches pending events; true when the user asked to stop.
    virtual bool propDispatch() = 0;
};

// What a run did, for the tests and the benchmark.
struct PropTally {
    int64_t visited = 0;
    int64_t changed = 0;  // entries a call was made on
    int64_t failed = 0;
};

class PropRunner {
public:
    explicit PropRunner(PropRunView& view, RunClock clock = runMonotonicClock());
    PropRunner(const PropRunner&) = delete;
    PropRunner& operator=(const PropRunner&) = delete;

    // Ends Succeeded also when every error was answered with Continue;
    // Aborted by Stop, Cancel or a closed box; Failed when refused (a
    // pattern that does not compile).
    RunOutcome propStart(const PropRequest& request);
    bool busy() const { return busy_; }
    const PropTally& tally() const { return tally_; }

private:
    struct Walk;
    PropRunView& view_;
    RunPacer pacer_;
    PropRequest run_;
    PropTally tally_;
    bool busy_ = false;
};

}  // namespace vantor
