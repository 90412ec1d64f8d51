// The background pass over a file window's entries. Reading a directory
// keeps only names and the types the directory records; everything that
// needs every entry's status (the status line's total, the widths of the
// details columns) is gathered afterwards by an Xt work procedure, a chunk
// of entries per call, while the window already shows and answers. An
// entry that is drawn before the pass reaches it reads its own status.
#pragma once
#include "filewin/window.h"

namespace vantor {

// Records per call of the work procedure: a few milliseconds of status
// reading and formatting, so input is never held up for long.
constexpr int kPassChunk = 4096;

// Starts the pass over the entries just read (`iconStore`). The first chunk
// runs at once, so a directory of up to one chunk is complete before it is
// first drawn. While the rest runs the pass holds the kBusyRead marker: the
// refresh check does not reload under it and throw its work away.
void mwinStartPass(FileWindow* w);

// Ends the pass and forgets what it measured: the entries are about to be
// released (another directory, a reload, the window goes away). No work
// procedure is left behind.
void mwinStopPass(FileWindow* w);

bool mwinPassRunning(const FileWindow* w);

// The passes whose work procedure is registered with the toolkit, in all
// windows: none once every window's pass ended or was stopped.
int mwinPassesRunning();

// One chunk of the window's pass, as one call of its work procedure reads
// it, outside the loop; the last one removes the procedure. True when the
// pass is over (also when none runs).
bool mwinPassStep(FileWindow* w);

// Reads, at once and under the busy cursor, the statuses an order needs
// before the entries are compared: all of them for a key that compares
// status, those whose type the directory did not record for
// directories-first; nothing for the name order.
void mwinReadForOrder(FileWindow* w, int sortKey, int dirsFirst);

// The status line: the full one once every status is known; until then the
// number of entries, and what is selected, without the sizes.
const char* mwinStatusText(FileWindow* w);

// Details view: takes the texts of the visible entries the pass has not
// measured yet into the details columns; true when a column grew (the
// caller lays out again before drawing).
bool mwinMeasureVisible(FileWindow* w);

}  // namespace vantor
