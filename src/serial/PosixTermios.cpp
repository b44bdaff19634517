// Only the kernel's terminal definitions here: <termios.h> must not be included.
#include "serial/PosixTermios.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstdlib>
#include <sys/ioctl.h>

namespace kelsun::posix {
namespace {

// A rate the driver rounded to the nearest it can make still talks to a UART that
// tolerates a few per cent of clock error; one further away is a refusal.
constexpr std::uint32_t kBaudTolerancePercent = 3;

bool IsValid(const LineSettings& s) {
    return s.baudRate > 0 && s.dataBits >= 5 && s.dataBits <= 8 && s.stopBits <= StopBits::Two &&
           s.parity <= Parity::Space;
}

tcflag_t CharacterSizeFlag(std::uint8_t dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

tcflag_t ParityFlags(Parity parity) {
    switch (parity) {
    case Parity::Odd:
        return PARENB | PARODD;
    case Parity::Even:
        return PARENB;
    case Parity::Mark:
        return PARENB | CMSPAR | PARODD;
    case Parity::Space:
        return PARENB | CMSPAR;
    case Parity::None:
        break;
    }
    return 0;
}

void MakeRaw(termios2& t) {
    // Binary data must pass unchanged: no line editing, no character translation, no
    // XON/XOFF (0x11 and 0x13 are ordinary bytes in a Modbus frame), no parity marking.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IUCLC | IXON | IXOFF | IXANY | IMAXBEL | INPCK | IGNPAR);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

void SetFraming(termios2& t, const LineSettings& s) {
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB |
                                        CRTSCTS);
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT) | CLOCAL | CREAD;
    t.c_cflag |= CharacterSizeFlag(s.dataBits) | ParityFlags(s.parity);
    if (s.stopBits != StopBits::One) {
        t.c_cflag |= CSTOPB;
    }
    t.c_ispeed = s.baudRate;
    t.c_ospeed = s.baudRate;
}

bool BaudAccepted(std::uint32_t requested, std::uint32_t actual) {
    const auto difference = static_cast<std::uint64_t>(
        std::llabs(static_cast<long long>(requested) - static_cast<long long>(actual)));
    return difference * 100 <= static_cast<std::uint64_t>(requested) * kBaudTolerancePercent;
}

} // namespace

SerialStatus ApplyLineSettings(int fd, const LineSettings& settings) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) {
        return SerialStatus::Failure(SerialStep::GetLineSettings, errno);
    }
    if (!IsValid(settings)) {
        return SerialStatus::Failure(SerialStep::SetLineSettings, EINVAL);
    }
    MakeRaw(t);
    SetFraming(t, settings);
    if (ioctl(fd, TCSETS2, &t) != 0) {
        return SerialStatus::Failure(SerialStep::SetLineSettings, errno);
    }
    // Drivers report the rate they actually set; a refused rate shows up only here.
    termios2 applied{};
    if (ioctl(fd, TCGETS2, &applied) != 0) {
        return SerialStatus::Failure(SerialStep::GetLineSettings, errno);
    }
    if (!BaudAccepted(settings.baudRate, applied.c_ospeed)) {
        return SerialStatus::Failure(SerialStep::SetLineSettings, EINVAL);
    }
    return {};
}

std::uint32_t OutputBaudRate(int fd) {
    termios2 t{};
    return ioctl(fd, TCGETS2, &t) == 0 ? t.c_ospeed : 0;
}

SerialStatus FlushQueues(int fd, PurgeDirection direction) {
    int selector = TCIOFLUSH;
    if (direction == PurgeDirection::Receive) {
        selector = TCIFLUSH;
    } else if (direction == PurgeDirection::Transmit) {
        selector = TCOFLUSH;
    }
    if (ioctl(fd, TCFLSH, selector) != 0) {
        return SerialStatus::Failure(SerialStep::Purge, errno);
    }
    return {};
}

} // namespace kelsun::posix
