// File classification: the extended type of an entry is the slot of the
// built-in picture that stands for it, picked by the first name-pattern row
// that matches, else by the entry's type.
#include <array>

#include "dirmodel/direntry.h"
#include "foundation/wildcard.h"

namespace vantor {

// Rows in matching order; the first match wins, so of the three "*.doc"
// rows only the first is ever used.
const DirExtRow dirFileExt[dirFileExtCount] = {
    {".*", 48, "file_ress32_pixm"},
    {"*.c", 9, "file_csource32_pixm"},
    {"*.h", 5, "file_cheader32_pixm"},
    {"*.o", 40, "file_obj32_pixm"},
    {"*.obj", 40, "file_obj32_pixm"},
    {"*.s", 3, "file_assembler32_pixm"},
    {"*.asm", 3, "file_assembler32_pixm"},
    {"*.doc", 17, "file_doc1_32_pixm"},
    {"*.doc", 18, "file_doc2_32_pixm"},
    {"*.doc", 19, "file_doc3_32_pixm"},
    {"*.Z", 7, "file_compr32_pixm"},
    {"*.gz", 7, "file_compr32_pixm"},
    {"*.tgz", 7, "file_compr32_pixm"},
    {"*.cgz", 7, "file_compr32_pixm"},
    {"*.z", 7, "file_compr32_pixm"},
    {"*.arj", 7, "file_compr32_pixm"},
    {"*.zip", 7, "file_compr32_pixm"},
    {"*.ps", 47, "file_ps32_pixm"},
    {"*.PS", 47, "file_ps32_pixm"},
    {"*.pds", 31, "file_image32_pixm"},
    {"*.bmp", 4, "file_bmp32_pixm"},
    {"*.gif", 28, "file_gif32_pixm"},
    {"*.iff", 30, "file_iff32_pixm"},
    {"*.iris", 33, "file_iris32_pixm"},
    {"*.jpeg", 34, "file_jpeg32_pixm"},
    {"*.jpg", 34, "file_jpeg32_pixm"},
    {"*.pbm", 42, "file_pbm32_pixm"},
    {"*.pcx", 43, "file_pcx32_pixm"},
    {"*.pm", 46, "file_pm32_pixm"},
    {"*.tiff", 59, "file_tiff32_pixm"},
    {"*.rle", 49, "file_rle32_pixm"},
    {"*.xbm", 63, "file_xbm32_pixm"},
    {"*.pixm", 63, "file_xbm32_pixm"},
    {"*.icon", 63, "file_xbm32_pixm"},
    {"*.bitm", 63, "file_xbm32_pixm"},
    {"*.xpm", 64, "file_xpm32_pixm"},
    {"*.xwd", 65, "file_xwd32_pixm"},
    {"*.wav", 56, "file_sound32_pixm"},
    {"*.au", 56, "file_sound32_pixm"},
    {"*.mid", 56, "file_sound32_pixm"},
    {"*.midi", 56, "file_sound32_pixm"},
    {"Make*", 38, "file_makefile32_pixm"},
    {"makefile*", 38, "file_makefile32_pixm"},
    {"*.mak", 38, "file_makefile32_pixm"},
    {"*.tar", 41, "file_package32_pixm"},
    {"*.cpio", 41, "file_package32_pixm"},
    {"*.pkg", 41, "file_package32_pixm"},
    {"[P|p]ackage*", 41, "file_package32_pixm"},
    {"*[C|c]lock", 6, "file_clock32_pixm"},
    {"[M|m]sdos", 20, "file_dos32_pixm"},
    {"[C|c]ommand.com", 20, "file_dos32_pixm"},
    {"[W|w]in.com", 62, "file_win32_pixm"},
    {"*.exe", 23, "file_dosEXE32_pixm"},
    {"*.bat", 21, "file_dosBAT32_pixm"},
    {"*.com", 22, "file_dosCOM32_pixm"},
    {"*[T|t]ape*", 57, "file_tape32_pixm"},
    {"email*", 37, "file_mail32_pixm"},
    {"[M|m]ail*", 37, "file_mail32_pixm"},
    {"*[I|i]nfo*", 32, "file_info32_pixm"},
    {"README*", 32, "file_info32_pixm"},
    {"[R|r]eadme*", 32, "file_info32_pixm"},
    {"*.rme", 32, "file_info32_pixm"},
    {"HELP*", 32, "file_info32_pixm"},
    {"[H|h]elp*me", 32, "file_info32_pixm"},
    {"*.hlp", 32, "file_info32_pixm"},
    {"lib*.a", 2, "file_archive32_pixm"},
    {"lib*.so", 53, "file_sharedobj32_pixm"},
    {"lib*.so.*", 53, "file_sharedobj32_pixm"},
    {"xterm", 58, "file_term32_pixm"},
    {"??term", 58, "file_term32_pixm"},
    {"[T|t]erminal", 58, "file_term32_pixm"},
    {"*.fon", 27, "file_font32_pixm"},
    {"*.fax", 26, "file_fax32_pixm"},
    {"core", 8, "file_core32_pixm"},
    {"core.*", 8, "file_core32_pixm"},
    {"[G|g]roup*", 29, "file_group32_pixm"},
    {"[M|m]ouse*", 39, "file_mouse32_pixm"},
    {"pkgmap", 75, "fldr_map32_pixm"},
    {"[d|D]isk_*", 16, "file_Disk_A32_pixm"},
    {"fd*135ds*", 14, "file_disk35zoll32_pixm"},
    {"rfd*135ds*", 14, "file_disk35zoll32_pixm"},
    {"fd*96ds*", 15, "file_disk525zoll32_pixm"},
    {"rfd*96ds*", 15, "file_disk525zoll32_pixm"},
    {"rfd*48ds*", 15, "file_disk525zoll32_pixm"},
    {"fd*48ds*", 15, "file_disk525zoll32_pixm"},
    {"fd0", 14, "file_disk35zoll32_pixm"},
    {"rfd0", 14, "file_disk35zoll32_pixm"},
    {"fd0t", 14, "file_disk35zoll32_pixm"},
    {"rfd0t", 14, "file_disk35zoll32_pixm"},
    {"[S|s]chedul*", 50, "file_sched32_pixm"},
};

// Order matters here as in the file table. "proc" stands before "proc*" because the wider pattern
// also covers the bare name: "proc" gets 81, "process" gets 80, and with the two swapped 81 would
// never be chosen. The array size is a constant kept apart from the rows: one row too many does
// not compile, but one too few leaves a zeroed row with a null pattern that is still handed to
// open_comp.
const DirExtRow dirDirExt[dirDirExtCount] = {
    {"dev", 71, "fldr_dev32_pixm"},
    {"Disks*", 71, "fldr_dev32_pixm"},
    {"*[G|g]ames*", 74, "fldr_games32_pixm"},
    {"*[U|u]ucp*", 83, "fldr_uucp32_pixm"},
    {"[A|a]pplic*", 69, "fldr_appl32_pixm"},
    {"[C|c]drom*", 70, "fldr_cdrom32_pixm"},
    {"CD*ROM*", 70, "fldr_cdrom32_pixm"},
    {"*email*", 72, "fldr_email32_pixm"},
    {"*[M|m]ail*", 72, "fldr_email32_pixm"},
    {"*[F|f]ont*", 73, "fldr_font32_pixm"},
    {"[A|a]dmin", 68, "fldr_admin32_pixm"},
    {"[N|n]fs", 76, "fldr_nfs32_pixm"},
    {"[N|n]fs*[L|l]ocal*", 77, "fldr_nfsLocal32_pixm"},
    {"[N|n]fs*[M|m]ount*", 78, "fldr_nfsMounted32_pixm"},
    {"proc", 81, "fldr_proc_on32_pixm"},
    {"proc*", 80, "fldr_proc_off32_pixm"},
    {"[W|w]astpasket*", 84, "fldr_wb32_pixm"},
    {"[K|k]eyboard*", 86, "keybd32_pixm"},
    {"[W|w]indows", 62, "file_win32_pixm"},
};

namespace {

// Both tables compiled once for the whole run: the patterns never change,
// and an icon view classifies entry after entry.
struct CompiledTables {
    // Element i belongs to row i of the source table; that shared index is the sole link from a
    // compiled pattern back to its slot.
    std::array<CompiledPattern*, dirFileExtCount> file;
    std::array<CompiledPattern*, dirDirExtCount> dir;
    // Runs on the first classification that finds no cached result. The compiled patterns are kept
    // until the process ends, so there is no destructor to release them.
    CompiledTables()
    {
        for (int i = 0; i < dirFileExtCount; ++i)
            file[i] = open_comp(dirFileExt[i].pattern);
        for (int i = 0; i < dirDirExtCount; ++i)
            dir[i] = open_comp(dirDirExt[i].pattern);
    }
};

// A function-local static is built on first use, so a program that never classifies an entry
// compiles nothing, and C++ guarantees a single construction even if two threads arrive together.
const CompiledTables& compiledTables()
{
    static const CompiledTables tables;
    return tables;
}

// Fallback by entry type for a name that no row matched: a folder "tmp" ends as 67, a plain file
// "notes" as 1.
int defaultSlot(int type)
{
    switch (type) {
    case 0: return 67;   // folder
    case 1: return 1;    // plain file
    case 2: return 25;   // executable
    case 3: return 11;   // block device
    case 4: return 13;   // character device
    case 5: return 45;   // pipe
    case 6: return 36;   // link
    case 8: return 52;   // semaphore
    case 9: return 55;   // shared memory
    // Type 7 has no case of its own and lands here with every other unlisted value.
    default: return dirSlotUnknown;
    }
}

// N comes from the compiled array, while `rows` is a bare pointer with no length. The caller must
// pass the table that array was compiled from, or the slot is read from an unrelated row or past
// the end.
template <size_t N>
int firstMatch(const std::array<CompiledPattern*, N>& patterns, const DirExtRow* rows,
               const char* name)
{
    // A narrow pattern has to precede a wider one: "command.com" stops at its own row with 20
    // before "*.com" could give 22, and "Makefile.c" is taken by "*.c" as 9, not by "Make*" as 38.
    for (size_t i = 0; i < N; ++i)
        if (is_regex(patterns[i], name))
            return rows[i].slot;
    // No row holds a negative slot, so -1 can't be mistaken for a match.
    return -1;
}

}  // namespace

// The result is cached in the entry's extType, where -1 means not classified yet. The cache is
// consulted before name and type, so a later change of either has no effect on the answer until
// extType is -1 again.
int dirExtendedType(Udch* node)
{
    // Without an entry there is nowhere to cache, so the unknown slot is returned directly.
    DirEntry* e = DirEntryOf(node);
    if (!e)
        return dirSlotUnknown;
    if (e->extType != -1)
        return e->extType;
    int type = dirType(node);
    const CompiledTables& t = compiledTables();
    // The name is matched as stored, with no directory part cut off here; a null name is matched
    // as an empty string.
    const char* name = e->name ? e->name : "";
    // Only directories use the folder table, so a directory called "src.c" becomes 67, not C
    // source. Everything else, devices and links included, goes through the file table, and there
    // the name beats the type: a block device "fd0" gets 14 instead of 11.
    int slot = type == dirTypeDir ? firstMatch(t.dir, dirDirExt, name)
                                  : firstMatch(t.file, dirFileExt, name);
    if (slot < 0)
        slot = defaultSlot(type);
    // Fallback results are stored too, which spares an unmatched name another pass over the whole
    // table. The slots listed in this file reach 86 at most, well within 16 bits.
    e->extType = static_cast<int16_t>(slot);
    return slot;
}

}  // namespace vantor
