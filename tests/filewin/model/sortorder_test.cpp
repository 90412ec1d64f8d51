// Display order of a file window: keys, directories first, direction.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <random>
#include <string>
#include <vector>
#include "dirmodel/direntry.h"
#include "filewin/model/sortorder.h"

namespace vantor {
namespace {

// Checks the order in which a file window shows its entries, using nodes built in memory with
// made-up statuses or recorded types. A test fills the fixture, then sorts its icon pointers
// through fileSort and compares the resulting names, or asks fileCompare about a pair directly.
// The icons point into storage and their entries into nodes, so both must stay in place until the
// last comparison; the nodes are deleted after each test.
struct EntryDesc {
    const char* name;
    mode_t mode;
    long long size;
    uid_t uid;
};

// Lone entries with given statuses, without files behind them.
class Sorting : public ::testing::Test {
protected:
    std::vector<Udch*> nodes;
    std::vector<FileIcon> storage;
    std::vector<FileIcon*> icons;

    void TearDown() override {
        for (Udch* n : nodes) dirDelete(n);
    }
    void make(const std::vector<EntryDesc>& descs) {
        // Sized in full before any address is taken: icons keeps pointers to these elements, and a
        // later reallocation would leave them dangling.
        storage.assign(descs.size(), FileIcon{});
        icons.clear();
        for (size_t i = 0; i < descs.size(); ++i) {
            Udch* n = dirAdd(nullptr, descs[i].name);
            nodes.push_back(n);
            struct stat st {};
            st.st_mode = descs[i].mode;
            st.st_size = descs[i].size;
            st.st_uid = descs[i].uid;
            st.st_atime = 1;  // a status that was read
            dirSetStatus(n, &st);
            storage[i].entry = n;
            icons.push_back(&storage[i]);
        }
    }
    // Sorts icons in place, so a second call in the same test starts from the order the first one
    // left.
    std::vector<std::string> order(const SortSpec& sortBy) {
        fileSort(icons.data(), static_cast<int>(icons.size()), 0, sortBy);
        std::vector<std::string> out;
        for (FileIcon* ic : icons) out.push_back(DirEntryOf(ic->entry)->name);
        return out;
    }
};

const mode_t kDir = S_IFDIR | 0755, kFile = S_IFREG | 0644, kLink = S_IFLNK | 0777;

TEST_F(Sorting, SizeDescendingWithDirectoriesFirst) {
    make({{"f1", kFile, 10, 0}, {"dz", kDir, 4096, 0}, {"f2", kFile, 300, 0},
          {"da", kDir, 99999, 0}, {"f0", kFile, 300, 0}, {"f3", kFile, 1, 0}});
    SortSpec sortBy{kSortSize, 1, 1};
    // The directories lead, 99999 before 4096. f0 and f2 tie at 300 and fall back to ascending
    // names, although the sizes descend.
    EXPECT_EQ(order(sortBy), (std::vector<std::string>{"da", "dz", "f0", "f2", "f1", "f3"}));
}

TEST_F(Sorting, NameDescendingWithoutDirectoriesFirst) {
    make({{"b", kDir, 0, 0}, {"a", kFile, 0, 0}, {"c", kFile, 0, 0}, {"d", kDir, 0, 0}});
    EXPECT_EQ(order({kSortName, 0, 1}), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(order({kSortName, 1, 0}), (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST_F(Sorting, LinkToADirectoryIsNotADirectory) {
    make({{"zdir", kDir, 0, 0}, {"alink", kLink, 0, 0}});
    // By name alone alink would come first; zdir leads because the link's own mode is S_IFLNK, not
    // S_IFDIR.
    EXPECT_EQ(order({kSortName, 1, 0}), (std::vector<std::string>{"zdir", "alink"}));
}

TEST_F(Sorting, UnknownKeyFallsBackToNamesAndUnsortedComparesEqual) {
    make({{"b", kFile, 0, 0}, {"a", kFile, 0, 0}});
    // The descending flag is set, yet the names come out ascending: the direction has no effect
    // with an unknown key.
    EXPECT_EQ(order({12345, 0, 1}), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fileCompare(icons[0]->entry, icons[1]->entry, {kSortNone, 1, 0}), 0);
}

TEST_F(Sorting, OwnersWithoutNamesSortByTheirIdTexts) {
    // without a user list every owner shows as "<id>": "<12>" < "<9>"
    make({{"x", kFile, 0, 9}, {"y", kFile, 0, 12}});
    EXPECT_EQ(order({kSortUserName, 0, 0}), (std::vector<std::string>{"y", "x"}));
    // The same owners compared as numbers give the reverse order, 9 before 12.
    EXPECT_EQ(order({kSortUserId, 0, 0}), (std::vector<std::string>{"x", "y"}));
}

// Directory reading records each name's type: directories-first by name
// reads no status at all, whatever the types are.
TEST_F(Sorting, RecordedTypesTellDirectoriesWithoutAStatus) {
    const std::pair<const char*, unsigned char> entries[] = {
        {"b", DT_REG}, {"link", DT_LNK}, {"z", DT_DIR}, {"a", DT_FIFO}, {"m", DT_DIR}};
    storage.assign(std::size(entries), FileIcon{});
    for (size_t i = 0; i < std::size(entries); ++i) {
        Udch* n = dirAdd(nullptr, entries[i].first);
        nodes.push_back(n);
        // Only the type is recorded here and no status is set, so the sort has just this to tell
        // directories by.
        DirEntryOf(n)->typeHint = entries[i].second;
        storage[i].entry = n;
        icons.push_back(&storage[i]);
    }
    EXPECT_EQ(order({kSortName, 1, 0}), (std::vector<std::string>{"m", "z", "a", "b", "link"}));
    // Checked after the sort, a status that is still null shows that comparing did not load one.
    for (Udch* n : nodes) EXPECT_EQ(DirEntryOf(n)->status, nullptr) << DirEntryOf(n)->name;
}

TEST(SortKeys, OnlyKeysThatCompareStatusNeedIt) {
    for (int key : {kSortName, kSortNone, 2, 0})
        EXPECT_FALSE(sortNeedsStatus(key)) << key;
    for (int key : {kSortModTime, kSortCreateTime, kSortAccessTime, kSortUserId, kSortGroupId,
                    kSortUserName, kSortGroupName, kSortINode, kSortLinks, kSortSize})
        EXPECT_TRUE(sortNeedsStatus(key)) << key;
}

TEST_F(Sorting, SortsALargeDirectoryIntoAConsistentOrder) {
    std::mt19937 rng(3);
    std::vector<EntryDesc> descs;
    std::vector<std::string> names;
    for (int i = 0; i < 200000; ++i) names.push_back("n" + std::to_string(rng()));
    // unique drops only adjacent duplicates, hence the sort. Distinct names matter because the
    // final check allows no two entries to compare equal.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The descriptions borrow the characters of names, which must not change from here until make
    // has read them.
    for (auto& n : names)
        descs.push_back({n.c_str(), (rng() % 5 == 0) ? kDir : kFile,
                         static_cast<long long>(rng() % 1000), 0});
    make(descs);
    // The names were created in ascending order, so without shuffling the first sort would have
    // little to do.
    std::shuffle(icons.begin(), icons.end(), rng);
    for (SortSpec sortBy : {SortSpec{kSortName, 1, 0}, SortSpec{kSortSize, 1, 1},
                          SortSpec{kSortSize, 0, 0}}) {
        fileSort(icons.data(), static_cast<int>(icons.size()), 0, sortBy);
        // Strictly less is required of neighbours. With only 1000 possible sizes for nearly 200000
        // entries, many sizes tie, and the name has to decide.
        for (size_t i = 1; i < icons.size(); ++i)
            ASSERT_LT(fileCompare(icons[i - 1]->entry, icons[i]->entry, sortBy), 0) << i;
    }
}

}  // namespace
}  // namespace vantor
