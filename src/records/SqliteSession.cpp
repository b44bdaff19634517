#include "records/SqliteSession.h"

#include <sqlite3.h>

#include <memory>
#include <utility>

namespace kelsun {

namespace {

// Long enough for every other station's transaction (each a few statements) to finish first.
constexpr int kBusyTimeoutMs = 30000;

// Switching a new database to the write-ahead log takes an exclusive lock, and where waiting for
// it could deadlock (another station or PC opening the same new file at that moment) SQLite
// answers "locked" at once instead of calling the busy handler. Such a setting is tried again,
// pausing between tries as the busy handler itself does, for as long as the busy timeout allows:
// the lock is another process's, so there is nothing to be woken by.
int ApplySetting(sqlite3* db, const char* sql) {
    constexpr int kPauseMs = 10;
    int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    for (int waited = 0;
         (result == SQLITE_BUSY || result == SQLITE_LOCKED) && waited < kBusyTimeoutMs;
         waited += kPauseMs) {
        sqlite3_sleep(kPauseMs);
        result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    return result;
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

} // namespace

SqliteSession::SqliteSession(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteSession::~SqliteSession() {
    sqlite3_close(db_);
}

RecordResult<std::unique_ptr<SqlSession>> SqliteSession::Open(const std::string& path) {
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The session owns the handle from here on, even a failed one, which must be closed too.
    std::unique_ptr<SqliteSession> session(new SqliteSession(db, path));
    if (opened != SQLITE_OK) {
        return {{}, "record database " + path + ": cannot open (" + sqlite3_errmsg(db) + ")"};
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A record completed is a record kept, also through a power cut: every commit reaches the disk.
    for (const char* setting : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
        if (ApplySetting(db, setting) != SQLITE_OK) {
            return {{}, "record database " + path + ": cannot open (" + sqlite3_errmsg(db) + ")"};
        }
    }
    return {std::move(session), {}};
}

RecordResult<std::vector<RecordRow>>
SqliteSession::Run(const std::string& sql, const std::vector<std::optional<std::string>>& params) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        return {{}, sqlite3_errmsg(db_)};
    }
    const std::unique_ptr<sqlite3_stmt, StatementDeleter> statement(raw);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto name = "$" + std::to_string(i + 1);
        const int index = sqlite3_bind_parameter_index(raw, name.c_str());
        if (index == 0) {
            continue;
        }
        const int bound =
            params[i] ? sqlite3_bind_text(raw, index, params[i]->data(),
                                          static_cast<int>(params[i]->size()), SQLITE_TRANSIENT)
                      : sqlite3_bind_null(raw, index);
        if (bound != SQLITE_OK) {
            return {{}, sqlite3_errmsg(db_)};
        }
    }
    std::vector<RecordRow> rows;
    for (;;) {
        const int stepped = sqlite3_step(raw);
        if (stepped == SQLITE_DONE) {
            return {std::move(rows), {}};
        }
        if (stepped != SQLITE_ROW) {
            return {{}, sqlite3_errmsg(db_)};
        }
        RecordRow row;
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            const auto* text = sqlite3_column_text(raw, column);
            row.push_back(text ? std::optional<std::string>(
                                     std::in_place, reinterpret_cast<const char*>(text),
                                     static_cast<std::size_t>(sqlite3_column_bytes(raw, column)))
                               : std::nullopt);
        }
        rows.push_back(std::move(row));
    }
}

} // namespace kelsun
