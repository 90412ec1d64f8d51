// Starting commands without ever waiting for them.
//
// A command line runs as "/bin/sh -c LINE" in a child whose working
// directory is set in the child alone, with its standard input on
// /dev/null, so that neither a command that asks for input nor one that
// runs for minutes can hold up the program. The shell child is collected
// by cmdReapChildren, which never blocks; cmdChildSignalFd gives a
// descriptor that becomes readable whenever a child may have ended.
#pragma once
#include <sys/types.h>

#include <string>

namespace vantor {

// Starts the line in `dir`; the child's id, or -1 when it cannot be
// started (reported on standard error). A child that cannot change to
// `dir` runs nothing and exits with status 126.
pid_t cmdSpawn(const std::string& dir, const std::string& line);

// Collects every child of cmdSpawn that has ended; never blocks. The count
// collected.
int cmdReapChildren();

// Children started and not yet collected.
int cmdChildrenRunning();

// The status a collected child left (as waitpid gives it), -1 while it is
// running or unknown. Remembers the last 64 collected children.
int cmdChildStatus(pid_t pid);

// The reading end of a pipe that a SIGCHLD handler writes one byte into;
// installed on first call. Read it empty, then call cmdReapChildren.
int cmdChildSignalFd();
void cmdDrainSignalFd();

}  // namespace vantor
