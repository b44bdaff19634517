// The Linux side of CliPlatform.h.

#include "cli/CliPlatform.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelsun {

std::string SerialPortPath(std::string_view portName) {
    return std::string(portName);
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

std::string SaveFile(const std::string& path, std::string_view bytes, FileMode mode,
                     Existing existing) {
    constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
    constexpr mode_t kShared = kOwnerOnly | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH; // less umask
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (existing == Existing::Refuse) {
        flags |= O_EXCL;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open() takes its mode as a vararg
    const int fd = open(path.c_str(), flags, mode == FileMode::OwnerOnly ? kOwnerOnly : kShared);
    if (fd < 0) {
        return std::strerror(errno);
    }
    // A file that existed keeps its mode through open(); one that will hold a password must not
    // stay readable by others.
    std::string error;
    if (mode == FileMode::OwnerOnly && fchmod(fd, kOwnerOnly) != 0) {
        error = std::strerror(errno);
    }
    std::size_t written = 0;
    while (error.empty() && written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno != EINTR) {
            error = std::strerror(errno);
        } else if (count > 0) {
            written += static_cast<std::size_t>(count);
        }
    }
    if (close(fd) != 0 && error.empty()) {
        error = std::strerror(errno);
    }
    return error;
}

std::string Cp936ToUtf8(std::string_view bytes) {
    // GBK rather than CP936: glibc's CP936 lacks a few of the code page's characters.
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
        return std::string(bytes);
    }
    std::string output;
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    std::array<char, 256> buffer{};
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), buffer.size() - outLeft);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: one byte becomes '?' and conversion goes on.
            output += '?';
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return output;
}

std::tm LocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace kelsun
