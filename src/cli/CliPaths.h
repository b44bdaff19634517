#pragma once

#include <string>

namespace kelsun {

struct CliOptions;

// Where `path` leads once its symbolic links are followed, so that a save replaces the file a
// link points to rather than the link; for a link that dangles, where it points. The path itself
// when it is no link.
std::string LinkTarget(const std::string& path);

// Why a path of the command line cannot serve, checked before the port is opened: the input
// file and line's value table (missing, a folder, a FIFO or device, unreadable, empty, binary),
// then -o, --log and --csv (a folder or other non-regular file, or not writable where it would
// be written; records' --csv - is stdout), then
// --backup's folder (not a folder, or not writable). Nothing is opened that could block: a FIFO
// is refused from its type. Empty when every path can serve.
std::string PathProblem(const CliOptions& options);

// Why a database file cannot serve: a folder or other non-regular file (a FIFO would block its
// reader), or, when `mustExist` is false, a file that cannot be made or written there; when it is
// true (an export, which must not make an empty database), a file that is not there. Empty when
// it can.
std::string DatabaseFileProblem(const std::string& path, bool mustExist);

} // namespace kelsun
