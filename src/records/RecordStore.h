#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The record of a production line: one row per device attempt, plus the unique values (counters,
// rows of a per-device table) handed out to exactly one device. Two back ends keep the same
// schema: a SQLite file shared by the processes of one PC, and a PostgreSQL database shared by
// several PCs.
//
// A store object holds one database connection and is not safe to call from two threads at once:
// give each station thread a store of its own (OpenRecordStore again with the same place). Stores
// of several threads, processes or PCs on one database never hand out the same value twice.
//
// A call that fails (the disk full, the server gone) changes nothing and says so; after a lost
// server connection every call fails until the store is opened again.
//
// A row still in "writing" (its station crashed, lost power or lost its line before completing
// it) reads as "interrupted" wherever rows are read, without being changed: a completion that
// comes late still lands, and a row being written by a live station elsewhere is never
// overwritten.
namespace kelsun {

enum class AttemptResult { Writing, Passed, Failed, Interrupted };

// "writing", "passed", "failed", "interrupted": the result column's values.
const char* AttemptResultName(AttemptResult result);

// A failed call says what failed and where (the database's file or server); value is then left
// default.
template <typename T> struct RecordResult {
    T value{};
    std::string error;

    bool Ok() const { return error.empty(); }
};

struct RecordDone {};

// What is known of a device attempt when its first write frame is about to go out.
struct AttemptStart {
    std::string station;
    std::string port;
    std::string model;
    std::string firmware;
    std::string imei;
    std::string serialNumber;
    std::string iccid;
    std::string configFileName;
    std::string configFileContents; // stored as its SHA-256, not itself
    // The per-device values written, as profile key and value; never the MQTT password.
    std::vector<std::pair<std::string, std::string>> deviceValues;
};

using Clock = std::function<std::chrono::system_clock::time_point()>;

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // Writes the attempt's row in state "writing"; its id completes it.
    virtual RecordResult<std::int64_t> BeginAttempt(const AttemptStart& start) = 0;
    // Completes a row still in "writing" with passed, failed or interrupted.
    virtual RecordResult<RecordDone> CompleteAttempt(std::int64_t id, AttemptResult result,
                                                     const std::string& failureReason,
                                                     std::chrono::milliseconds duration) = 0;
    // Whether a row of that IMEI passed (an empty IMEI never has).
    virtual RecordResult<bool> HasPassed(const std::string& imei) = 0;
    // The counter's next value: start the first time the counter is taken, then one more each
    // time, whoever takes it.
    virtual RecordResult<std::int64_t> TakeCounter(const std::string& name, std::int64_t start) = 0;
    // Claims the row of a per-device table with that key for the device: true when it is now the
    // device's (newly or again), false when another device holds it.
    virtual RecordResult<bool> ClaimRow(const std::string& table, const std::string& key,
                                        const std::string& device) = 0;
    // Every row, oldest first, as UTF-8 CSV (RFC 4180) with a header row.
    virtual RecordResult<RecordDone> ExportCsv(std::ostream& out) = 0;
};

// Whether `where` names a PostgreSQL database ("postgresql://..." or "postgres://...") rather
// than a SQLite file.
bool IsPostgresConnection(const std::string& where);

// "postgresql://..." or "postgres://..." opens that PostgreSQL database; anything else is the path
// of a SQLite file, made when missing. The schema is made when missing. The clock stamps the
// times started and finished.
RecordResult<std::unique_ptr<RecordStore>>
OpenRecordStore(const std::string& where, Clock clock = std::chrono::system_clock::now);

} // namespace kelsun
