#pragma once

#include <algorithm>
#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelsun::test {

// Another program holding descriptors open: a forked child named `name` (its /proc comm) that
// keeps exactly the descriptors `keep` (inherited from the test) and nothing else, without any
// lock, until the object goes (or the test process dies). Between fork and its wait the child
// makes only system calls, so it is safe to start from a test with threads running.
class HolderProcess {
public:
    HolderProcess(const std::string& name, std::vector<int> keep) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        keep.push_back(ready[1]);
        std::sort(keep.begin(), keep.end());
        const std::string comm = name.substr(0, 15); // the kernel keeps 15 characters
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::prctl(PR_SET_NAME, comm.c_str());
            unsigned next = 3;
            for (const int fd : keep) {
                const auto kept = static_cast<unsigned>(fd);
                if (kept > next) {
                    ::close_range(next, kept - 1, 0);
                }
                next = std::max(next, kept + 1);
            }
            ::close_range(next, ~0U, 0);
            const char byte = 'R';
            (void)!::write(ready[1], &byte, 1);
            ::close(ready[1]);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~HolderProcess() { Stop(); }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    // The child runs with its name set and its descriptors in place.
    bool Ready() const { return ready_; }
    pid_t Pid() const { return pid_; }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace kelsun::test
