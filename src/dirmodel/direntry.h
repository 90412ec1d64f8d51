// Directory entries: one record per name with its lazily read status, kept
// in name-ordered chain lists; file classification by name pattern; the
// recursive walk of the Find and Properties dialogs; the index quicksort of
// the file windows.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <cstdint>
#include <ctime>
#include "foundation/chain.h"
#include "foundation/hooks.h"
#include "foundation/strutil.h"

namespace vantor {

// Display marks of an entry (`DirEntry::flags`).
constexpr uint32_t dirFlagSelected = 0x02;
constexpr uint32_t dirFlagSoft = 0x10;  // drop target under the pointer
constexpr uint32_t dirFlagCopy = 0x20;  // entry a button press landed on

// Option bits of dirReadDir.
constexpr int dirReadDirsOnly = 1;  // keep nothing but directories
constexpr int dirReadDots = 2;      // add "." and ".." first

// Type numbers of dirType, and their characters in permission strings.
constexpr int dirTypeDir = 0;
constexpr int dirTypeFile = 1;      // regular, not executable for us
constexpr int dirTypeExec = 2;      // regular, executable for us
constexpr int dirTypeBlock = 3;
constexpr int dirTypeChar = 4;
constexpr int dirTypeFifo = 5;
constexpr int dirTypeLink = 6;
constexpr int dirTypeOther = 10;    // sockets, unreadable status, ...
extern const char dirTypeChars[];   // "/ *bcflnsd?", indexed by type number

// Slots of the built-in pictures an extended type may name when no
// pattern row matches.
constexpr int dirSlotFolder = 67;
constexpr int dirSlotUnknown = 61;

// Times of the compact status: only whole seconds are kept. The member is
// named like the platform's `st_mtim` so that the C library's `st_mtime`
// macro (st_mtim.tv_sec) reads it; code written for `struct stat` keeps
// working on the cached record.
struct DirTime {
    time_t tv_sec;
};

// The cached status of an entry. A full `struct stat` costs 144 bytes; a
// window of a million entries keeps one per entry, so only the fields the
// system shows or tests are kept. Field names follow `struct stat`.
struct DirStatus {
    dev_t st_dev;
    ino_t st_ino;
    int64_t st_size;
    dev_t st_rdev;
    DirTime st_atim;
    DirTime st_mtim;
    DirTime st_ctim;
    mode_t st_mode;   // 0 when the status could not be read
    uid_t st_uid;
    gid_t st_gid;
    uint32_t st_nlink;
};

// One name. Allocated zero-filled by dirMake; `status` stays null until
// something asks for the status, then points at `cache`.
struct DirEntry {
    char* name;          // owned: bare name (directory reading) or caller's path
    char* path;          // owned or null: full path, set by directory reading
    DirStatus* status;   // null until first needed
    int16_t extType;     // cached extended type, -1 until computed
    // The type the directory itself recorded for the name when it was read
    // (readdir's d_type: DT_DIR, DT_REG, DT_LNK, ...), so that telling a
    // directory needs no status. DT_UNKNOWN where the file system records
    // none, and for lone entries. It sits in what was padding: the record
    // does not grow.
    uint8_t typeHint;
    uint32_t flags;      // dirFlag* marks
    DirStatus cache;     // storage behind `status`
};

// The entry held by a chain node (null for a null node).
inline DirEntry* DirEntryOf(const Udch* node) {
    return node ? static_cast<DirEntry*>(node->item) : nullptr;
}

// ---- entry and list management ------------------------------------------

void* dirMake(const void* name);                       // chain constructor
int dirDest(void* entry);                              // chain destructor; 1
int dirComp(const void* entry, const void* key);       // chain comparator
Udch* dirAdd(Udch* list, const char* name);            // null on duplicate
int dirDelete(Udch* node);                             // whole list or lone entry
int dirReadDir(Udch* list, const char* dir, const char* filter, int options);
// The same reading from a directory already open as `dirFd` (not closed;
// its read position moves). `dir` is the path the entries' `path` fields
// are built from. Walkers that hold the parent open use it so that nothing
// is resolved through a path twice.
int dirReadDirAt(Udch* list, int dirFd, const char* dir, const char* filter, int options);
int dirSelect(Udch* node, int on);
int dirSoftSelect(Udch* node, int on);
int dirCopySelect(Udch* node, int on);

// ---- status accessors (each reads the status on first use) --------------

const DirStatus* dirStat(Udch* node);
// Fills the cache from a status the caller already has (fstatat in a walk),
// so the entry needs no second lookup. A null `st` records a failed read.
void dirSetStatus(Udch* node, const struct stat* st);
// The path the status and link target are read through: `path` when set,
// else `name`.
const char* dirPathName(const Udch* node);
time_t dirModTime(Udch* node);
time_t dirCreateTime(Udch* node);
time_t dirAccessTime(Udch* node);
uid_t dirUserId(Udch* node);
gid_t dirGrpId(Udch* node);
const char* dirUserName(Udch* node);
const char* dirGrpName(Udch* node);
ino_t dirINode(Udch* node);
long dirLinks(Udch* node);
dev_t dirDevice(Udch* node);
dev_t dirRDevice(Udch* node);
int64_t dirSize(Udch* node);
mode_t dirRights(Udch* node);
int dirExists(Udch* node);
// 1 when the entry is a directory itself (a link to one is not): from the
// type recorded at reading when there is one, else from the entry's own
// status, read for it alone when not cached yet.
int dirIsDir(Udch* node);
int dirType(Udch* node);
int dirExtendedType(Udch* node);
int dirGetType(const char* path);

// ---- classification tables ----------------------------------------------

struct DirExtRow {
    const char* pattern;
    int slot;            // slot of the built-in picture table
    const char* image;   // name of the picture's image data
};
constexpr int dirFileExtCount = 90;
constexpr int dirDirExtCount = 19;
extern const DirExtRow dirFileExt[dirFileExtCount];
extern const DirExtRow dirDirExt[dirDirExtCount];

// ---- links, paths and file-system actions -------------------------------

const char* dirRealPath(Udch* node);
int dirTypeOfRealPath(Udch* node);
const char* dirGetName(const char* path, int n);
int dirCreateDir(Udch* node, mode_t mode);
int dirChangeDir(const char* path);
int dirChngOwnerGrp(Udch* node, uid_t user, gid_t group);

// The directory commands run in; "." until the first dirChangeDir.
constexpr size_t kCurrentPathSize = kPathMax + 1;
extern char CurrentPath[kCurrentPathSize];

// What the directory model tells the layers above it. changeDir runs after
// every successful dirChangeDir with the new CurrentPath (the Program
// Starter shows it); null: nobody to tell.
using DirChangeHook = void (*)(const char* path);
struct DirModelHooks {
    DirChangeHook changeDir = nullptr;
};
extern DirModelHooks dirModelHooks;

// Every member, for the start-up check.
inline constexpr HookMember<DirModelHooks> dirModelHookMembers[] = {
    VANTOR_HOOK(DirModelHooks, changeDir),
};
static_assert(hookListComplete(dirModelHookMembers), "dirModelHookMembers lists each member of DirModelHooks once");

// ---- recursive walk -----------------------------------------------------

constexpr uint32_t walkConfirm = 0x001;
constexpr uint32_t walkRecursive = 0x002;
constexpr uint32_t walkStop = 0x004;
constexpr uint32_t walkSkip = 0x010;
constexpr uint32_t walkFailed = 0x020;
constexpr uint32_t walkNoLinks = 0x080;
constexpr uint32_t walkDirsOnly = 0x100;
constexpr uint32_t walkNoDirAction = 0x200;

struct DirWalk;
using DirWalkVisitFn = uint32_t (*)(Udch* entry, Udch* mirror, void* userData);
using DirWalkErrorFn = uint32_t (*)(Udch* mirror, void* userData);
using DirWalkActFn = uint32_t (*)(Udch* entry, Udch* mirror, DirWalk* walk);

struct DirWalk {
    const char* listPattern = nullptr;
    const char* includePattern = nullptr;
    const char* ignorePattern = nullptr;
    DirWalkVisitFn visit = nullptr;
    DirWalkVisitFn confirm = nullptr;
    DirWalkErrorFn onError = nullptr;
    DirWalkActFn act = nullptr;
    void* userData = nullptr;
    uint32_t flags = 0;
};

uint32_t dirRecursive(Udch* entry, Udch* mirror, DirWalk* walk);

// ---- sorting ------------------------------------------------------------

using OTTCompFn = int (*)(long i, long j, void* context);
using OTTSwapFn = void (*)(long i, long j, void* context);
void OTT_qsort(void* context, long l, long r, OTTCompFn compare, OTTSwapFn swap);

}  // namespace vantor
