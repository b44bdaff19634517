#pragma once

#include <QString>

#include <string_view>

namespace kelsun {

// Whether a file is for the technician's account only (it holds a password in clear text).
enum class FileAccess : bool { Shared, OwnerOnly };

// Writes `bytes` beside `path` and moves them over it once all are written, so that a failed
// write (no space, no permission) leaves an existing file as it was. An empty text on success,
// else the system's reason.
QString WriteWholeFile(const QString& path, std::string_view bytes,
                       FileAccess access = FileAccess::Shared);

} // namespace kelsun
