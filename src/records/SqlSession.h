#pragma once

#include "records/AttemptFields.h"
#include "records/RecordStore.h"

#include <optional>
#include <string>
#include <vector>

namespace kelsun {

// One connection to a record database. Statements number their parameters $1, $2, ... and pass
// them as text (NULL when empty); results come back as text.
class SqlSession {
public:
    virtual ~SqlSession() = default;

    virtual RecordResult<std::vector<RecordRow>>
    Run(const std::string& sql, const std::vector<std::optional<std::string>>& params) = 0;
    // Starts a transaction that holds the database's write lock from its first statement.
    virtual std::string BeginWriteSql() const = 0;
    // The attempts table's id column: a 64-bit key the database numbers itself.
    virtual std::string IdColumnSql() const = 0;
    // Run first in the transaction that makes the schema, so that two processes making it at once
    // take turns; empty when the write transaction already does that.
    virtual std::string SchemaLockSql() const = 0;
    // Names the database in messages (never a password).
    virtual std::string Where() const = 0;
};

} // namespace kelsun
