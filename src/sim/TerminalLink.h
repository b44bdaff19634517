#pragma once

#include <memory>
#include <string>

namespace kelsun {

// A symbolic link that gives a pseudo-terminal a stable name (for example ./ttyKelsun) for as long
// as the object lives. Only a link may be replaced at that path, never a file or directory, and
// the link is removed at the end only while it still points where it was made to point.
class TerminalLink {
public:
    // Nothing, with `error` set, when `linkPath` is taken by something other than a symbolic
    // link or the link cannot be made.
    static std::unique_ptr<TerminalLink> Create(const std::string& target,
                                                const std::string& linkPath, std::string& error);
    ~TerminalLink();
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

private:
    TerminalLink(std::string target, std::string linkPath);

    std::string target_;
    std::string linkPath_;
};

} // namespace kelsun
