#include "records/RecordStore.h"

#include "records/PostgresSession.h"
#include "records/SqlRecordStore.h"
#include "records/SqliteSession.h"

#include <utility>

namespace kelsun {

bool IsPostgresConnection(const std::string& where) {
    return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

RecordResult<std::unique_ptr<RecordStore>> OpenRecordStore(const std::string& where, Clock clock) {
    if (where.empty()) {
        return {{}, "no record database given: name a file or a postgresql:// connection"};
    }
    auto session =
        IsPostgresConnection(where) ? PostgresSession::Open(where) : SqliteSession::Open(where);
    if (!session.Ok()) {
        return {{}, session.error};
    }
    auto store = std::make_unique<SqlRecordStore>(std::move(session.value), std::move(clock));
    if (auto prepared = store->PrepareSchema(); !prepared.Ok()) {
        return {{}, prepared.error};
    }
    return {std::move(store), {}};
}

} // namespace kelsun
