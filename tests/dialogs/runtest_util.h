// Scratch trees and recording views for the run controller tests.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/model/copyrun.h"
#include "dialogs/model/removerun.h"

namespace vantor {
namespace runtest {

// Provides the scratch directory, small file helpers, a hand-driven clock and recording views on
// which the run controller tests are built. A test creates files below a TempDir, hands a runner a
// recorder and the function from StepClock::fn(), then compares the recorded calls and the disk
// with what it expects. The recorders answer questions from queues the test fills before the run.
// TempDir deletes its tree with removeTree when it goes out of scope, whatever the test left
// there.
inline void removeTree(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a link to a directory is unlinked below and its target is
    // left alone. A path that does not exist, the empty one included, ends here.
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        // A test may have taken away permissions; without read, write and search rights the
        // directory could not be listed or emptied.
        chmod(path.c_str(), 0700);
        if (DIR* dir = opendir(path.c_str())) {
            // Names are gathered first, so nothing is deleted while the directory is being read
            // and no descriptor stays open during the recursion.
            std::vector<std::string> names;
            while (struct dirent* ent = readdir(dir))
                if (std::strcmp(ent->d_name, ".") && std::strcmp(ent->d_name, ".."))
                    names.push_back(ent->d_name);
            closedir(dir);
            for (const auto& n : names)
                removeTree(path + "/" + n);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array. On failure
        // path_ stays empty, which the fixtures check.
        char buf[] = "/tmp/vantor-runs-XXXXXX";
        if (mkdtemp(buf))
            path_ = buf;
    }
    ~TempDir() { removeTree(path_); }
    std::string at(const std::string& rel) const { return path_ + "/" + rel; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the caller goes on. An existing file is truncated.
    std::ofstream(path, std::ios::binary) << text;
}
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Uses lstat, so a dangling link counts as existing.
inline bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}
inline std::set<std::string> names(const std::string& dir)
{
    std::set<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

// A clock the test steps: every reading advances it by `step` ms.
struct StepClock {
    int64_t now = 1000;
    int64_t step = 0;
    // The function holds a pointer to this clock, which must outlive it; a later change of step
    // takes effect at once. A reading returns the time before the step: with step 60 the first two
    // give 1000 and 1060.
    RunClock fn()
    {
        return [this] {
            int64_t t = now;
            now += step;
            return t;
        };
    }
};

// Records every call and answers from queues (Yes when empty).
struct CopyRecorder : CopyRunView {
    std::vector<std::string> asked, overwriteAsked, errors, shown;
    std::vector<RunAnswer> askAnswers, overwriteAnswers;
    RunAnswer errorAnswer = RunAnswer::Skip;
    // figures and lines grow together, so the same index in both belongs to one call.
    std::vector<RunFigures> figures;
    std::vector<std::string> lines;
    int dispatches = 0;
    bool stopAfterFirstDispatch = false;
    std::function<void()> onAsk;  // runs inside a question (nested events)

    // Takes the oldest answer off the queue. It is static so that RemoveRecorder, which is not
    // derived from this type, can use it as well.
    static RunAnswer next(std::vector<RunAnswer>& q)
    {
        if (q.empty())
            return RunAnswer::Yes;
        RunAnswer a = q.front();
        q.erase(q.begin());
        return a;
    }
    RunAnswer cpyAsk(const std::string& s, const std::string&) override
    {
        asked.push_back(s);
        if (onAsk)
            onAsk();
        return next(askAnswers);
    }
    RunAnswer cpyOverwriteAsk(const std::string& d, const std::string&) override
    {
        overwriteAsked.push_back(d);
        return next(overwriteAnswers);
    }
    RunAnswer cpyError(const std::string& reason, const std::string& path) override
    {
        errors.push_back(reason + " | " + path);
        return errorAnswer;
    }
    void cpyViewFiles(const std::string& s, const std::string&) override { shown.push_back(s); }
    void cpyViewState(int64_t, int64_t, const RunFigures& f, const std::string& line) override
    {
        figures.push_back(f);
        lines.push_back(line);
    }
    bool cpyDispatch() override { return ++dispatches >= 1 && stopAfterFirstDispatch; }
    // Progress reports are not counted: cpyViewState can have been called while this still returns
    // false.
    bool touched() const
    {
        return !asked.empty() || !overwriteAsked.empty() || !errors.empty() || !shown.empty() ||
               dispatches;
    }
};

struct RemoveRecorder : RemoveRunView {
    std::vector<std::string> asked, errors, shown;
    std::vector<RunAnswer> askAnswers;
    RunAnswer errorAnswer = RunAnswer::Skip;
    std::vector<RunFigures> figures;
    int dispatches = 0;
    bool stopAfterFirstDispatch = false;

    RunAnswer remAsk(const std::string& p) override
    {
        asked.push_back(p);
        return CopyRecorder::next(askAnswers);
    }
    // Path and reason arrive in the opposite order to cpyError, and the recorded text keeps that
    // order.
    RunAnswer remError(const std::string& p, const std::string& reason) override
    {
        errors.push_back(p + " | " + reason);
        return errorAnswer;
    }
    void remViewState(const std::string& p, const RunFigures& f, const std::string&) override
    {
        shown.push_back(p);
        figures.push_back(f);
    }
    bool remDispatch() override
    {
        ++dispatches;
        return stopAfterFirstDispatch;
    }
};

}  // namespace runtest
}  // namespace vantor
