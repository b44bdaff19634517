#pragma once

#include "records/SqlSession.h"

#include <memory>
#include <string>

struct pg_conn;

namespace kelsun {

// A PostgreSQL database shared by several PCs: one connection; a write transaction is a plain
// transaction, and each value handed out is one upsert, which locks its row until the commit.
class PostgresSession final : public SqlSession {
public:
    // Connects with a libpq connection string ("postgresql://..."); an error names the database
    // and server, never the password.
    static RecordResult<std::unique_ptr<SqlSession>> Open(const std::string& connection);
    ~PostgresSession() override;
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    RecordResult<std::vector<RecordRow>>
    Run(const std::string& sql, const std::vector<std::optional<std::string>>& params) override;
    std::string BeginWriteSql() const override { return "BEGIN"; }
    std::string IdColumnSql() const override { return "BIGSERIAL PRIMARY KEY"; }
    // A transaction-scoped advisory lock: CREATE TABLE IF NOT EXISTS of two sessions at once can
    // otherwise both try to create the table.
    std::string SchemaLockSql() const override { return "SELECT pg_advisory_xact_lock(7316452)"; }
    std::string Where() const override { return where_; }

private:
    PostgresSession(pg_conn* connection, std::string where);

    pg_conn* connection_;
    std::string where_;
};

} // namespace kelsun
