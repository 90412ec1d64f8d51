// The run behind the Copy/Move dialog, free of any display: the dialog is a
// view over it that answers questions, draws and dispatches its events.
//
// Everything the run uses is copied when it starts, so editing the
// dialog's fields or options while it runs (its events are dispatched
// during the run) changes only the next run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/model/runoutcome.h"
#include "dialogs/model/runprogress.h"
#include "dirmodel/copyengine.h"

namespace vantor {

// What the dialog holds: the stored options and the texts of its fields.
struct CopyRequest {
    // One element per source: names with blanks or newlines stay whole.
    std::vector<std::string> sources;
    std::string destination;
    // Relative sources and destination name paths of this directory (the
    // window's); empty: the current directory when the run starts.
    std::string baseDir;
    std::string copyPattern = "*";  // "Copy"
    std::string skipPattern;        // "Don't Copy"
    std::string listPattern;        // "Filter"
    uint32_t flags = copyRecursive | copySameRights;
    // Count entries and bytes first, for a line with totals and time left.
    bool countFirst = true;
};

// What the dialog implements.
class CopyRunView {
public:
    virtual ~CopyRunView() = default;
    // "CopyAsk" (with "Ask for Copying"): Yes, Skip, Cancel or Closed.
    virtual RunAnswer cpyAsk(const std::string& source, const std::string& destination) = 0;
    // "OverwriteAsk": Yes, All, Rename, Cancel or Closed.
    virtual RunAnswer cpyOverwriteAsk(const std::string& destination,
                                      const std::string& source) = 0;
    // "CopyError" with the system's text: Skip (Continue) or Cancel/Closed.
    virtual RunAnswer cpyError(const std::string& reason, const std::string& path) = 0;
    // The entry about to be copied ("Copy %s", "To %s"); no dispatching.
    virtual void cpyViewFiles(const std::string& source, const std::string& destination) = 0;
    // Redraws the bar (`done` of `total` of the current entry) and the line
    // under it; called only when the pacer lets the view dispatch.
    virtual void cpyViewState(int64_t done, int64_t total, const RunFigures& figures,
                              const std::string& line) = 0;
    // Dispatches pending events; true when the user confirmed Stop.
    virtual bool cpyDispatch() = 0;
};

// The full path a source gets: with several sources, or a source that is
// not a directory given an existing directory, the destination is the
// directory it goes into; otherwise it is the source's new path.
std::string cpyTargetPath(const std::string& source, const std::string& destination,
                          bool severalSources);
// `path` made absolute against `baseDir` (the current directory when empty).
std::string cpyAbsolute(const std::string& path, const std::string& baseDir);
// Every non-empty path of the list made absolute against `baseDir`; empty
// elements are dropped (they name nothing), the order is kept.
void cpyAbsoluteList(std::vector<std::string>& paths, const std::string& baseDir);

class CopyRunner {
public:
    explicit CopyRunner(CopyRunView& view, RunClock clock = runMonotonicClock());
    CopyRunner(const CopyRunner&) = delete;
    CopyRunner& operator=(const CopyRunner&) = delete;

    // Runs `request` to its end (nested event dispatching included).
    RunOutcome cpyStart(const CopyRequest& request);
    bool busy() const { return busy_; }
    // The request of the run under way (or the last one), as started.
    const CopyRequest& running() const { return run_; }
    // The flag word of the run: its options and the results ORed in.
    uint32_t runFlags() const { return params_.flags; }

private:
    static uint32_t onProgress(int64_t done, int64_t total, void* self);
    static uint32_t onShowFiles(Udch* source, Udch* destination, void* self);
    static uint32_t onConfirm(Udch* source, Udch* destination, void* self);
    static uint32_t onOverwrite(Udch* source, Udch* destination, void* self);
    static uint32_t onError(Udch* entry, void* self);
    RunOutcome refuse(std::string reason, int err);
    void noteFailure(int err);
    void finishEntry();

    CopyRunView& view_;
    RunClock clock_;
    RunPacer pacer_;
    RunMeter meter_;
    CopyRequest run_;
    CopyParams params_;
    bool busy_ = false;
    int firstErr_ = 0;
    int64_t entrySize_ = 0;  // bytes of the regular file being copied
    int64_t entryDone_ = 0;
};

}  // namespace vantor
