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
    // Written beside the destination and then moved over it, so that a failed write (a full
    // disk) leaves an earlier file whole.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    std::string error;
    if (mode == FileMode::Shared) {
        // mkostemp makes the file owner-only; a shared file gets what the umask allows.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, static_cast<mode_t>(0666) & ~mask) != 0) {
            error = std::strerror(errno);
        }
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
    if (error.empty() && fsync(fd) != 0) {
        error = std::strerror(errno);
    }
    if (close(fd) != 0 && error.empty()) {
        error = std::strerror(errno);
    }
    if (error.empty()) {
        // link() refuses an existing destination, rename() replaces it in one step.
        const int moved = existing == Existing::Refuse ? link(temporary.c_str(), path.c_str())
                                                       : rename(temporary.c_str(), path.c_str());
        if (moved != 0) {
            error = std::strerror(errno);
        }
    }
    unlink(temporary.c_str()); // after link() the destination holds the file; after rename() gone
    return error;
}

std::string Cp936ToUtf8(const GbkText& text) {
    // GBK rather than CP936: glibc's CP936 lacks a few of the code page's characters.
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
        return text.Bytes();
    }
    std::string output;
    std::string input = text.Bytes();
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
