// The process's open-descriptor limit.
#pragma once

namespace vantor {

// Raises the soft limit of open descriptors to the hard limit: a deep tree
// copy holds one descriptor per level, and the usual soft limit of 1024 is
// soon reached. Failure costs one line on standard error, nothing more.
// Returns 1 when the soft limit equals the hard one afterwards.
//
// The raised limit is inherited by the commands the program starts; the
// descriptors themselves are not, since everything the program opens is
// opened close-on-exec.
int mainRaiseFileLimit();

}  // namespace vantor
