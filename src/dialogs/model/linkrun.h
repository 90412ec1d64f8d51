// The run behind the Link dialog, free of any display: symbolic links to
// the sources, placed as the Copy/Move dialog places copies.
//
// One source and a destination that is not a directory: the link is made
// at that path. A destination that is a directory (or leads to one)
// receives dir/name of each source. Several sources always go into the
// destination directory, which is made when nothing is there.
#pragma once
#include <string>
#include <vector>

#include "dialogs/model/runoutcome.h"

namespace vantor {

struct LinkRequest {
    // One element per source: names with blanks or newlines stay whole.
    std::vector<std::string> sources;
    std::string destination;
    // Relative sources and destination name paths of this directory (the
    // window's); empty: the current directory when the run starts.
    std::string baseDir;
    // The link holds the path from its own directory to the source, by
    // text; otherwise the source's absolute path.
    bool relative = false;
};

// What the dialog implements.
class LinkRunView {
public:
    virtual ~LinkRunView() = default;
    // "OverwriteAsk": Yes, All, Rename, Cancel or Closed.
    virtual RunAnswer lnkOverwriteAsk(const std::string& destination,
                                      const std::string& source) = 0;
    // "LinkError" with the system's text: Skip (Continue) or Cancel/Closed.
    virtual RunAnswer lnkError(const std::string& reason, const std::string& path) = 0;
};

// The path the link to `source` gets: in `destination` when there are
// several sources or the destination is a directory (a link to one counts:
// the user named the place), else `destination` itself.
std::string lnkLinkPath(const std::string& source, const std::string& destination,
                        bool severalSources);

class LinkRunner {
public:
    explicit LinkRunner(LinkRunView& view) : view_(view) {}
    LinkRunner(const LinkRunner&) = delete;
    LinkRunner& operator=(const LinkRunner&) = delete;

    // Makes every link of `request` (nested event dispatching included).
    RunOutcome lnkStart(const LinkRequest& request);
    bool busy() const { return busy_; }
    // The links the last run made, in order (a "Rename" shows its name).
    const std::vector<std::string>& made() const { return made_; }

private:
    static uint32_t onOverwrite(const char* link, const char* source, void* self);
    static uint32_t onError(const char* path, void* self);

    LinkRunView& view_;
    bool busy_ = false;
    int firstErr_ = 0;
    std::vector<std::string> made_;
};

}  // namespace vantor
