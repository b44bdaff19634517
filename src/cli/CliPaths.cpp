/*
 * Finds out whether the paths of a command line can be used, and answers with the text of the
 * first problem or an empty string. Inputs are tried first, then outputs, then the backup folder.
 * The file type is looked at before anything is opened, because opening a FIFO can block. Outputs
 * are judged where their symbolic links lead, while messages name the path as the user gave it.
 * The answers hold for the moment of the check, so later opens and saves still need their own
 * error handling.
 */
#include "cli/CliPaths.h"

#include "cli/CliOptions.h"
#include "cli/CliPlatform.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace kelsun {
namespace {

namespace fs = std::filesystem;

// A configuration file is text; a NUL among its first bytes makes it something else.
constexpr std::size_t kSniffBytes = std::size_t{64} * 1024;
// As many links as a path may pass through before it counts as a loop (Linux's limit).
constexpr int kMaxLinks = 40;

// For a type already known not to be a regular file; a folder gets its own wording as the
// likeliest mix-up.
std::string TypeProblem(const std::string& path, fs::file_type type) {
    if (type == fs::file_type::directory) {
        return path + " is a folder, not a file";
    }
    return path + " is not a regular file (a FIFO, device or socket)";
}

std::string InputProblem(const std::string& path) {
    std::error_code error;
    // fs::status follows symbolic links, so a link to a regular file passes as one.
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return "cannot read " + path + ": " + error.message();
    }
    if (status.type() != fs::file_type::regular) {
        return TypeProblem(path, status.type());
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The stream tells only that opening failed, so the reason is asked for separately.
        return "cannot read " + path + ": " + ReadAccessProblem(path);
    }
    std::array<char, 4096> buffer{};
    std::size_t total = 0;
    // The last block is usually short, which makes read() fail although bytes arrived, so gcount()
    // is tested and not the stream. A file of 5000 bytes gives 4096, then 904, then 0, which ends
    // the loop.
    while (total < kSniffBytes && file.read(buffer.data(), buffer.size()).gcount() > 0) {
        const auto count = static_cast<std::size_t>(file.gcount());
        // Searches only the bytes just read: the rest of the buffer holds zeros or the previous
        // block, and a zero there would make a short text file look binary.
        if (std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count), '\0') !=
            buffer.begin() + static_cast<std::ptrdiff_t>(count)) {
            return path + " is a binary file, not a configuration file";
        }
        total += count;
    }
    if (total == 0) {
        return path + " is empty";
    }
    return {};
}

// The folder a file at `target` is written in.
fs::path FolderOf(const fs::path& target) {
    // A bare name such as "a.cfg" has no parent path, and an empty path would not pass as a
    // folder.
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string OutputProblem(const std::string& path) {
    const fs::path target = LinkTarget(path);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    // A file that does not exist yet is no problem here; its folder decides.
    if (fs::exists(status)) {
        if (status.type() != fs::file_type::regular) {
            return TypeProblem(path, status.type());
        }
        // On Linux, moving a file over another needs rights on the folder only, so this is what
        // turns down a read-only destination.
        if (const std::string problem = WriteAccessProblem(target.string()); !problem.empty()) {
            return "cannot write " + path + ": " + problem;
        }
    }
    // The file is written beside its destination and moved over it: its folder must take it.
    const fs::path folder = FolderOf(target);
    if (!fs::is_directory(folder, error)) {
        return "cannot write " + path + ": " + folder.string() + " is no folder";
    }
    if (const std::string problem = WriteAccessProblem(folder.string()); !problem.empty()) {
        return "cannot write " + path + ": " + problem;
    }
    return {};
}

std::string BackupFolderProblem(const std::string& path) {
    // The nearest folder that exists: the backup folder, or where it will be made.
    fs::path folder = LinkTarget(path);
    std::error_code error;
    // Climbs until something exists. For "backups/site/a" with only "backups" there, it stops at
    // "backups". A regular file in the middle of the path stops the climb too and is refused below
    // as no folder. The last condition ends it at the root, whose parent is itself.
    while (!fs::exists(fs::status(folder, error)) && folder.has_relative_path() &&
           folder.has_parent_path() && folder.parent_path() != folder) {
        folder = folder.parent_path();
    }
    // A relative path of which no part exists, such as "a/b", ends at "a"; it would be made in the
    // current folder, so that is tested.
    if (folder.empty() || !fs::exists(fs::status(folder, error))) {
        folder = ".";
    }
    if (!fs::is_directory(folder, error)) {
        return "cannot use the backup folder " + path + ": " + folder.string() + " is no folder";
    }
    if (const std::string problem = WriteAccessProblem(folder.string()); !problem.empty()) {
        return "cannot use the backup folder " + path + ": " + problem;
    }
    return {};
}

} // namespace

std::string LinkTarget(const std::string& path) {
    fs::path target = path;
    std::error_code error;
    // Follows one link per round. symlink_status looks at the link itself, so the loop also ends
    // at a target that does not exist, and that name is returned. Links that form a circle stop at
    // the limit with a path that is still a link.
    for (int links = 0; links < kMaxLinks && fs::is_symlink(fs::symlink_status(target, error));
         ++links) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            break;
        }
        // A relative link counts from the folder it lies in: "/etc/dev.cfg" pointing to
        // "conf/a.cfg" becomes "/etc/conf/a.cfg".
        target = next.is_absolute() ? next : FolderOf(target) / next;
    }
    return target.string();
}

std::string DatabaseFileProblem(const std::string& path, bool mustExist) {
    if (!mustExist) {
        return OutputProblem(path);
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return "cannot read " + path + ": " + error.message();
    }
    // Only existence and type are tested; the contents are not read, so InputProblem's empty and
    // NUL tests do not apply.
    return status.type() == fs::file_type::regular ? std::string()
                                                   : TypeProblem(path, status.type());
}

std::string PathProblem(const CliOptions& options) {
    // Decides which way options.file goes: these commands read it, and for the others it is an
    // output if set.
    const bool readsFile = options.command == CliCommand::Write ||
                           options.command == CliCommand::Diff ||
                           options.command == CliCommand::Line;
    std::vector<const std::string*> inputs;
    if (readsFile) {
        inputs.push_back(&options.file);
    }
    if (!options.valuesPath.empty()) {
        inputs.push_back(&options.valuesPath);
    }
    for (const std::string* input : inputs) {
        if (std::string problem = InputProblem(*input); !problem.empty()) {
            return problem;
        }
    }
    // records --csv - writes to stdout.
    const bool csvToStdout = options.command == CliCommand::Records && options.csvPath == "-";
    // A null entry is no output of this run and is skipped like an empty one. Only records treats
    // "-" as stdout; elsewhere it is checked as a file of that name.
    const std::array<const std::string*, 3> outputs{readsFile ? nullptr : &options.file,
                                                    &options.logPath,
                                                    csvToStdout ? nullptr : &options.csvPath};
    for (const std::string* output : outputs) {
        if (output != nullptr && !output->empty()) {
            if (std::string problem = OutputProblem(*output); !problem.empty()) {
                return problem;
            }
        }
    }
    return options.backupDir.empty() ? std::string() : BackupFolderProblem(options.backupDir);
}

} // namespace kelsun
