#pragma once

#include <QString>

#include <string>

namespace kelsun {

// Where the line's records go as the window may show it: a PostgreSQL connection string with
// its password replaced by "***" (in the address's user part and as a password= parameter), a
// file path as it is. Also for texts that may quote a connection string (a store's errors).
QString RecordPlaceShown(const QString& place);

// Writes every record of `place` (a SQLite file or a PostgreSQL connection string) as CSV to
// `path`, replacing an existing file only when all of it was written. Blocks: run it on a worker.
// An empty text on success, else what went wrong (never the password).
QString WriteRecordsCsv(const std::string& place, const QString& path);

} // namespace kelsun
