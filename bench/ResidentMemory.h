#pragma once

#include <unistd.h>

#include <fstream>

namespace kelsun::bench {

// The process's resident memory now, in MiB (Linux).
inline double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

} // namespace kelsun::bench
