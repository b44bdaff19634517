/*
 * Recognises a port by its device number instead of its path, so a symbolic link and the node it
 * leads to count as the same port. The path is resolved once to a device number and, for a
 * pseudo-terminal slave, to an index; each numbered folder of /proc is then examined against those
 * two values. Reading a descriptor's link is the cheap first filter, and stat and fdinfo follow
 * for those that pass. Nothing is kept between calls, so the answer is a snapshot: processes may
 * come, go or close the device while it is taken.
 */
#include "serial/PortHolders.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kelsun {

namespace {

// Unix98 pseudo-terminals: slaves on majors 136-143 (256 minors each on old kernels; a 20-bit
// minor on major 136 today), the master multiplexer /dev/ptmx on 5:2.
constexpr unsigned kPtySlaveFirstMajor = 136;
constexpr unsigned kPtySlaveLastMajor = 143;
constexpr unsigned kPtySlaveMinorsPerMajor = 256;
const dev_t kPtmxDevice = makedev(5, 2);

constexpr std::string_view kDevFolder = "/dev/";
constexpr std::string_view kTtyIndexField = "tty-index:";

// Turns a slave's device number into the index that its master's fdinfo shows, so that both ends
// can be compared. Major 136 with minor 300 gives 300; major 137 with minor 4 gives 1 * 256 + 4 =
// 260.
std::optional<unsigned> PtySlaveIndex(dev_t device) {
    const unsigned major = ::major(device);
    if (major < kPtySlaveFirstMajor || major > kPtySlaveLastMajor) {
        return std::nullopt;
    }
    return (major - kPtySlaveFirstMajor) * kPtySlaveMinorsPerMajor + ::minor(device);
}

// A terminal: a pseudo-terminal slave (devpts has no sysfs entries) or a character device of
// the tty class (on-board and USB serial ports, consoles). Other devices (/dev/null) are shared
// by nature and are no ports.
bool IsTerminal(dev_t device) {
    if (PtySlaveIndex(device)) {
        return true;
    }
    const std::string sysfs = "/sys/dev/char/" + std::to_string(::major(device)) + ":" +
                              std::to_string(::minor(device)) + "/subsystem";
    std::array<char, 256> link{};
    const ssize_t length = ::readlink(sysfs.c_str(), link.data(), link.size());
    // readlink writes no terminating null, so the text is bounded by the returned length; a
    // failure gives -1 and counts as no terminal. The slash in "/tty" demands that the last path
    // component is exactly tty.
    return length > 0 &&
           std::string_view(link.data(), static_cast<std::size_t>(length)).ends_with("/tty");
}

std::optional<pid_t> ProcessId(std::string_view name) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The whole name has to be a number: "1234" passes, while "self" fails to parse and "12ab"
    // stops before its end. This is what separates process folders from the other entries of
    // /proc.
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// A directory stream that closes itself.
class Directory {
public:
    // A failed opendir leaves a null stream, so Valid must be checked before Next or Descriptor is
    // called.
    explicit Directory(const std::string& path) : dir_(::opendir(path.c_str())) {}
    ~Directory() {
        if (dir_ != nullptr) {
            ::closedir(dir_);
        }
    }
    // A copy would close the same stream a second time.
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    bool Valid() const { return dir_ != nullptr; }
    int Descriptor() const { return ::dirfd(dir_); }
    // The next entry's name other than "." and "..", or nothing at the end.
    std::optional<std::string_view> Next() {
        // The returned view points into the stream's own entry and holds only until the next
        // readdir on it or its closing; a caller that needs the name longer copies it.
        while (const dirent* entry = ::readdir(dir_)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                return name;
            }
        }
        return std::nullopt;
    }

private:
    DIR* dir_;
};

