#include "sim/TerminalLineSettings.h"

// termios2 lives in the kernel's header, which clashes with <termios.h>; this file keeps them
// apart.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace kelsun {

namespace {

unsigned DataBits(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

} // namespace

LineSettings ReadTerminalLineSettings(int fd) {
    LineSettings line;
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0) {
        return line;
    }
    if (settings.c_ospeed != 0) {
        line.baud = settings.c_ospeed;
    }
    const unsigned startBit = 1;
    const unsigned parityBit = (settings.c_cflag & PARENB) != 0 ? 1 : 0;
    const unsigned stopBits = (settings.c_cflag & CSTOPB) != 0 ? 2 : 1;
    line.bitsPerCharacter = startBit + DataBits(settings.c_cflag) + parityBit + stopBits;
    return line;
}

} // namespace kelsun
