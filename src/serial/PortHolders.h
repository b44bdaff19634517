#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kelsun {

// A process that has a device open.
struct PortHolder {
    pid_t pid = 0;
    std::string program; // its command name (/proc/<pid>/comm), e.g. "minicom"
};

// The other processes that have the terminal device at `path` open, found as fuser finds them:
// every /proc/<pid>/fd entry that leads to the same character device. This process is left out
// (a second open within it is refused by the port's lock), and so is every process that also
// holds the master side of the pseudo-terminal `path` is the slave of: a /dev/ptmx descriptor
// whose /proc/<pid>/fdinfo shows the same tty-index. Such a process is the line's other end (the
// device simulator, which keeps the slave open too, socat), not a competitor for it.
//
// Sorted by process id. Empty when `path` is no terminal device (a pseudo-terminal slave or a
// device of the tty class: /dev/null is held by many and is no port). Processes whose descriptors
// this user may not read (another user's, unless running as root) are not seen, as with fuser.
// Only descriptors whose link names a file under /dev/ are examined further, so no file on a
// slow or hung mount is ever touched.
std::vector<PortHolder> OtherPortHolders(const std::string& path);

} // namespace kelsun