// The tty-index line of a pseudo-terminal master's fdinfo.
std::optional<unsigned> MasterTtyIndex(const std::string& fdinfoPath) {
    std::ifstream info(fdinfoPath);
    std::string line;
    while (std::getline(info, line)) {
        std::string_view field = line;
        if (!field.starts_with(kTtyIndexField)) {
            continue;
        }
        field.remove_prefix(kTtyIndexField.size());
        // With nothing but blanks left the search gives npos, which min turns into the field's
        // size, so the prefix stays in range and the parse then fails on empty text. "tty-index:"
        // followed by a tab and 5 gives 5.
        field.remove_prefix(std::min(field.find_first_not_of(" \t"), field.size()));
        unsigned index = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), index);
        if (error == std::errc()) {
            return index;
        }
    }
    return std::nullopt;
}

std::string CommandName(const std::string& processFolder) {
    // If the process has ended meanwhile the read fails and the name stays empty; the holder is
    // still reported, by its process id.
    std::ifstream comm(processFolder + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

struct Holding {
    bool device = false; // has the device open
    bool master = false; // has the master side of the same pseudo-terminal open
};

// Goes through all descriptors and does not stop at the first match, because the master side may
// be listed after the device itself and would change the verdict.
Holding ExamineProcess(const std::string& processFolder, dev_t device,
                       std::optional<unsigned> ptyIndex) {
    Holding holding;
    Directory fds(processFolder + "/fd");
    if (!fds.Valid()) {
        return holding; // gone, or not ours to look at
    }
    std::array<char, 256> link{};
    while (const std::optional<std::string_view> fd = fds.Next()) {
        const std::string name(*fd);
        const ssize_t length =
            ::readlinkat(fds.Descriptor(), name.c_str(), link.data(), link.size());
        // A link text longer than the buffer arrives cut off, which does no harm because only its
        // beginning is compared.
        if (length <= 0 || !std::string_view(link.data(), static_cast<std::size_t>(length))
                                .starts_with(kDevFolder)) {
            continue;
        }
        struct stat file {};
        // Flag 0 makes fstatat follow the link to the open device itself. A descriptor closed
        // since it was listed fails here and is skipped.
        if (::fstatat(fds.Descriptor(), name.c_str(), &file, 0) != 0 || !S_ISCHR(file.st_mode)) {
            continue;
        }
        // st_rdev is the device that the node stands for; st_dev would be the file system holding
        // the node.
        if (file.st_rdev == device) {
            holding.device = true;
        } else if (ptyIndex && file.st_rdev == kPtmxDevice) {
            std::string fdinfo = processFolder;
            fdinfo.append("/fdinfo/").append(name);
            // One process can hold many masters, so a match found earlier is kept whatever the
            // later ones show. An fdinfo without a readable index never equals ptyIndex, which is
            // set here.
            holding.master = holding.master || MasterTtyIndex(fdinfo) == ptyIndex;
        }
    }
    return holding;
}

} // namespace

std::vector<PortHolder> OtherPortHolders(const std::string& path) {
    struct stat target {};
    // A path that cannot be examined gives an empty list, not an error; the caller learns the
    // reason when it opens the path.
    if (::stat(path.c_str(), &target) != 0 || !S_ISCHR(target.st_mode) ||
        !IsTerminal(target.st_rdev)) {
        return {};
    }
    const std::optional<unsigned> ptyIndex = PtySlaveIndex(target.st_rdev);
    const pid_t self = ::getpid();

    std::vector<PortHolder> holders;
    Directory proc("/proc");
    if (!proc.Valid()) {
        return holders;
    }
    while (const std::optional<std::string_view> name = proc.Next()) {
        const std::optional<pid_t> pid = ProcessId(*name);
        if (!pid || *pid == self) {
            continue;
        }
        const std::string folder = "/proc/" + std::string(*name);
        const Holding holding = ExamineProcess(folder, target.st_rdev, ptyIndex);
        if (holding.device && !holding.master) {
            holders.push_back({*pid, CommandName(folder)});
        }
    }
    // Directory order is not promised to be numeric; sorting makes the first holder, the one named
    // when an open is refused, the one with the lowest process id.
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return holders;
}

} // namespace kelsun
