// The display order of a file window's entries: the sort keys, the
// directories-first and descending flags, and the sort of the window's
// display records by them.
#pragma once
#include "filewin/model/filelayout.h"

namespace vantor {

// sortKey values.
constexpr int kSortName = 1;
constexpr int kSortModTime = 4;
constexpr int kSortCreateTime = 8;
constexpr int kSortAccessTime = 16;
constexpr int kSortUserId = 32;
constexpr int kSortGroupId = 64;
constexpr int kSortUserName = 128;
constexpr int kSortGroupName = 256;
constexpr int kSortINode = 512;
constexpr int kSortLinks = 1024;
constexpr int kSortNone = 2048;
constexpr int kSortSize = 4096;

struct SortSpec {
    int sortKey = kSortName;
    int dirsFirst = 1;
    int descending = 0;
};

// Whether ordering by the key reads the entries' status (every key but the
// name and no order); telling directories for dirsFirst does not.
bool sortNeedsStatus(int key);

// Order of two entries: negative, 0 or positive. Directories first (when
// set) stay in ascending name order whatever the key and direction; equal
// keys fall back to ascending name order. A link to a directory is not a
// directory here.
int fileCompare(Udch* p, Udch* q, const SortSpec& order);

// Sorts positions from..count-1 of `icons` (moving whole records, so a
// record's picture stays with its entry) with the index quicksort.
void fileSort(FileIcon** icons, int count, int from, const SortSpec& order);

}  // namespace vantor
