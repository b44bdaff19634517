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

// As WriteWholeFile for a file of the owner's alone, but never over an existing file: the bytes
// are written beside `path` and moved to it only while no file of that name exists, in one step,
// so that of two savers of one name exactly one succeeds. `nameTaken` says a refusal was only
// for the name.
QString WriteNewOwnerFile(const QString& path, std::string_view bytes, bool& nameTaken);

} // namespace kelsun
