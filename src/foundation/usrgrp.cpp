// User and group tables.
//
// The lists keep the database's order with the equality comparator (a name
// seen again lands directly before its first record).  Two things keep them
// fast on large databases: reading the database places each record with a
// name index instead of a walk per entry, and id-to-name lookups (one per
// drawn line of a details view) go through a table built on first use and
// dropped whenever a record is made, changed or destroyed through the
// owner callbacks below.
#include "foundation/usrgrp.h"

#include <grp.h>
#include <pwd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "foundation/strutil.h"

namespace vantor {

Udch* UserList = nullptr;
Udch* GrpList = nullptr;

namespace {

// First name per id, for one list head; valid while `generation` matches.
template <typename Id>
struct NameCache {
    const Udch* head = nullptr;
    unsigned long generation = 0;
    bool valid = false;
    std::unordered_map<Id, const char*> names;
};

unsigned long usrGeneration = 1;
unsigned long grpGeneration = 1;

template <typename Rec, typename Id, Id Rec::*field>
const char* cachedName(NameCache<Id>& cache, unsigned long generation, Udch* head, Id id)
{
    if (!cache.valid || cache.head != head || cache.generation != generation) {
        cache.names.clear();
        for (Udch* n = head->next; n; n = n->next) {
            const Rec* rec = static_cast<const Rec*>(n->item);
            if (rec)
                cache.names.emplace(rec->*field, rec->name);  // keeps the first
        }
        cache.head = head;
        cache.generation = generation;
        cache.valid = true;
    }
    auto it = cache.names.find(id);
    return it == cache.names.end() ? nullptr : it->second;
}

template <typename Rec>
long idByName(Udch* head, const char* name, long (*idOf)(const Rec*))
{
    if (!head || !name)
        return -1;
    for (Udch* n = head->next; n; n = n->next) {
        const Rec* rec = static_cast<const Rec*>(n->item);
        if (rec && rec->name && std::strcmp(rec->name, name) == 0)
            return idOf(rec);
    }
    return -1;
}

// Places a fresh node as UdchAppend with an equality comparator would:
// directly before the first record of the same name, or last.  `first`
// maps each name to its first node and `last` is the list's last node.
void placeByName(std::unordered_map<std::string, Udch*>& first, Udch*& last, Udch* node,
                 const char* name)
{
    auto it = first.find(name);
    if (it == first.end()) {
        node->prev = last;
        last->next = node;
        last = node;
        first.emplace(name, node);
        return;
    }
    Udch* before = it->second;
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
    it->second = node;
}

template <typename Rec>
std::unordered_map<std::string, Udch*> indexNames(Udch* head, Udch*& last)
{
    std::unordered_map<std::string, Udch*> first;
    last = head;
    for (Udch* n = head->next; n; n = n->next) {
        const Rec* rec = static_cast<const Rec*>(n->item);
        if (rec && rec->name)
            first.emplace(rec->name, n);
        last = n;
    }
    return first;
}

NameCache<uid_t> usrCache;
NameCache<gid_t> grpCache;

long uidOf(const UserRec* rec) { return static_cast<long>(rec->uid); }
long gidOf(const GrpRec* rec) { return static_cast<long>(rec->gid); }

// The owner callbacks both tables share; every change of a record moves the
// table's generation on, which drops its id-to-name cache.
template <typename Rec>
void* makeRec(const void* name, unsigned long& generation)
{
    ++generation;
    Rec* rec = new (GCalloc(sizeof(Rec))) Rec;
    rec->name = StrReplace(nullptr, name ? static_cast<const char*>(name) : "unknown");
    return rec;
}

// Equality only (-1 for any other name): a name seen again lands before its
// first record instead of in name order.
template <typename Rec>
int compRec(const void* item, const void* key)
{
    const Rec* rec = static_cast<const Rec*>(item);
    if (!rec || !rec->name || !key)
        return -1;
    return std::strcmp(rec->name, static_cast<const char*>(key)) == 0 ? 0 : -1;
}

template <typename Rec>
int destRec(void* item, unsigned long& generation)
{
    if (!item)
        return 1;
    ++generation;
    Rec* rec = static_cast<Rec*>(item);
    std::free(rec->name);
    rec->~Rec();
    std::free(rec);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Users

void* usrMake(const void* name)
{
    return makeRec<UserRec>(name, usrGeneration);
}

int usrComp(const void* item, const void* key)
{
    return compRec<UserRec>(item, key);
}

int usrCopy(Udch* node, const void* pwent)
{
    if (!node || !node->item || !pwent)
        return 0;
    ++usrGeneration;
    UserRec* rec = static_cast<UserRec*>(node->item);
    const struct passwd* pw = static_cast<const struct passwd*>(pwent);
    rec->uid = pw->pw_uid;
    if (pw->pw_name && pw->pw_name != rec->name)
        rec->name = StrReplace(rec->name, pw->pw_name);
    return 1;
}

int usrDest(void* item)
{
    return destRec<UserRec>(item, usrGeneration);
}

Udch* usrAdd(Udch* head, const char* name)
{
    return UdchAdd(head, name, usrMake, usrComp);
}

int usrReadList(Udch* head)
{
    if (!head)
        return 0;
    Udch* last = nullptr;
    auto first = indexNames<UserRec>(head, last);
    ::setpwent();
    while (struct passwd* pw = ::getpwent()) {
        const char* name = pw->pw_name ? pw->pw_name : "unknown";
        Udch* node = UdchMake(name, usrMake);
        placeByName(first, last, node, name);
        usrCopy(node, pw);
    }
    ::endpwent();
    return 1;
}

const char* usrNameById(Udch* head, uid_t id)
{
    if (!head)
        return nullptr;
    return cachedName<UserRec, uid_t, &UserRec::uid>(usrCache, usrGeneration, head, id);
}

long usrIdByName(Udch* head, const char* name)
{
    return idByName<UserRec>(head, name, uidOf);
}

// ---------------------------------------------------------------------------
// Groups

void* grpMake(const void* name)
{
    return makeRec<GrpRec>(name, grpGeneration);
}

int grpComp(const void* item, const void* key)
{
    return compRec<GrpRec>(item, key);
}

int grpCopy(Udch* node, const void* grent)
{
    if (!node || !node->item || !grent)
        return 0;
    ++grpGeneration;
    GrpRec* rec = static_cast<GrpRec*>(node->item);
    const struct group* gr = static_cast<const struct group*>(grent);
    rec->gid = gr->gr_gid;
    if (gr->gr_name && gr->gr_name != rec->name)
        rec->name = StrReplace(rec->name, gr->gr_name);
    return 1;
}

int grpDest(void* item)
{
    return destRec<GrpRec>(item, grpGeneration);
}

Udch* grpAdd(Udch* head, const char* name)
{
    return UdchAdd(head, name, grpMake, grpComp);
}

int grpReadList(Udch* head)
{
    if (!head)
        return 0;
    Udch* last = nullptr;
    auto first = indexNames<GrpRec>(head, last);
    ::setgrent();
    while (struct group* gr = ::getgrent()) {
        const char* name = gr->gr_name ? gr->gr_name : "unknown";
        Udch* node = UdchMake(name, grpMake);
        placeByName(first, last, node, name);
        grpCopy(node, gr);
    }
    ::endgrent();
    return 1;
}

const char* grpNameById(Udch* head, gid_t id)
{
    if (!head)
        return nullptr;
    return cachedName<GrpRec, gid_t, &GrpRec::gid>(grpCache, grpGeneration, head, id);
}

long grpIdByName(Udch* head, const char* name)
{
    return idByName<GrpRec>(head, name, gidOf);
}

}  // namespace vantor
