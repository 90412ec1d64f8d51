/*
 * Checks the user and group tables, which are linked lists with a head node named "TOP" and one
 * record per following node. A record is added by name and then filled with its id, after which it
 * can be looked up either way. The list readers are compared with reference lists built entry by
 * entry from the same system database. Each list is emptied and deleted with the destroy callback
 * for its record type.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/usrgrp.h"

namespace vantor {
namespace {

// The cast is unchecked, so this may be used only on nodes of a user list, and group() only on
// those of a group list.
const UserRec* user(const Udch* node) { return static_cast<const UserRec*>(node->item); }
const GrpRec* group(const Udch* node) { return static_cast<const GrpRec*>(node->item); }

// Adds a user record as the database reader does: by name, then the id.
Udch* addUser(Udch* head, const char* name, uid_t uid)
{
    Udch* node = usrAdd(head, name);
    // Zeroed, so the fields not set here, such as the home directory and shell, reach usrCopy as
    // null pointers.
    struct passwd pw {};
    pw.pw_name = const_cast<char*>(name);
    pw.pw_uid = uid;
    // EXPECT, not ASSERT, because ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(usrCopy(node, &pw), 1);
    return node;
}

Udch* addGroup(Udch* head, const char* name, gid_t gid)
{
    // The same two steps as in addUser, with the group callbacks.
    Udch* node = grpAdd(head, name);
    struct group gr {};
    gr.gr_name = const_cast<char*>(name);
    gr.gr_gid = gid;
    EXPECT_EQ(grpCopy(node, &gr), 1);
    return node;
}

// The head node is no user: counts leave it out and walks over the records start at head->next.
class UserTable : public ::testing::Test {
protected:
    void SetUp() override { head = usrAdd(nullptr, "TOP"); }
    void TearDown() override { EXPECT_EQ(UdchEmptyAndDel(head, usrDest), 1); }
    Udch* head = nullptr;
};

TEST_F(UserTable, FirstRecordWinsForSharedId)
{
    // Both names share id 1000. The lookup by id gives the record that stands first in the list,
    // while each name still finds its own record.
    addUser(head, "alice", 1000);
    addUser(head, "alias", 1000);
    EXPECT_STREQ(usrNameById(head, 1000), "alice");
    EXPECT_EQ(usrNameById(head, 4242), nullptr);
    EXPECT_EQ(usrIdByName(head, "alias"), 1000);
    EXPECT_EQ(usrIdByName(head, "nobody-here"), -1);
    EXPECT_EQ(usrIdByName(head, nullptr), -1);
    EXPECT_EQ(usrIdByName(nullptr, "alice"), -1);
    EXPECT_EQ(usrNameById(nullptr, 1000), nullptr);
}

TEST_F(UserTable, RepeatedNameStandsBeforeEarlierRecord)
{
    // A new name goes to the end, but a repeated one goes directly before its earlier record. The
    // order becomes dup/3, dup/1, other/2, so the lookup by name finds id 3.
    Udch* first = addUser(head, "dup", 1);
    addUser(head, "other", 2);
    Udch* second = addUser(head, "dup", 3);
    EXPECT_EQ(UdchCount(head), 3);
    EXPECT_EQ(head->next, second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(usrIdByName(head, "dup"), 3);
}

// The id lookup is cached; every change through the owner callbacks must
// show at once.
TEST_F(UserTable, LookupSeesEveryChange)
{
    addUser(head, "a", 10);
    // This miss comes before the add on purpose: an answer remembered from here would hide the new
    // record "b".
    EXPECT_EQ(usrNameById(head, 20), nullptr);
    Udch* b = addUser(head, "b", 20);
    EXPECT_STREQ(usrNameById(head, 20), "b");
    addUser(head, "a2", 20);  // later in the list: b still wins
    EXPECT_STREQ(usrNameById(head, 20), "b");
    // With "b" gone, "a2" is the first record left with id 20.
    EXPECT_EQ(UdchDelete(b, usrDest), 1);
    EXPECT_STREQ(usrNameById(head, 20), "a2");
    struct passwd pw {};
    pw.pw_name = const_cast<char*>("renamed");
    pw.pw_uid = 20;
    // Changes the first record from a/10 to renamed/20. It stands before "a2", so it now answers
    // for id 20, and nothing is left for id 10.
    usrCopy(head->next, &pw);
    EXPECT_STREQ(usrNameById(head, 20), "renamed");
    EXPECT_EQ(usrNameById(head, 10), nullptr);

    Udch* other = usrAdd(nullptr, "TOP");  // a second list is looked up on its own
    addUser(other, "x", 10);
    EXPECT_STREQ(usrNameById(other, 10), "x");
    // The lookup in the other list just found id 10; that answer must not leak into this one.
    EXPECT_EQ(usrNameById(head, 10), nullptr);
    EXPECT_EQ(UdchEmptyAndDel(other, usrDest), 1);
}

TEST_F(UserTable, RecordFromNoNameIsUnknown)
{
    // These records are never put in a list, so they are destroyed directly.
    void* rec = usrMake(nullptr);
    EXPECT_STREQ(static_cast<UserRec*>(rec)->name, "unknown");
    EXPECT_EQ(usrDest(rec), 1);
    void* grec = grpMake(nullptr);
    EXPECT_STREQ(static_cast<GrpRec*>(grec)->name, "unknown");
    EXPECT_EQ(grpDest(grec), 1);
}

// Turns the list into "name/id" texts, so that one comparison covers names, ids and order.
std::vector<std::string> userNames(const Udch* head)
{
    std::vector<std::string> out;
    for (const Udch* n = head->next; n; n = n->next)
        out.push_back(std::string(user(n)->name) + "/" + std::to_string(user(n)->uid));
    return out;
}
std::vector<std::string> groupNames(const Udch* head)
{
    std::vector<std::string> out;
    for (const Udch* n = head->next; n; n = n->next)
        out.push_back(std::string(group(n)->name) + "/" + std::to_string(group(n)->gid));
    return out;
}

// The reader places records with a name index; the list must come out as
// adding them one by one would make it, also on a list that already holds
// records with some of the names.
TEST_F(UserTable, ReadListMatchesOneByOneAddition)
{
    // One name that the database normally has and one that it should not have, so the reader meets
    // both a repeated name and an unrelated record.
    addUser(head, "root", 77);
    addUser(head, "zz-not-in-db", 78);
    EXPECT_EQ(usrReadList(head), 1);

    // The reference starts with the same two records, as their place affects where later ones go.
    Udch* ref = usrAdd(nullptr, "TOP");
    addUser(ref, "root", 77);
    addUser(ref, "zz-not-in-db", 78);
    ::setpwent();
    // The rewind before this loop makes it start at the first entry, wherever an earlier reader
    // stopped.
    while (struct passwd* pw = ::getpwent())
        addUser(ref, pw->pw_name, pw->pw_uid);
    ::endpwent();
    EXPECT_EQ(userNames(head), userNames(ref));
    // Two records were there before, so a higher count shows that the reader added some.
    EXPECT_GT(UdchCount(head), 2);
    EXPECT_EQ(UdchEmptyAndDel(ref, usrDest), 1);

    struct passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(usrIdByName(head, me->pw_name) >= 0, true);
}

TEST(GroupTable, ReadAndLookup)
{
    Udch* head = grpAdd(nullptr, "TOP");
    // Shared ids follow the same rule as for users: the first record answers for the id.
    addGroup(head, "staff", 50);
    addGroup(head, "staff2", 50);
    EXPECT_STREQ(grpNameById(head, 50), "staff");
    EXPECT_EQ(grpIdByName(head, "staff2"), 50);
    EXPECT_EQ(grpIdByName(head, nullptr), -1);
    EXPECT_EQ(grpNameById(head, 9999), nullptr);
    EXPECT_EQ(grpReadList(head), 1);

    Udch* ref = grpAdd(nullptr, "TOP");
    addGroup(ref, "staff", 50);
    addGroup(ref, "staff2", 50);
    ::setgrent();
    while (struct group* gr = ::getgrent())
        addGroup(ref, gr->gr_name, gr->gr_gid);
    ::endgrent();
    EXPECT_EQ(groupNames(head), groupNames(ref));
    struct group* mine = ::getgrgid(::getegid());
    ASSERT_NE(mine, nullptr);
    // The lookup returns a signed value, with -1 for an unknown name, so the unsigned group id is
    // converted before comparing.
    EXPECT_EQ(grpIdByName(head, mine->gr_name), static_cast<long>(::getegid()));
    EXPECT_EQ(UdchEmptyAndDel(ref, grpDest), 1);
    EXPECT_EQ(UdchEmptyAndDel(head, grpDest), 1);
}

}  // namespace
}  // namespace vantor
