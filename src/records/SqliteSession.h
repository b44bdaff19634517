#pragma once

#include "records/SqlSession.h"

#include <memory>
#include <string>

struct sqlite3;

namespace kelsun {

// A SQLite file shared by the processes of one PC: write-ahead log, so readers never wait for
// the writer; writers take turns on the file's lock, waiting for it up to a busy timeout.
class SqliteSession final : public SqlSession {
public:
    // Opens or makes the file; an error says what failed and where.
    static RecordResult<std::unique_ptr<SqlSession>> Open(const std::string& path);
    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    RecordResult<std::vector<RecordRow>>
    Run(const std::string& sql, const std::vector<std::optional<std::string>>& params) override;
    std::string BeginWriteSql() const override { return "BEGIN IMMEDIATE"; }
    std::string IdColumnSql() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    std::string SchemaLockSql() const override { return {}; }
    std::string Where() const override { return path_; }

private:
    SqliteSession(sqlite3* db, std::string path);

    sqlite3* db_;
    std::string path_;
};

} // namespace kelsun
