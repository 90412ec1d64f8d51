// Owned strings, path helpers, file tests and the field reader.
#pragma once
#include <limits.h>
#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor {

// Longest path the system handles (bytes, without the terminating NUL):
// whatever the kernel itself accepts, so no path that works in a shell is
// refused here.
constexpr size_t kPathMax = PATH_MAX - 1;

// Effective ids of the process; start-up sets them, the permission tests
// compare against them.
extern uid_t UserId;
extern gid_t GroupId;

// Owned strings: null or a heap copy (GMalloc) released with free().
char* StrReplace(char* old, const char* text);
char* StrAppend(char* str, const char* text);
int StringBegins(const char* text, const char* prefix);
int StringFindNStr(const char* text, const char* pattern, size_t textLen, size_t patLen);
int StringFindStr(const char* text, const char* pattern);
int StrChrIndex(const char* text, int c);
int StrShellSpecialCnt(const char* text);

// Path helpers return a buffer of their own, overwritten by the next call,
// or null when the result would be longer than kPathMax.
const char* UPathAppend(const char* dir, const char* name);
const char* UDirName(const char* path);
const char* dirname(const char* path);
const char* basename(const char* path);
const char* FileGetWithPath(const char* dirList, const char* name);

// File tests use lstat: a link is tested as a link.
int UFileExists(const char* path);
int UFileIsDir(const char* path);
int UFileIsFile(const char* path);
int UFileCanRead(const char* path);
int C_R(uid_t owner, gid_t group, mode_t mode);
int C_X(uid_t owner, gid_t group, mode_t mode);
int64_t UFileSize(const char* path);
constexpr int kSizeCountRecursive = 1;
int64_t UFileSizeCount(const char* path, long* files, long* dirs, int flags);
int UCreateDir(const char* path, mode_t mode);
mode_t UGetUmask(int forFiles);

// Field `index` of a `sep`-separated line with backslash escapes. The
// bounded form cuts a field longer than destSize-1 bytes at that size.
int Ureadarg(const char* line, char* dest, size_t destSize, int index, char sep);
int Ureadarg(const char* line, std::string& dest, int index, char sep);

}  // namespace vantor
