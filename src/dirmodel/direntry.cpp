// Directory entries and their lists, the status cache, file types and the
// file-system actions on a single entry.
#include "dirmodel/direntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "dirmodel/dirread.h"
#include "dirmodel/walker.h"
#include "foundation/strutil.h"
#include "foundation/usrgrp.h"

namespace vantor {

const char dirTypeChars[] = "/ *bcflnsd?";
char CurrentPath[kCurrentPathSize] = ".";
DirModelHooks dirModelHooks;

namespace {

// Accessors of a null node answer from an unreadable status.
const DirStatus kNoStatus = {};

void fillStatus(DirStatus* out, const struct stat* st)
{
    if (!st) {
        *out = DirStatus{};
        return;
    }
    out->st_dev = st->st_dev;
    out->st_ino = st->st_ino;
    out->st_size = static_cast<int64_t>(st->st_size);
    out->st_rdev = st->st_rdev;
    out->st_atim.tv_sec = st->st_atim.tv_sec;
    out->st_mtim.tv_sec = st->st_mtim.tv_sec;
    out->st_ctim.tv_sec = st->st_ctim.tv_sec;
    out->st_mode = st->st_mode;
    out->st_uid = st->st_uid;
    out->st_gid = st->st_gid;
    out->st_nlink = static_cast<uint32_t>(st->st_nlink);
}

// Copies `text` into a result buffer of `size` bytes, cutting it if needed.
const char* storeText(char* buf, size_t size, const char* text)
{
    std::snprintf(buf, size, "%s", text ? text : "");
    return buf;
}

}  // namespace

// ---- entry and list management ------------------------------------------

void* dirMake(const void* data)
{
    const char* name = data ? static_cast<const char*>(data) : "?";
    DirEntry* e = new (GCalloc(sizeof(DirEntry))) DirEntry();
    e->name = StrReplace(nullptr, name);
    e->extType = -1;
    return e;
}

int dirDest(void* item)
{
    DirEntry* e = static_cast<DirEntry*>(item);
    if (!e)
        return 1;
    std::free(e->name);
    std::free(e->path);
    std::free(e);
    return 1;
}

int dirComp(const void* item, const void* key)
{
    const DirEntry* e = static_cast<const DirEntry*>(item);
    if (!e || !e->name || !key)
        return 0;
    return std::strcmp(e->name, static_cast<const char*>(key));
}

void dirReportDuplicate(const char* name)
{
    std::fprintf(stderr, "dirAdd: Name [%s] is already existing\n", name);
}

Udch* dirAdd(Udch* list, const char* name)
{
    const char* key = name ? name : "?";
    if (!list)
        return UdchMake(key, dirMake);
    // One pass finds both the place in name order and a member of the same
    // name, which can only stand right at that place.
    Udch* at = list;
    while (at->next && dirComp(at->next->item, key) < 0)
        at = at->next;
    if (at->next && dirComp(at->next->item, key) == 0) {
        dirReportDuplicate(key);
        return nullptr;
    }
    Udch* node = UdchMake(key, dirMake);
    if (node)
        UdchLinkRun(at, &node, 1);
    return node;
}

int dirDelete(Udch* node)
{
    return UdchEmptyAndDel(node, dirDest);
}

namespace {

// Adds "." and ".." the way single additions do: sorted in, refused when
// present.
void addDots(Udch* list, const char* dir)
{
    for (const char* dot : {".", ".."}) {
        Udch* node = dirAdd(list, dot);
        if (!node)
            continue;
        const char* p = UPathAppend(dir, dot);
        DirEntryOf(node)->path = StrReplace(nullptr, p);
        DirEntryOf(node)->typeHint = DT_DIR;
    }
}

// The entry for a name read from a directory: its node, its name and its
// full path in one go, without going through the string helpers' static
// buffers a million times.
// Blocks that are filled at once need no zeroing; running out of memory
// still ends in GMalloc's report.
char* textBlock(size_t size)
{
    void* p = std::malloc(size);
    return static_cast<char*>(p ? p : GMalloc(size));
}

Udch* makeReadEntry(const char* name, size_t nameLen, unsigned char type,
                    const std::string& prefix)
{
    DirEntry* e = new (GCalloc(sizeof(DirEntry))) DirEntry();
    e->extType = -1;
    e->typeHint = type;
    e->name = textBlock(nameLen + 1);
    std::memcpy(e->name, name, nameLen + 1);
    e->path = textBlock(prefix.size() + nameLen + 1);
    std::memcpy(e->path, prefix.data(), prefix.size());
    std::memcpy(e->path + prefix.size(), name, nameLen + 1);
    Udch* node = static_cast<Udch*>(GCalloc(sizeof(Udch)));
    node->item = e;
    return node;
}

// Links the sorted batch into the list. An empty list takes the batch as
// one run; otherwise both ordered sequences are merged in one pass, and a
// name the list already holds is refused as a single addition would be.
int linkBatch(Udch* list, const DirNameBatch& batch, const std::string& prefix)
{
    size_t n = batch.size();
    if (!list->next) {
        std::vector<Udch*> nodes;
        nodes.reserve(n);
        for (size_t i = 0; i < n; ++i)
            nodes.push_back(makeReadEntry(batch.name(i), batch.length(i), batch.type(i), prefix));
        UdchLinkRun(list, nodes.data(), nodes.size());
        return static_cast<int>(n);
    }
    int count = 0;
    Udch* at = list;
    for (size_t i = 0; i < n; ++i) {
        const char* name = batch.name(i);
        while (at->next && dirComp(at->next->item, name) < 0) {
            at = at->next;
            ++count;
        }
        if (at->next && dirComp(at->next->item, name) == 0) {
            dirReportDuplicate(name);
            continue;
        }
        Udch* node = makeReadEntry(name, batch.length(i), batch.type(i), prefix);
        UdchLinkRun(at, &node, 1);
        at = node;
        ++count;
    }
    while (at->next) {
        at = at->next;
        ++count;
    }
    return count;
}

// "dir" + "/" as UPathAppend joins it: trailing slashes of the directory
// dropped, so "/" and "" both give "/".
std::string pathPrefix(const char* dir)
{
    size_t len = dir ? std::strlen(dir) : 0;
    while (len > 0 && dir[len - 1] == '/')
        --len;
    std::string prefix(dir ? dir : "", len);
    prefix += '/';
    return prefix;
}

int readInto(Udch* list, int dirFd, const char* dir, const char* filter, int options)
{
    std::string prefix = pathPrefix(dir);
    DirNameBatch batch;
    dirReadNames(dirFd, filter, (options & dirReadDirsOnly) != 0, batch);
    batch.sort();
    return linkBatch(list, batch, prefix);
}

}  // namespace

int dirReadDirAt(Udch* list, int dirFd, const char* dir, const char* filter, int options)
{
    if (!list)
        return 0;
    if (options & (dirReadDirsOnly | dirReadDots))
        addDots(list, dir);
    return readInto(list, dirFd, dir, filter, options);
}

int dirReadDir(Udch* list, const char* dir, const char* filter, int options)
{
    if (!list)
        return 0;
    if (options & (dirReadDirsOnly | dirReadDots))
        addDots(list, dir);
    Fd fd(dir ? sysOpenAt(AT_FDCWD, dir, O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
    if (!fd.ok())
        return UdchCount(list);
    return readInto(list, fd.get(), dir, filter, options);
}

static int setMark(Udch* node, uint32_t mark, int on)
{
    DirEntry* e = DirEntryOf(node);
    if (!e)
        return 0;
    if (on)
        e->flags |= mark;
    else
        e->flags &= ~mark;
    return 1;
}

int dirSelect(Udch* node, int on) { return setMark(node, dirFlagSelected, on); }
int dirSoftSelect(Udch* node, int on) { return setMark(node, dirFlagSoft, on); }
int dirCopySelect(Udch* node, int on) { return setMark(node, dirFlagCopy, on); }

// ---- status ---------------------------------------------------------------

const char* dirPathName(const Udch* node)
{
    const DirEntry* e = DirEntryOf(node);
    if (!e)
        return nullptr;
    return e->path ? e->path : e->name;
}

void dirSetStatus(Udch* node, const struct stat* st)
{
    DirEntry* e = DirEntryOf(node);
    if (!e)
        return;
    fillStatus(&e->cache, st);
    e->status = &e->cache;
}

const DirStatus* dirStat(Udch* node)
{
    DirEntry* e = DirEntryOf(node);
    if (!e)
        return &kNoStatus;
    if (!e->status) {
        struct stat st;
        const char* p = dirPathName(node);
        dirSetStatus(node, p && lstat(p, &st) == 0 ? &st : nullptr);
    }
    return e->status;
}

time_t dirModTime(Udch* node) { return dirStat(node)->st_mtim.tv_sec; }
time_t dirCreateTime(Udch* node) { return dirStat(node)->st_ctim.tv_sec; }
time_t dirAccessTime(Udch* node) { return dirStat(node)->st_atim.tv_sec; }
uid_t dirUserId(Udch* node) { return dirStat(node)->st_uid; }
gid_t dirGrpId(Udch* node) { return dirStat(node)->st_gid; }
ino_t dirINode(Udch* node) { return dirStat(node)->st_ino; }
long dirLinks(Udch* node) { return static_cast<long>(dirStat(node)->st_nlink); }
dev_t dirDevice(Udch* node) { return dirStat(node)->st_dev; }
dev_t dirRDevice(Udch* node) { return dirStat(node)->st_rdev; }
int64_t dirSize(Udch* node) { return dirStat(node)->st_size; }
mode_t dirRights(Udch* node) { return dirStat(node)->st_mode; }

namespace {

// A name from the user or group table, or the number in angle brackets when
// the table has none. Each caller keeps its own buffer, so a user and a
// group name can be held at the same time.
const char* nameOrNumber(const char* name, unsigned long id, char* buf, size_t size)
{
    if (name)
        return name;
    std::snprintf(buf, size, "<%lu>", id);
    return buf;
}

}  // namespace

const char* dirUserName(Udch* node)
{
    static char buf[32];
    uid_t id = dirUserId(node);
    return nameOrNumber(usrNameById(UserList, id), id, buf, sizeof buf);
}

const char* dirGrpName(Udch* node)
{
    static char buf[32];
    gid_t id = dirGrpId(node);
    return nameOrNumber(grpNameById(GrpList, id), id, buf, sizeof buf);
}

// A successful status read always has file-type bits; a failed one is all
// zeros. (The access time alone would call a file touched at the epoch
// missing.)
int dirExists(Udch* node)
{
    return dirStat(node)->st_mode != 0;
}

static int typeOfStatus(const DirStatus* st)
{
    mode_t m = st->st_mode;
    if (S_ISLNK(m))
        return dirTypeLink;
    if (S_ISDIR(m))
        return dirTypeDir;
    if (S_ISREG(m))
        return C_X(st->st_uid, st->st_gid, m) ? dirTypeExec : dirTypeFile;
    if (S_ISBLK(m))
        return dirTypeBlock;
    if (S_ISCHR(m))
        return dirTypeChar;
    if (S_ISFIFO(m))
        return dirTypeFifo;
    return dirTypeOther;
}

int dirType(Udch* node)
{
    return typeOfStatus(dirStat(node));
}

// Sorting a large directory directories-first asks this of every entry many
// times: the type recorded at reading answers without a status.
int dirIsDir(Udch* node)
{
    const DirEntry* e = DirEntryOf(node);
    if (!e)
        return 0;
    if (e->typeHint != DT_UNKNOWN)
        return e->typeHint == DT_DIR;
    return S_ISDIR(dirStat(node)->st_mode) ? 1 : 0;
}

// The type of a path as a lone entry would give it, without building one.
static int typeOfPath(const char* path)
{
    struct stat st;
    DirStatus ds;
    fillStatus(&ds, path && lstat(path, &st) == 0 ? &st : nullptr);
    return typeOfStatus(&ds);
}

int dirGetType(const char* path)
{
    return typeOfPath(path);
}

// ---- links and paths ------------------------------------------------------

namespace {

// The link's contents, read through the path the entry's status comes
// from; false when it cannot be read or is longer than a path may be.
bool readLinkTarget(Udch* node, std::string& target)
{
    const char* p = dirPathName(node);
    if (!p)
        return false;
    char buf[kPathMax + 2];
    ssize_t n = readlink(p, buf, sizeof buf);
    if (n < 0 || static_cast<size_t>(n) > kPathMax)
        return false;
    target.assign(buf, static_cast<size_t>(n));
    return true;
}

}  // namespace

const char* dirRealPath(Udch* node)
{
    static char buf[kPathMax + 1];
    DirEntry* e = DirEntryOf(node);
    if (!e)
        return storeText(buf, sizeof buf, "");
    std::string target;
    if (dirType(node) == dirTypeLink && readLinkTarget(node, target))
        return storeText(buf, sizeof buf, target.c_str());
    return storeText(buf, sizeof buf, e->name);
}

// A relative target is relative to the link's own directory, not to the
// process's current directory.
int dirTypeOfRealPath(Udch* node)
{
    if (dirType(node) != dirTypeLink)
        return dirType(node);
    std::string target;
    if (!readLinkTarget(node, target))
        return dirTypeOther;
    if (target[0] != '/') {
        const char* link = dirPathName(node);
        const char* slash = std::strrchr(link, '/');
        if (slash)
            target.insert(0, link, static_cast<size_t>(slash - link) + 1);
    }
    return typeOfPath(target.c_str());
}

const char* dirGetName(const char* path, int n)
{
    static char buf[kPathMax + 1];
    if (!path || n < 0)
        return nullptr;
    const char* s = path;
    int index = 0;
    if (*s == '/') {
        if (n == 0)
            return storeText(buf, sizeof buf, "/");
        index = 1;
    }
    while (true) {
        while (*s == '/')
            ++s;
        if (!*s)
            return nullptr;
        const char* end = std::strchr(s, '/');
        size_t len = end ? static_cast<size_t>(end - s) : std::strlen(s);
        if (index == n) {
            if (len > kPathMax)
                len = kPathMax;
            std::memcpy(buf, s, len);
            buf[len] = '\0';
            return buf;
        }
        ++index;
        s += len;
    }
}

// ---- file-system actions --------------------------------------------------

int dirCreateDir(Udch* node, mode_t mode)
{
    if (!node)
        return -1;
    if (dirType(node) == dirTypeDir)
        return 0;
    return mkdir(dirPathName(node), mode);
}

int dirChangeDir(const char* path)
{
    if (!path)
        return 0;
    if (std::strlen(path) >= kCurrentPathSize) {
        errno = ENAMETOOLONG;
        return 0;
    }
    if (chdir(path) != 0)
        return 0;
    std::snprintf(CurrentPath, sizeof CurrentPath, "%s", path);
    if (dirModelHooks.changeDir)
        dirModelHooks.changeDir(CurrentPath);
    return 1;
}

// Never through a symbolic link: an owner change meant for a link (or met
// inside a tree) must not reach whatever the link points to.
int dirChngOwnerGrp(Udch* node, uid_t user, gid_t group)
{
    const char* p = dirPathName(node);
    if (!p)
        return 0;
    return lchown(p, user, group) == 0 ? 1 : 0;
}

}  // namespace vantor
