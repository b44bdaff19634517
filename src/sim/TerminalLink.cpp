/*
 * Makes a symbolic link and removes it when the owning object is destroyed. Create is the way to
 * obtain an object, so one exists only after its link was made.
 */
#include "sim/TerminalLink.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kelsun {

namespace {

// A link and its target, in readlink's order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool PointsTo(const std::string& linkPath, const std::string& target) {
    // readlink cuts a long target short without reporting an error. The spare room makes a longer
    // target come back longer than expected, so one that merely begins with the same text does not
    // match.
    std::vector<char> buffer(target.size() + 2);
    const ssize_t length = readlink(linkPath.c_str(), buffer.data(), buffer.size());
    return length >= 0 && std::string(buffer.data(), static_cast<std::size_t>(length)) == target;
}

} // namespace

std::unique_ptr<TerminalLink>
TerminalLink::Create(const std::string& target, const std::string& linkPath, std::string& error) {
    struct stat existing {};
    // lstat examines the link itself, so a dangling link is found too. It has to be unlinked
    // because symlink fails on an existing path.
    if (lstat(linkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            error = linkPath + " exists and is not a symbolic link; not replacing it";
            return nullptr;
        }
        if (unlink(linkPath.c_str()) != 0) {
            error = "unlink " + linkPath + ": " + std::strerror(errno);
            return nullptr;
        }
    }
    if (symlink(target.c_str(), linkPath.c_str()) != 0) {
        error = "symlink " + linkPath + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<TerminalLink>(new TerminalLink(target, linkPath));
}

TerminalLink::TerminalLink(std::string target, std::string linkPath)
    : target_(std::move(target)), linkPath_(std::move(linkPath)) {}

TerminalLink::~TerminalLink() {
    if (PointsTo(linkPath_, target_)) {
        unlink(linkPath_.c_str());
    }
}

} // namespace kelsun
