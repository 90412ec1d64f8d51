// Helpers of the copy and remove engine tests: scratch directories, tree
// snapshots, and callbacks that record what the engines asked and said.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dirmodel/copyengine.h"
#include "dirmodel/direntry.h"
#include "dirmodel/syscalls.h"
#include "foundation/strutil.h"

namespace vantor {
namespace copytest {

// Removes a tree without following links (chmod first, so read-only
// directories made by a test go too).
inline void removeTree(const std::string& path)
{
    // lstat looks at the link itself, so a link to a directory takes the unlink branch and its
    // target is left alone.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0700);
        if (DIR* dir = opendir(path.c_str())) {
            // The names are collected and the directory closed before the recursion starts.
            // Entries are thus not deleted under a running readdir, and a deep tree does not hold
            // one descriptor open for each level.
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

// A scratch directory under `base`, removed with the object.
class TempDir {
public:
    explicit TempDir(const char* base = "/tmp")
    {
        std::string templ = std::string(base) + "/vantor-copy-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own
        // terminating NUL.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back(0);
        // On failure path_ stays empty. That is what ok() reports, and the destructor then has
        // nothing to remove.
        if (mkdtemp(buf.data()))
            path_ = buf.data();
    }
    ~TempDir()
    {
        if (!path_.empty())
            removeTree(path_);
    }
    // Two objects with the same path would each remove the tree, the first one while the other is
    // still in use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

// Creates the file or replaces its contents. The ASSERT macros return from this helper only, so
// after a failure here the calling test still runs on.
inline void writeFile(const std::string& path, const std::string& content, mode_t mode = 0644)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    // The mode given to open is cut by the umask and ignored for a file that exists, so it is set
    // again: 0666 under umask 022 would otherwise end as 0644.
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty one.
// O_NOFOLLOW makes a link in the last component fail too, so a test cannot read through a link by
// mistake.
inline std::string readFile(const std::string& path)
{
    std::string out;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return "<missing>";
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
}

// The parent must exist and the directory must not. As in writeFile, the chmod undoes what the
// umask took away.
inline void makeDir(const std::string& path, mode_t mode = 0755)
{
    ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// The target is stored as text and not looked up, so it may be relative or lead nowhere.
inline void makeLink(const std::string& target, const std::string& path)
{
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

// Uses lstat, so a dangling link exists.
inline bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A missing path gives 0, the same as a file with no permission bits; use exists where the
// difference matters.
inline mode_t modeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

inline ino_t inodeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline std::string linkOf(const std::string& path)
{
    // readlink adds no NUL, so the string is built from the returned length.
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? "<not a link>" : std::string(buf, static_cast<size_t>(n));
}

// What a tree holds, keyed by path relative to its top ("" is the top):
// the type letter, the permission bits, and a file's contents or a link's
// target.
struct Node {
    char type;  // 'd', 'f', 'l', 'p' (pipe), '?'
    mode_t mode;
    std::string data;
    bool operator==(const Node& o) const
    {
        return type == o.type && mode == o.mode && data == o.data;
    }
};
using Snapshot = std::map<std::string, Node>;

// Walks depth first and puts each node into out under its path from top. A path that is not there
// adds nothing, so the snapshot of a missing tree is empty and not an error.
inline void snapshotInto(const std::string& top, const std::string& rel, Snapshot& out)
{
    std::string path = rel.empty() ? top : top + "/" + rel;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    // The '?' stays for kinds not tested below, such as sockets and devices. The mask 07777 keeps
    // setuid, setgid and sticky beside the nine permission bits.
    Node node{'?', static_cast<mode_t>(st.st_mode & 07777), ""};
    if (S_ISDIR(st.st_mode)) {
        node.type = 'd';
        // The directory is entered before it is opened, so one that cannot be read still shows up,
        // without members.
        out[rel] = node;
        std::vector<std::string> names;
        if (DIR* dir = opendir(path.c_str())) {
            while (struct dirent* ent = readdir(dir))
                if (std::strcmp(ent->d_name, ".") && std::strcmp(ent->d_name, ".."))
                    names.push_back(ent->d_name);
            closedir(dir);
        }
        for (const auto& n : names)
            snapshotInto(top, rel.empty() ? n : rel + "/" + n, out);
        return;
    }
    if (S_ISREG(st.st_mode)) {
        node.type = 'f';
        node.data = readFile(path);
    } else if (S_ISLNK(st.st_mode)) {
        node.type = 'l';
        node.data = linkOf(path);
        // The mode bits of a link are not compared, so they are set to 0; tests that write out an
        // expected link use 0 as well.
        node.mode = 0;
    } else if (S_ISFIFO(st.st_mode)) {
        // A pipe is recorded by type and mode and never opened, since opening one for reading
        // would wait for a writer.
        node.type = 'p';
    }
    out[rel] = node;
}

inline Snapshot snapshot(const std::string& top)
{
    Snapshot s;
    snapshotInto(top, "", s);
    return s;
}

// Text for failure messages. It gives the size of the data and not the data, so large or binary
// files stay readable.
inline std::string describe(const Snapshot& s)
{
    std::string out;
    for (const auto& [k, v] : s)
        out += "  [" + k + "] " + v.type + " " + std::to_string(v.data.size()) + "\n";
    return out;
}

// A lone directory entry for a path, deleted with the object.
class Entry {
public:
    // The whole path becomes the name of an entry that belongs to no list.
    explicit Entry(const std::string& path) : node_(dirAdd(nullptr, path.c_str())) {}
    ~Entry() { dirDelete(node_); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // Lets an Entry be passed straight to RecursiveCopy. The pointer is good only while the Entry
    // lives.
    operator Udch*() const { return node_; }

private:
    Udch* node_;
};

inline std::string nameOf(Udch* entry)
{
    return DirEntryOf(entry)->name;
}

// Records every callback of a copy run and answers from scripted queues
// (an empty queue answers with the default).
struct Recorder {
    std::vector<std::string> shown;                       // "src -> dst"
    std::vector<std::string> asked;                       // copy questions
    std::vector<std::string> overwriteAsked;              // "dst"
    std::vector<std::pair<std::string, int>> errors;      // entry, errno
    std::vector<std::pair<int64_t, int64_t>> progress;
    std::deque<uint32_t> confirmAnswers;
    uint32_t confirmDefault = copyYes;
    std::deque<uint32_t> overwriteAnswers;
    uint32_t overwriteDefault = copyYes;
    // Returned for each error alike; there is no queue for this one.
    uint32_t errorAnswer = 0;
    long abortAfterProgress = -1;  // answer copyAbort from this progress call on

    static uint32_t onProgress(int64_t done, int64_t total, void* u)
    {
        auto* r = static_cast<Recorder*>(u);
        r->progress.emplace_back(done, total);
        // The call is counted before the test, so a value of 2 lets two calls pass and answers
        // copyAbort from the third on. 0 aborts at the first call, and a negative value never
        // does.
        if (r->abortAfterProgress >= 0 &&
            static_cast<long>(r->progress.size()) > r->abortAfterProgress)
            return copyAbort;
        return 0;
    }
    static uint32_t onShow(Udch* s, Udch* d, void* u)
    {
        static_cast<Recorder*>(u)->shown.push_back(nameOf(s) + " -> " + nameOf(d));
        return 0;
    }
    static uint32_t onConfirm(Udch* s, Udch* d, void* u)
    {
        auto* r = static_cast<Recorder*>(u);
        r->asked.push_back(nameOf(s) + " -> " + nameOf(d));
        if (r->confirmAnswers.empty())
            return r->confirmDefault;
        // Answers are used up from the front, one for each question. With {copyRename, copyYes}
        // the first conflict is renamed, the second replaced, and later ones get the default.
        uint32_t a = r->confirmAnswers.front();
        r->confirmAnswers.pop_front();
        return a;
    }
    static uint32_t onOverwrite(Udch*, Udch* d, void* u)
    {
        auto* r = static_cast<Recorder*>(u);
        r->overwriteAsked.push_back(nameOf(d));
        if (r->overwriteAnswers.empty())
            return r->overwriteDefault;
        uint32_t a = r->overwriteAnswers.front();
        r->overwriteAnswers.pop_front();
        return a;
    }
    static uint32_t onError(Udch* e, void* u)
    {
        auto* r = static_cast<Recorder*>(u);
        // errno is read inside the callback, so the recorded code is whatever the engine has left
        // there when it calls.
        r->errors.emplace_back(nameOf(e), errno);
        return r->errorAnswer;
    }

    // The parameters point back to this recorder, so it must stay where it is until the run is
    // over. The recorded lists and queues carry over when params is called again for another run.
    CopyParams params(uint32_t flags)
    {
        CopyParams p;
        p.progress = onProgress;
        p.showFiles = onShow;
        p.confirm = onConfirm;
        p.confirmOverwrite = onOverwrite;
        p.onError = onError;
        p.userData = this;
        p.flags = flags;
        return p;
    }
};

// Runs RecursiveCopy on two paths.
inline uint32_t copyTree(const std::string& src, const std::string& dst, CopyParams& p)
{
    // Both entries live until RecursiveCopy has returned, then they are deleted.
    Entry s(src), d(dst);
    return RecursiveCopy(s, d, &p);
}

// Records the callbacks of a remove run.
struct RemoveRecorder {
    std::vector<std::string> visited;
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, int>> errors;
    std::map<std::string, uint32_t> answerFor;  // by base name; others: rmYes
    uint32_t errorAnswer = 0;
    long abortAtVisit = -1;  // answer rmAbort at this visit (counting from 0)

    static uint32_t onVisit(const char* p, void* u)
    {
        auto* r = static_cast<RemoveRecorder*>(u);
        r->visited.push_back(p);
        // The index of this visit is the size less one. The default of -1 matches no index, so no
        // abort is answered.
        return static_cast<long>(r->visited.size()) - 1 == r->abortAtVisit ? rmAbort : 0;
    }
    static uint32_t onAsk(const char* p, void* u)
    {
        auto* r = static_cast<RemoveRecorder*>(u);
        r->asked.push_back(p);
        const char* slash = std::strrchr(p, '/');
        // The part after the last slash is looked up, so "t/sub/c.c" is found under "c.c". Files
        // of the same name in different directories get the same answer.
        auto it = r->answerFor.find(slash ? slash + 1 : p);
        return it == r->answerFor.end() ? rmYes : it->second;
    }
    static uint32_t onError(const char* p, void* u)
    {
        auto* r = static_cast<RemoveRecorder*>(u);
        r->errors.emplace_back(p, errno);
        return r->errorAnswer;
    }
    // The default patterns remove everything and keep nothing. Results of several runs on one
    // recorder add up.
    uint32_t run(const std::string& path, uint32_t flags, const char* removePattern = "*",
                 const char* keepPattern = "")
    {
        return RecursiveRemove(path.c_str(), removePattern, keepPattern, onVisit, onAsk, onError,
                               flags, this);
    }
};

// Counts the open descriptors of the process, to catch leaks on error paths.
inline int openFds()
{
    // The count includes ".", ".." and the descriptor opendir itself uses, so it is of use only in
    // comparison with another call, not as an absolute number.
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++n;
        closedir(dir);
    }
    return n;
}

// Sets a umask for one test and restores the old one.
class UmaskGuard {
public:
    // umask sets the new mask and returns the old one in one call. The mask belongs to the whole
    // process.
    explicit UmaskGuard(mode_t mask) : old_(umask(mask)) {}
    ~UmaskGuard() { umask(old_); }

private:
    mode_t old_;
};

// Every test leaves the fault layer disarmed and progress unpaced.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.ok());
        // Faults armed by a test that ended early would otherwise hit this one.
        sysFaultClear();
        savedInterval_ = cpyProgressIntervalMs;
        cpyProgressIntervalMs = 0;
    }
    void TearDown() override
    {
        sysFaultClear();
        cpyProgressIntervalMs = savedInterval_;
    }
    std::string at(const std::string& rel) const { return tmp / rel; }

    TempDir tmp;
    // A fixed mask makes the modes of created files, and with them the snapshots, independent of
    // the environment the tests are started from.
    UmaskGuard mask_{022};

private:
    int savedInterval_ = 0;
};

}  // namespace copytest
}  // namespace vantor
