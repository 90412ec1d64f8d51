// The run behind the Remove dialog, free of any display, in the shape of
// the copy run: the dialog answers, draws and dispatches; the run keeps a
// copy of everything it was started with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/model/runoutcome.h"
#include "dialogs/model/runprogress.h"
#include "dirmodel/copyengine.h"
#include "dirmodel/trash.h"

namespace vantor {

struct RemoveRequest {
    // One element per path: names with blanks or newlines stay whole.
    std::vector<std::string> sources;
    // Relative paths name paths of this directory; empty: the current one.
    std::string baseDir;
    std::string removePattern = "*";  // "Remove Filter"
    std::string keepPattern;          // "Don't Remove Filter"
    uint32_t flags = rmEmptyDirs;     // rmAskEach, rmEmptyDirs, rmRecursive
    bool countFirst = true;
    // "Move to Trash": every listed entry that passes the filters (and the
    // question) is moved whole into the trash of its file system instead.
    bool toTrash = false;
    TrashPlaces trashPlaces = trashDefaultPlaces();
};

class RemoveRunView {
public:
    virtual ~RemoveRunView() = default;
    // "RemoveAsk" (with "Ask for every file"): Yes, Skip, Cancel or Closed.
    virtual RunAnswer remAsk(const std::string& path) = 0;
    // "RemoveError": Skip (Continue) or Cancel/Closed. The reason is given
    // for the view's log; the box itself shows only the path.
    virtual RunAnswer remError(const std::string& path, const std::string& reason) = 0;
    // A move to the trash that failed: Skip goes on, anything else stops.
    // `message` says why (no trash on that volume, a full disk ...) and
    // that nothing was moved.
    virtual RunAnswer remTrashError(const std::string& path, const std::string& message)
    {
        return remError(path, message);
    }
    // Shows the path being worked on and the line under it; called only
    // when the pacer lets the view dispatch.
    virtual void remViewState(const std::string& path, const RunFigures& figures,
                              const std::string& line) = 0;
    // Dispatches pending events; true when the user confirmed Stop.
    virtual bool remDispatch() = 0;
};

class RemoveRunner {
public:
    explicit RemoveRunner(RemoveRunView& view, RunClock clock = runMonotonicClock());
    RemoveRunner(const RemoveRunner&) = delete;
    RemoveRunner& operator=(const RemoveRunner&) = delete;

    RunOutcome remStart(const RemoveRequest& request);
    bool busy() const { return busy_; }
    const RemoveRequest& running() const { return run_; }

private:
    uint32_t removeAll(uint32_t flags, bool& stoppedCounting);
    uint32_t trashAll(uint32_t flags);
    static uint32_t onProgress(const char* path, void* self);
    static uint32_t onQuestion(const char* path, void* self);
    static uint32_t onError(const char* path, void* self);

    RemoveRunView& view_;
    RunClock clock_;
    RunPacer pacer_;
    RunMeter meter_;
    RemoveRequest run_;
    bool busy_ = false;
    int firstErr_ = 0;
};

}  // namespace vantor
