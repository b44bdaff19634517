/*
 * Creates a pseudo-terminal pair and owns both descriptors until destruction. Opening goes step by
 * step: the master must be granted and unlocked before its slave can be opened by name, and each
 * failure closes what was opened so far.
 */
#include "sim/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace kelsun {

namespace {

// Reads errno, so it has to run before any cleanup call such as close, which may overwrite it.
std::string Failure(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

// Raw bytes both ways, so that the line discipline neither echoes nor translates anything.
bool MakeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    // CLOCAL ignores modem control lines and CREAD enables receiving.
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

} // namespace

std::unique_ptr<PseudoTerminal> PseudoTerminal::Open(std::string& error) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        error = Failure("posix_openpt");
        return nullptr;
    }
    char name[128] = {};
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        error = Failure("unlockpt/ptsname");
        close(master);
        return nullptr;
    }
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the simulator's
    // process.
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0 || !MakeRaw(slave)) {
        error = Failure("open/tcsetattr of the terminal");
        if (slave >= 0) {
            close(slave);
        }
        close(master);
        return nullptr;
    }
    // From here the object owns both descriptors. The constructor is private, so make_unique could
    // not call it.
    return std::unique_ptr<PseudoTerminal>(new PseudoTerminal(master, slave, name));
}

// The two ends of one pseudo-terminal, master first as openpty gives them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
PseudoTerminal::PseudoTerminal(int master, int heldSlave, std::string slavePath)
    : master_(master), heldSlave_(heldSlave), slavePath_(std::move(slavePath)) {}

PseudoTerminal::~PseudoTerminal() {
    close(heldSlave_);
    close(master_);
}

} // namespace kelsun
