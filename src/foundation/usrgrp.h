// User and group tables, read once at start-up.
#pragma once
#include <sys/types.h>
#include "foundation/chain.h"

namespace vantor {

struct UserRec {
    char* name = nullptr;  // owned
    uid_t uid = 0;
};
struct GrpRec {
    char* name = nullptr;  // owned
    gid_t gid = 0;
};

// Global lists, heads built from "TOP"; null until start-up reads them.
extern Udch* UserList;
extern Udch* GrpList;

void* usrMake(const void* name);
int usrComp(const void* item, const void* key);
int usrCopy(Udch* node, const void* pwent);
int usrDest(void* item);
Udch* usrAdd(Udch* head, const char* name);
int usrReadList(Udch* head);
const char* usrNameById(Udch* head, uid_t id);
long usrIdByName(Udch* head, const char* name);

void* grpMake(const void* name);
int grpComp(const void* item, const void* key);
int grpCopy(Udch* node, const void* grent);
int grpDest(void* item);
Udch* grpAdd(Udch* head, const char* name);
int grpReadList(Udch* head);
const char* grpNameById(Udch* head, gid_t id);
long grpIdByName(Udch* head, const char* name);

}  // namespace vantor
