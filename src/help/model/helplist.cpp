/*
 * Keeps help entries as items of a key-ordered chain list and turns that list into sections of a
 * text file and back. The make, destroy and compare functions are the hooks the chain list works
 * through, and the accessors reach an entry through its node. Reading fills the entry of the
 * latest section line by line; writing rebuilds the text after the leading comments from the list.
 * Both go through a ConfStore, whose modified flag is set by hand before closing.
 */
#include "help/model/helplist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/confstore.h"
#include "foundation/strutil.h"

namespace vantor {

Udch* HelpList = nullptr;

const char* const kHelpFileHeader = "## Helpfile with existing help text vantor Version 1.0\n##\n\n";

namespace {

HelpEntry* entryOf(Udch* node) { return node ? static_cast<HelpEntry*>(node->item) : nullptr; }

// A section header is written as "[key]" and read back up to the first
// comment character or line end, so these would change the key on the
// way through the file.
bool keyWritable(const char* key) {
    return key && *key && !std::strpbrk(key, "[]#\\\n\r");
}

}  // namespace

void* hlpListMake(const void* data) {
    const char* key = data ? static_cast<const char*>(data) : "unknown";
    // Refused before anything is allocated, so there is nothing to undo.
    if (!keyWritable(key)) return nullptr;
    auto* e = static_cast<HelpEntry*>(GCalloc(sizeof(HelpEntry)));
    e->key = StrReplace(nullptr, key);
    // These defaults stay in an entry whose section lacks the matching line.
    e->title = StrReplace(nullptr, "title not availiable");
    e->status = StrReplace(nullptr, "no status availiable");
    e->helpText = StrReplace(nullptr, "no help availaible");
    return e;
}

// The entry owns its four strings, so they are freed before the entry itself.
int hlpListDest(void* item) {
    auto* e = static_cast<HelpEntry*>(item);
    if (!e) return 1;
    std::free(e->key);
    std::free(e->title);
    std::free(e->status);
    std::free(e->helpText);
    std::free(e);
    return 1;
}

// Plain byte order, so "B" sorts before "a"; a null key on either side compares as the empty
// string.
int hlpListComp(const void* item, const void* key) {
    const auto* e = static_cast<const HelpEntry*>(item);
    const char* k = static_cast<const char*>(key);
    return std::strcmp(e && e->key ? e->key : "", k ? k : "");
}

Udch* hlpListAdd(Udch* list, const char* key) {
    if (!list) return nullptr;
    // Looked up first so that a duplicate and a refused key get different messages.
    if (UdchFind(list, key, hlpListComp)) {
        std::fprintf(stderr, "hlpListAdd: Name [%s] already available\n", key);
        return nullptr;
    }
    Udch* node = UdchAdd(list, key, hlpListMake, hlpListComp);
    if (!node) std::fprintf(stderr, "hlpListAdd: key [%s] cannot be a section of the help file\n", key ? key : "");
    return node;
}

const char* hlpListSection(Udch* node) { HelpEntry* e = entryOf(node); return e ? e->key : nullptr; }
const char* hlpListThema(Udch* node) { HelpEntry* e = entryOf(node); return e ? e->title : nullptr; }
const char* hlpListMesgArea(Udch* node) { HelpEntry* e = entryOf(node); return e ? e->status : nullptr; }
const char* hlpListHelp(Udch* node) { HelpEntry* e = entryOf(node); return e ? e->helpText : nullptr; }

int hlpListSaveThema(Udch* node, const char* text) {
    HelpEntry* e = entryOf(node);
    if (!e) return 0;
    // The string may move, so a title fetched earlier must be fetched again after this.
    e->title = StrReplace(e->title, text ? text : "");
    return 1;
}

int hlpListSaveMesgArea(Udch* node, const char* text) {
    HelpEntry* e = entryOf(node);
    if (!e) return 0;
    e->status = StrReplace(e->status, text ? text : "");
    return 1;
}

int hlpListSaveHelp(Udch* node, const char* text) {
    HelpEntry* e = entryOf(node);
    if (!e) return 0;
    e->helpText = StrReplace(e->helpText, text ? text : "");
    return 1;
}

// Changes the key where the node stands. Order and uniqueness are not checked here; the caller has
// to restore them, since hlpReadFile appends by comparing with the last key.
int hlpListChng(Udch* node, const void* text) {
    HelpEntry* e = entryOf(node);
    const char* key = static_cast<const char*>(text);
    if (!e || !keyWritable(key)) return 0;
    e->key = StrReplace(e->key, key);
    return 1;
}

Udch* hlpListFind(Udch* list, const char* key) {
    return list && key ? UdchFind(list, key, hlpListComp) : nullptr;
}

const char* hlpStatusText(const char* key) { return hlpListMesgArea(hlpListFind(HelpList, key)); }

// ---- the file -----------------------------------------------------------

int hlpReadFile(Udch* list, const char* path) {
    // Checked before confOpen, which hlpWriteFile also uses to start a file that does not exist
    // yet.
    if (!list || !path || !UFileExists(path)) return -1;
    ConfStore* store = confOpen(path, kHelpFileHeader);
    if (!store) return -1;
    // A saved file is in key order: each section then goes after the last
    // one without a walk through the list. Only out-of-order sections pay
    // for the sorted insertion.
    Udch* last = UdchLast(list);
    // The entry that receives the lines being read. Null before the first section and after a
    // duplicate or refused one, so the lines that follow are dropped.
    Udch* filling = nullptr;
    int sections = 0;
    std::string name, value;
    while (const char* line = confReLine(store, 0)) {
        Ureadarg(line, name, 0, '=');
        if (name.empty()) continue;
        if (name[0] == '[') {
            ++sections;
            // "[open]" has 6 characters, so 4 are taken from index 1: "open". For a lone "[" the
            // length would wrap below zero, hence the size test.
            std::string key = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
            // The head is no entry, so its key must not be compared. With "file" last, "open" is
            // appended, then "edit" takes the sorted way; an equal key also goes there and is
            // reported as a duplicate.
            if (last != list && hlpListComp(last->item, key.c_str()) < 0) {
                Udch* node = UdchMake(key.c_str(), hlpListMake);
                if (node) UdchLinkRun(last, &node, 1);
                else std::fprintf(stderr, "hlpListAdd: key [%s] cannot be a section of the help file\n", key.c_str());
                filling = node;
            } else {
                filling = hlpListAdd(list, key.c_str());
            }
            // A node put in the middle has a successor and must not become the append point.
            if (filling && !filling->next) last = filling;
            continue;
        }
        if (!filling) continue;
        Ureadarg(line, value, 1, '=');
        if (name == "Thema")
            hlpListSaveThema(filling, value.c_str());
        else if (name == "Help")
            hlpListSaveHelp(filling, value.c_str());
        else if (name == "MesgArea")
            hlpListSaveMesgArea(filling, value.c_str());
    }
    // Nothing was changed, so closing has nothing to write back.
    store->modified = false;
    confClose(store);
    return sections;
}

int hlpWriteFile(Udch* list, const char* path) {
    if (!list || !path) return 0;
    ConfStore* store = confOpen(path, kHelpFileHeader);
    if (!store) {
        std::fprintf(stderr, "hlpSave: cannot open %s\n", path);
        return 0;
    }
    // All text from the cut on is dropped, so a section missing from the list is lost from the
    // file.
    long cut = confSectPos(store, nullptr);
    confDelToEnd(store, cut);
    // The block's last line goes with the cut; put back the blank comment
    // that ends it, so a file saved again and again keeps its comments.
    if (cut > 0) store->data += "##\n\n";
    // Must match the '=' written below and split on in hlpReadFile.
    store->separator = '=';
    std::string& out = store->data;
    // Starts after the head, which is no help entry.
    for (Udch* n = list->next; n; n = n->next) {
        HelpEntry* e = entryOf(n);
        if (!e || !e->key) continue;
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += '[';
        out += e->key;
        out += "]\n";
        const char* fields[3][2] = {{"Thema", e->title}, {"Help", e->helpText}, {"MesgArea", e->status}};
        for (auto& f : fields) {
            // The formatted copy belongs to this loop and is freed once appended.
            char* v = confFormat(store, f[1] ? f[1] : "");
            out += f[0];
            out += '=';
            out += v;
            out += '\n';
            std::free(v);
        }
    }
    // `data` was edited directly, so the store has to be told before confClose that there is
    // something to write.
    store->modified = true;
    return confClose(store);
}

}  // namespace vantor
