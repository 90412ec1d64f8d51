/*
 * Checks a doubly linked list whose items are made, compared, copied and destroyed by functions
 * the caller passes in. The tests supply small callbacks over a named record, some of which refuse
 * on purpose, and then look at the order of names, the links in both directions and the counters
 * the callbacks keep. The head node carries an item of its own but is not a member: counting,
 * searching and positions start behind it. Callbacks and tests share file-level variables, which
 * the fixture resets before each of its tests. The last tests cover the allocation helpers,
 * including their exit when memory runs out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/chain.h"
#include "foundation/strutil.h"

namespace vantor {
namespace {

// A small owner: items are named records; the destructor can be told to
// refuse one name, and counts what it released.
struct Item {
    // Owned by the item: itemMake allocates it, itemCopy replaces it and itemDest frees it.
    char* name;
};

int destroyed = 0;
// While this is set, itemDest refuses the item of that name; it must be null again before a list
// is torn down, or the item stays.
const char* refuseName = nullptr;
int copies = 0;

// Returning null is how a constructor refuses. The record starts zero-filled, and StrReplace with
// no old string gives it a name that itemDest can free.
void* itemMake(const void* data)
{
    const char* name = static_cast<const char*>(data);
    if (name && std::strcmp(name, "refuse") == 0)
        return nullptr;
    Item* item = static_cast<Item*>(GCalloc(sizeof(Item)));
    item->name = StrReplace(nullptr, name);
    return item;
}

// The result tells the list what to do with the node: 0 means refused, with the item left whole,
// and 1 means the item is gone. The refusal is therefore decided before anything is freed.
int itemDest(void* p)
{
    Item* item = static_cast<Item*>(p);
    if (refuseName && item->name && std::strcmp(item->name, refuseName) == 0)
        return 0;
    std::free(item->name);
    std::free(item);
    ++destroyed;
    return 1;
}

// Refuses before touching the item, so a refused change keeps the old name. `copies` counts
// refused calls too, so zero proves that the copier was not called at all.
int itemCopy(Udch* node, const void* data)
{
    ++copies;
    const char* name = static_cast<const char*>(data);
    if (std::strcmp(name, "nocopy") == 0)
        return 0;
    Item* item = static_cast<Item*>(node->item);
    item->name = StrReplace(item->name, name);
    return 1;
}

// Takes the list's item first and the wanted key second; a negative result means that the item
// belongs before the key.
int byName(const void* item, const void* key)
{
    return std::strcmp(static_cast<const Item*>(item)->name, static_cast<const char*>(key));
}
// Gives only 0 or -1, so each unequal item counts as standing before the key: a new name goes to
// the end unless an equal one is met first.
int byEquality(const void* item, const void* key)
{
    return std::strcmp(static_cast<const Item*>(item)->name, static_cast<const char*>(key)) == 0 ? 0 : -1;
}
// Each item claims to stand before the key, so a new node passes them all and lands at the tail.
int alwaysAfter(const void*, const void*) { return -1; }
// Compares addresses, not text. The item holds its own copy of the name, so the caller's literal
// does not match it, and the result 1 puts the new node before the first member.
int byIdentity(const void* item, const void* key)
{
    return static_cast<const Item*>(item)->name == key ? 0 : 1;
}

const char* nameOf(const Udch* node) { return static_cast<const Item*>(node->item)->name; }

// Starts behind the head, so "TOP" does not appear and an empty list gives an empty string.
std::string names(const Udch* head)
{
    std::string out;
    for (const Udch* n = head->next; n; n = n->next) {
        out += nameOf(n);
        out += ' ';
    }
    return out;
}

// Every link must be mirrored: a broken prev pointer shows only when the
// list is walked backwards.
void expectConsistent(const Udch* head)
{
    ASSERT_EQ(head->prev, nullptr);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    for (const Udch* n = head; n->next; n = n->next)
        ASSERT_EQ(n->next->prev, n);
}

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        destroyed = 0;
        copies = 0;
        refuseName = nullptr;
        // Adding to a null list creates the head, which every test of this fixture then uses.
        head = UdchAdd(nullptr, "TOP", itemMake, byName);
    }
    void TearDown() override
    {
        refuseName = nullptr;
        // A test that destroys the whole list itself sets `head` to null to keep it from being
        // destroyed twice.
        if (head) {
            EXPECT_EQ(UdchEmptyAndDel(head, itemDest), 1);
        }
    }
    void add(std::initializer_list<const char*> list, UdchCompFn comp)
    {
        for (const char* s : list)
            ASSERT_NE(UdchAdd(head, s, itemMake, comp), nullptr);
    }
    Udch* head = nullptr;
};

TEST_F(ChainTest, AddToNullListMakesUnlinkedHead)
{
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->next, nullptr);
    EXPECT_EQ(head->prev, nullptr);
    EXPECT_STREQ(nameOf(head), "TOP");
    EXPECT_EQ(UdchCount(head), 0);
    EXPECT_EQ(UdchLast(head), head);
}

TEST_F(ChainTest, NameOrderPutsNewEqualItemFirst)
{
    Udch* firstB = UdchAdd(head, "b", itemMake, byName);
    add({"a", "c"}, byName);
    // The search stops at the first item not before the key: "a" is passed, the first "b" compares
    // equal, and the new node goes in front of it.
    Udch* secondB = UdchAdd(head, "b", itemMake, byName);
    EXPECT_EQ(names(head), "a b b c ");
    EXPECT_EQ(head->next->next, secondB);
    EXPECT_EQ(secondB->next, firstB);
    expectConsistent(head);
}

TEST_F(ChainTest, EqualityOrderPutsRepeatBeforeFirstOccurrence)
{
    Udch* firstX = UdchAdd(head, "x", itemMake, byEquality);
    add({"y"}, byEquality);
    Udch* secondX = UdchAdd(head, "x", itemMake, byEquality);
    EXPECT_EQ(names(head), "x x y ");
    EXPECT_EQ(head->next, secondX);
    EXPECT_EQ(secondX->next, firstX);
    expectConsistent(head);
}

TEST_F(ChainTest, AlwaysAfterKeepsInsertionOrder)
{
    add({"c", "a", "b"}, alwaysAfter);
    EXPECT_EQ(names(head), "c a b ");
    EXPECT_STREQ(nameOf(UdchLast(head)), "b");
}

TEST_F(ChainTest, IdentityComparatorPutsEachNewItemFirst)
{
    add({"1", "2", "3"}, byIdentity);
    EXPECT_EQ(names(head), "3 2 1 ");
    expectConsistent(head);
}

TEST_F(ChainTest, RefusingConstructorLeavesListUnchanged)
{
    add({"a"}, byName);
    EXPECT_EQ(UdchAdd(head, "refuse", itemMake, byName), nullptr);
    EXPECT_EQ(names(head), "a ");
}

TEST_F(ChainTest, FindCountPosAndLast)
{
    add({"b", "a", "c"}, byName);
    Udch* b = UdchFind(head, "b", byName);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(nameOf(b), "b");
    EXPECT_EQ(UdchFind(head, "TOP", byName), nullptr) << "the head is never a member";
    EXPECT_EQ(UdchFind(head, nullptr, byName), nullptr);
    EXPECT_EQ(UdchItemExists(head, "c", byName), 1);
    EXPECT_EQ(UdchItemExists(head, "z", byName), 0);
    EXPECT_EQ(UdchCount(head), 3);
    // Positions count from 0 behind the head: a is 0, b is 1, c is 2.
    EXPECT_EQ(UdchPos(head, b), 1);
    Udch stranger;
    EXPECT_EQ(UdchPos(head, &stranger), 3) << "a non-member reports the member count";
    EXPECT_STREQ(nameOf(UdchLast(head)), "c");
}

TEST(ChainNull, OperationsOnNullDoNothing)
{
    EXPECT_EQ(UdchAppend(nullptr, nullptr, "k", byName), 0);
    EXPECT_EQ(UdchFind(nullptr, "k", byName), nullptr);
    EXPECT_EQ(UdchCount(nullptr), 0);
    EXPECT_EQ(UdchPos(nullptr, nullptr), 0);
    EXPECT_EQ(UdchLast(nullptr), nullptr);
    EXPECT_EQ(UdchDestroy(nullptr, itemDest), 0);
    EXPECT_EQ(UdchDelete(nullptr, itemDest), 0);
    EXPECT_EQ(UdchEmpty(nullptr, itemDest), 0);
    EXPECT_EQ(UdchEmptyAndDel(nullptr, itemDest), 0);
    EXPECT_EQ(UdchChange(nullptr, nullptr, "k", itemCopy, byName), 0);
    // Has no result to compare; coming back from the call is the check.
    UdchLinkRun(nullptr, nullptr, 3);
}

TEST(ChainNull, MakeWithoutConstructorHasNoItem)
{
    Udch* node = UdchMake("data", nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->item, nullptr);
    // A node without an item can be deleted without a destructor.
    EXPECT_EQ(UdchDelete(node, nullptr), 1);
}

TEST_F(ChainTest, EmptyStopsAtRefusingDestructor)
{
    add({"a", "b", "c", "d"}, byName);
    refuseName = "c";
    // a and b are destroyed, c refuses and ends the run, so d is not tried although it would have
    // agreed.
    EXPECT_EQ(UdchEmpty(head, itemDest), 0);
    EXPECT_EQ(names(head), "c d ");
    EXPECT_EQ(destroyed, 2);
    expectConsistent(head);
    refuseName = nullptr;
}

TEST_F(ChainTest, DeleteRefusedKeepsNodeLinked)
{
    add({"a", "b", "c"}, byName);
    refuseName = "b";
    EXPECT_EQ(UdchDelete(UdchFind(head, "b", byName), itemDest), 0);
    EXPECT_EQ(names(head), "a b c ");
    refuseName = nullptr;
    EXPECT_EQ(UdchDelete(UdchFind(head, "b", byName), itemDest), 1);
    EXPECT_EQ(names(head), "a c ");
    EXPECT_EQ(UdchDelete(UdchLast(head), itemDest), 1);
    EXPECT_EQ(names(head), "a ");
    expectConsistent(head);
}

// An owner whose destructor takes other members out of the same list, as a
// window closing the dialogs it owns: a neighbour the deletion saw before
// the destructor ran may be gone by the time the node is unlinked.
Udch* ownerList = nullptr;
const char* ownedName = nullptr;
// Deletes the owned neighbour from inside the owner's own deletion. If the neighbour cannot be
// deleted, the owner refuses as well and stays in the list.
int ownerDest(void* p)
{
    Item* item = static_cast<Item*>(p);
    if (ownedName && std::strcmp(item->name, "owner") == 0) {
        const char* owned = ownedName;
        // Cleared before the nested call, so the neighbour is taken out once only.
        ownedName = nullptr;
        if (!UdchDelete(UdchFind(ownerList, owned, byName), ownerDest))
            return 0;
    }
    return itemDest(p);
}

TEST_F(ChainTest, DestructorTakingItsNeighboursOut)
{
    struct Row {
        const char* owned;
        const char* left;
    };
    const Row rows[] = {{"p", "a z "}, {"a", "p z "}, {"z", "a p "}};  // after, before, further on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.owned);
        // Removes what the previous row left but keeps the head; on the first round the list is
        // already empty, which counts as success.
        EXPECT_EQ(UdchEmpty(head, itemDest), 1);
        add({"a", "owner", "p", "z"}, byName);
        ownerList = head;
        ownedName = row.owned;
        EXPECT_EQ(UdchDelete(UdchFind(head, "owner", byName), ownerDest), 1);
        EXPECT_EQ(names(head), std::string(row.left));
        expectConsistent(head);
    }
}

TEST_F(ChainTest, EmptyAndDelDestroysHeadItemToo)
{
    add({"a", "b"}, byName);
    EXPECT_EQ(UdchEmptyAndDel(head, itemDest), 1);
    // Three items: a, b and the head's own "TOP".
    EXPECT_EQ(destroyed, 3);
    head = nullptr;
}

TEST_F(ChainTest, ChangeWithSameKeyDoesNotCopy)
{
    add({"a", "b"}, byName);
    Udch* a = UdchFind(head, "a", byName);
    EXPECT_EQ(UdchChange(head, a, "a", itemCopy, byName), 1);
    EXPECT_EQ(copies, 0);
}

TEST_F(ChainTest, ChangeReinsertsInOrder)
{
    add({"a", "b", "c"}, byName);
    Udch* a = UdchFind(head, "a", byName);
    EXPECT_EQ(UdchChange(head, a, "d", itemCopy, byName), 1);
    EXPECT_EQ(names(head), "b c d ");
    // The same node is moved rather than replaced, so a pointer to it still holds after the
    // change.
    EXPECT_EQ(UdchLast(head), a);
    expectConsistent(head);
}

TEST_F(ChainTest, ChangeRefusedByCopierLeavesNodeInPlace)
{
    add({"a", "b"}, byName);
    Udch* a = UdchFind(head, "a", byName);
    EXPECT_EQ(UdchChange(head, a, "nocopy", itemCopy, byName), 0);
    EXPECT_EQ(names(head), "a b ");
    EXPECT_EQ(UdchChange(head, a, nullptr, itemCopy, byName), 0);
}

TEST_F(ChainTest, LinkRunInsertsOrderedBatchInOnePass)
{
    add({"a", "z"}, byName);
    std::vector<Udch*> run;
    for (const char* s : {"m", "n", "o"})
        run.push_back(UdchMake(s, itemMake));
    // No comparator is passed, so the caller has to choose the right node to link behind and bring
    // the run in order.
    UdchLinkRun(head->next, run.data(), run.size());
    EXPECT_EQ(names(head), "a m n o z ");
    expectConsistent(head);

    Udch* tailNode = UdchMake("zz", itemMake);
    UdchLinkRun(UdchLast(head), &tailNode, 1);
    EXPECT_EQ(UdchLast(head), tailNode);
    EXPECT_EQ(tailNode->next, nullptr);
    expectConsistent(head);

    UdchLinkRun(head, run.data(), 0);  // an empty run changes nothing
    EXPECT_EQ(UdchCount(head), 6);
}

TEST(Memory, BlocksAreZeroFilledAndSizeZeroIsValid)
{
    // Even a size of zero must give a block with one readable zero byte.
    unsigned char* zero = static_cast<unsigned char*>(GCalloc(0));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero[0], 0);
    std::free(zero);
    unsigned char* block = static_cast<unsigned char*>(GMalloc(4096));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(block[i], 0) << i;
    std::free(block);
    void* none = GMalloc(0);
    EXPECT_NE(none, nullptr);
    std::free(none);
}

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested instead of joined with &&, because a preprocessor without __has_feature could not parse
// its call form.
#define VANTOR_ASAN 1
#endif
#endif

TEST(MemoryDeathTest, ExhaustionExitsWithMessage)
{
#ifdef VANTOR_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reports the failure itself";
#else
    const size_t huge = SIZE_MAX / 2;
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
    // text is a regular expression matched against stderr, hence the escaped parentheses.
    EXPECT_EXIT(GMalloc(huge), ::testing::ExitedWithCode(1),
                "gmalloc: .*\ngmalloc: No more availiable memory, size=\\(" + std::to_string(huge) + "\\)");
    EXPECT_EXIT(GCalloc(huge), ::testing::ExitedWithCode(1),
                "gcalloc: No more availiable memory, size=\\(");
#endif
}

}  // namespace
}  // namespace vantor
