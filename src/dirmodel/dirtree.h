// The directory tree of a file window: directories seen so far, grown on
// demand and pruned when directories vanish.
#pragma once
#include <cstdint>
#include "foundation/chain.h"

namespace vantor {

constexpr uint32_t treeSelected = 0x001;
constexpr uint32_t treeLast = 0x002;     // last subdirectory when read; never cleared
constexpr uint32_t treeHasSub = 0x020;   // valid when treeSubKnown is set
constexpr uint32_t treeSubKnown = 0x040;
constexpr uint32_t treeSoft = 0x080;
constexpr uint32_t treeCopy = 0x100;

// Read option of dirTreeRead/dirTreeBuild: descend into every subdirectory.
constexpr int treeRecursive = 0x10;

struct DirTreeNode {
    char* name;       // owned: path component, "/" for the root
    char* path;       // owned: full path
    int16_t level;    // 0 in the window's top list
    uint32_t flags;
    Udch* subtree;    // head of the subdirectories read so far, or null
    Udch* parent;     // node whose subtree holds this one, or null
};

inline DirTreeNode* DirTreeNodeOf(const Udch* node) {
    return node ? static_cast<DirTreeNode*>(node->item) : nullptr;
}

void* dirTreeMake(const void* name);
int dirTreeDest(void* node);
int dirTreeComp(const void* node, const void* key);
Udch* dirTreeAdd(Udch* list, const char* name);
const char* dirTreeName(const Udch* node);
const char* dirTreePathName(const Udch* node);
int dirTreeSetLevel(Udch* node, int level);
int dirTreeSetParent(Udch* node, Udch* parent);
int dirTreeSelect(Udch* node, int on);
int dirTreeSoftSelect(Udch* node, int on);
int dirTreeCopySelect(Udch* node, int on);
Udch* dirTreeAddSubTree(Udch* node);
int dirTreeBuild(Udch* top, const char* path, int options);
int dirTreeRead(Udch* list, const char* path, const char* filter, int options);
int dirTreeRefresh(Udch* node, int options);
int dirTreeRefrRec(Udch* list, int options);
long dirTreeCount(const Udch* list);
int dirTreeHaveSubDir(Udch* node);
int dirTreeVLineAvail(const Udch* node, int d);

}  // namespace vantor
