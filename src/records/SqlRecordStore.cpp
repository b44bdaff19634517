#include "records/SqlRecordStore.h"

#include <charconv>
#include <ostream>
#include <utility>

namespace kelsun {

namespace {

constexpr int kSchemaVersion = 1;

std::string FirstValue(const std::vector<RecordRow>& rows) {
    return rows.empty() || rows.front().empty() ? std::string{} : rows.front().front().value_or("");
}

// The first value as a whole number; nullopt when there is none or it is not one.
std::optional<std::int64_t> FirstNumber(const std::vector<RecordRow>& rows) {
    const auto text = FirstValue(rows);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> Text(const std::string& text) {
    return text;
}

} // namespace

SqlRecordStore::SqlRecordStore(std::unique_ptr<SqlSession> session, Clock clock)
    : session_(std::move(session)), clock_(std::move(clock)) {}

std::string SqlRecordStore::Failure(const std::string& what, const std::string& why) const {
    return "record database " + session_->Where() + ": " + what + " (" + why + ")";
}

RecordResult<std::vector<RecordRow>> SqlRecordStore::InWriteTransaction(
    const std::function<RecordResult<std::vector<RecordRow>>()>& work) {
    if (auto begun = session_->Run(session_->BeginWriteSql(), {}); !begun.Ok()) {
        return begun;
    }
    auto result = work();
    if (result.Ok()) {
        if (auto committed = session_->Run("COMMIT", {}); !committed.Ok()) {
            result = std::move(committed);
        }
    }
    if (!result.Ok()) {
        session_->Run("ROLLBACK", {});
    }
    return result;
}

RecordResult<std::vector<RecordRow>> SqlRecordStore::WriteOne(const std::string& sql,
                                                              const Params& params) {
    return InWriteTransaction([&] { return session_->Run(sql, params); });
}

RecordResult<RecordDone> SqlRecordStore::PrepareSchema() {
    const std::vector<std::string> statements = {
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS attempts (id " + session_->IdColumnSql() +
            ", started TEXT NOT NULL, finished TEXT, station TEXT NOT NULL, port TEXT NOT NULL,"
            " model TEXT NOT NULL, firmware TEXT NOT NULL, imei TEXT NOT NULL,"
            " serial_number TEXT NOT NULL, iccid TEXT NOT NULL, config_file TEXT NOT NULL,"
            " config_sha256 TEXT NOT NULL, device_values TEXT NOT NULL, result TEXT NOT NULL,"
            " failure_reason TEXT NOT NULL, duration_ms BIGINT)",
        "CREATE INDEX IF NOT EXISTS attempts_by_imei ON attempts (imei, result)",
        "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, next_value BIGINT NOT NULL)",
        std::string("CREATE TABLE IF NOT EXISTS claimed_rows (table_name TEXT NOT NULL,") +
            " row_key TEXT NOT NULL, device TEXT NOT NULL, PRIMARY KEY (table_name, row_key))",
    };
    auto made = InWriteTransaction([&]() -> RecordResult<std::vector<RecordRow>> {
        if (const auto lock = session_->SchemaLockSql(); !lock.empty()) {
            if (auto locked = session_->Run(lock, {}); !locked.Ok()) {
                return locked;
            }
        }
        for (const auto& statement : statements) {
            if (auto done = session_->Run(statement, {}); !done.Ok()) {
                return done;
            }
        }
        auto version = session_->Run("SELECT CAST(MAX(version) AS TEXT) FROM schema_version", {});
        if (version.Ok() && FirstValue(version.value).empty()) {
            return session_->Run(
                "INSERT INTO schema_version (version) VALUES (CAST($1 AS INTEGER))",
                {std::to_string(kSchemaVersion)});
        }
        return version;
    });
    if (!made.Ok()) {
        return {{}, Failure("cannot prepare the tables", made.error)};
    }
    const auto found = FirstNumber(made.value);
    if (found && *found > kSchemaVersion) {
        return {{},
                Failure("cannot use the tables", "schema version " + std::to_string(*found) +
                                                     " is newer than this program's " +
                                                     std::to_string(kSchemaVersion))};
    }
    return {};
}

RecordResult<std::int64_t> SqlRecordStore::BeginAttempt(const AttemptStart& start) {
    const auto values = DeviceValuesText(start.deviceValues);
    if (!values.Ok()) {
        return {{}, values.error};
    }
    const auto inserted = WriteOne(
        "INSERT INTO attempts (started, station, port, model, firmware, imei, serial_number, iccid,"
        " config_file, config_sha256, device_values, result, failure_reason)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, '') RETURNING CAST(id AS "
        "TEXT)",
        {RecordTimeText(clock_()), start.station, start.port, start.model, start.firmware,
         start.imei, start.serialNumber, start.iccid, start.configFileName,
         Sha256Hex(start.configFileContents), values.value,
         Text(AttemptResultName(AttemptResult::Writing))});
    if (!inserted.Ok()) {
        return {{}, Failure("cannot record the attempt of " + start.station, inserted.error)};
    }
    const auto id = FirstNumber(inserted.value);
    if (!id) {
        return {{}, Failure("cannot record the attempt of " + start.station, "no id came back")};
    }
    return {*id, {}};
}

RecordResult<RecordDone> SqlRecordStore::CompleteAttempt(std::int64_t id, AttemptResult result,
                                                         const std::string& failureReason,
                                                         std::chrono::milliseconds duration) {
    if (result == AttemptResult::Writing) {
        return {{}, "attempt " + std::to_string(id) + " cannot be completed as still writing"};
    }
    const auto updated =
        WriteOne("UPDATE attempts SET result = $1, failure_reason = $2, finished = $3,"
                 " duration_ms = CAST($4 AS BIGINT)"
                 " WHERE id = CAST($5 AS BIGINT) AND result = $6 RETURNING CAST(id AS TEXT)",
                 {Text(AttemptResultName(result)), failureReason, RecordTimeText(clock_()),
                  std::to_string(duration.count()), std::to_string(id),
                  Text(AttemptResultName(AttemptResult::Writing))});
    if (!updated.Ok()) {
        return {{}, Failure("cannot complete attempt " + std::to_string(id), updated.error)};
    }
    if (updated.value.empty()) {
        return {{},
                Failure("cannot complete attempt " + std::to_string(id),
                        "no such attempt is being written")};
    }
    return {};
}

RecordResult<bool> SqlRecordStore::HasPassed(const std::string& imei) {
    if (imei.empty()) {
        return {false, {}};
    }
    const auto found =
        session_->Run("SELECT CAST(COUNT(*) AS TEXT) FROM attempts WHERE imei = $1 AND result = $2",
                      {imei, Text(AttemptResultName(AttemptResult::Passed))});
    if (!found.Ok()) {
        return {{}, Failure("cannot look up IMEI " + imei, found.error)};
    }
    return {FirstValue(found.value) != "0", {}};
}

RecordResult<std::int64_t> SqlRecordStore::TakeCounter(const std::string& name,
                                                       std::int64_t start) {
    // One upsert under the write lock: the first taker inserts start + 1 and gets start, every
    // later one increments what the last left.
    const auto taken =
        WriteOne("INSERT INTO counters (name, next_value) VALUES ($1, CAST($2 AS BIGINT) + 1)"
                 " ON CONFLICT (name) DO UPDATE SET next_value = counters.next_value + 1"
                 " RETURNING CAST(next_value - 1 AS TEXT)",
                 {name, std::to_string(start)});
    if (!taken.Ok()) {
        return {{}, Failure("cannot take counter " + name, taken.error)};
    }
    const auto value = FirstNumber(taken.value);
    if (!value) {
        return {{}, Failure("cannot take counter " + name, "no value came back")};
    }
    return {*value, {}};
}

RecordResult<bool> SqlRecordStore::ClaimRow(const std::string& table, const std::string& key,
                                            const std::string& device) {
    if (device.empty()) {
        return {{},
                "row " + key + " of " + table + " cannot be claimed for a device without a name"};
    }
    // The update leaves the holder as it is; it is there so that RETURNING names the holder
    // whether this claim inserted the row or found it.
    const auto holder =
        WriteOne("INSERT INTO claimed_rows (table_name, row_key, device) VALUES ($1, $2, $3)"
                 " ON CONFLICT (table_name, row_key) DO UPDATE SET device = claimed_rows.device"
                 " RETURNING device",
                 {table, key, device});
    if (!holder.Ok()) {
        return {{}, Failure("cannot claim row " + key + " of " + table, holder.error)};
    }
    return {FirstValue(holder.value) == device, {}};
}

RecordResult<RecordDone> SqlRecordStore::ExportCsv(std::ostream& out) {
    std::string columns;
    for (const char* column : kAttemptColumns) {
        columns += std::string(columns.empty() ? "" : ", ") + "CAST(" + column + " AS TEXT)";
    }
    const auto rows = session_->Run("SELECT " + columns + " FROM attempts ORDER BY id", {});
    if (!rows.Ok()) {
        return {{}, Failure("cannot read the attempts", rows.error)};
    }
    WriteAttemptsCsv(out, rows.value);
    out.flush();
    if (!out) {
        return {{}, "cannot write the export of record database " + session_->Where()};
    }
    return {};
}

} // namespace kelsun
