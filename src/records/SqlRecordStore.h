#pragma once

#include "records/RecordStore.h"
#include "records/SqlSession.h"

#include <functional>
#include <memory>

namespace kelsun {

// The record store on any SQL back end: the schema, and every value handed out inside one write
// transaction of the database.
class SqlRecordStore final : public RecordStore {
public:
    SqlRecordStore(std::unique_ptr<SqlSession> session, Clock clock);

    // Makes the tables when missing and checks the schema version.
    RecordResult<RecordDone> PrepareSchema();

    RecordResult<std::int64_t> BeginAttempt(const AttemptStart& start) override;
    RecordResult<RecordDone> CompleteAttempt(std::int64_t id, AttemptResult result,
                                             const std::string& failureReason,
                                             std::chrono::milliseconds duration) override;
    RecordResult<bool> HasPassed(const std::string& imei) override;
    RecordResult<std::int64_t> TakeCounter(const std::string& name, std::int64_t start) override;
    RecordResult<bool> ClaimRow(const std::string& table, const std::string& key,
                                const std::string& device) override;
    RecordResult<RecordDone> ExportCsv(std::ostream& out) override;

private:
    using Params = std::vector<std::optional<std::string>>;

    // Runs one statement in a write transaction and returns its rows.
    RecordResult<std::vector<RecordRow>> WriteOne(const std::string& sql, const Params& params);
    RecordResult<std::vector<RecordRow>>
    InWriteTransaction(const std::function<RecordResult<std::vector<RecordRow>>()>& work);
    std::string Failure(const std::string& what, const std::string& why) const;

    std::unique_ptr<SqlSession> session_;
    Clock clock_;
};

} // namespace kelsun
