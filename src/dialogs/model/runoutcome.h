// What the view hears of the questions it answers, and what a run ends with.
#pragma once
#include <string>

namespace vantor {

// The answers of the run's questions. `Closed` is a question box closed
// through the window manager: the user neither agreed nor chose to go on,
// so it stops the run like Cancel, and nothing is replaced.
enum class RunAnswer {
    Yes,       // "Copy", "Overwrite", "Remove"
    Skip,      // "Continue": keep this one, go on
    All,       // "All": yes to this and every later one of this run
    Cancel,    // stop the whole run
    Closed,
    Rename,    // "Rename": keep the old entry, the new one takes a free name
};

enum class RunEnd {
    Nothing,   // no sources: nothing was started, the dialog stays idle
    Succeeded, // the dialog closes (not "Success": X defines that name)
    Aborted,   // stopped by the user (Stop, Cancel, a closed question)
    Failed,    // refused before starting, or at least one entry failed
};

struct RunOutcome {
    RunEnd end = RunEnd::Nothing;
    // errno of the first failure, 0 when none came with a reason.
    int err = 0;
    // Why: the system's text of `err`, or what was refused and why.
    std::string reason;
    // The text of the closing report; empty after success.
    std::string message;
    // Refused before anything ran (the request itself was wrong): the
    // message is the reason, and the dialog says it in its own box rather
    // than in a closing report.
    bool refused = false;
};

// A refusal by `who` (the run's name for standard error): Failed, refused,
// with the reason as its message.
RunOutcome runRefusal(const char* who, std::string reason, int err);

// How a run that went through its entries ended: Aborted when stopped,
// else Failed when an entry failed (the report names the first failure's
// reason in brackets), else Succeeded. `firstErr` is errno of the first
// failure, 0 when none came with a reason.
RunOutcome runEnded(int firstErr, bool stopped, bool failed, const char* abortedText,
                    const char* failedText);

}  // namespace vantor
