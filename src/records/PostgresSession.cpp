#include "records/PostgresSession.h"

#include <libpq-fe.h>

#include <memory>
#include <utility>

namespace kelsun {

namespace {

constexpr const char* kConnectTimeoutSeconds = "10";

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// "database kelsun on /run/postgresql:5432": what the messages name.
std::string Describe(const PGconn* connection) {
    const auto part = [](const char* text) { return std::string(text ? text : ""); };
    return "PostgreSQL database " + part(PQdb(connection)) + " on " + part(PQhost(connection)) +
           ":" + part(PQport(connection));
}

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};

} // namespace

PostgresSession::PostgresSession(PGconn* connection, std::string where)
    : connection_(connection), where_(std::move(where)) {}

PostgresSession::~PostgresSession() {
    PQfinish(connection_);
}

RecordResult<std::unique_ptr<SqlSession>> PostgresSession::Open(const std::string& connection) {
    // An unreachable server fails within the timeout instead of the system's minutes of TCP
    // retries; a connect_timeout in the connection string comes later and wins.
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {kConnectTimeoutSeconds, connection.c_str(), nullptr};
    PGconn* raw = PQconnectdbParams(keywords, values, 1);
    if (raw == nullptr) {
        return {{}, "record database (PostgreSQL): cannot connect (out of memory)"};
    }
    std::unique_ptr<PostgresSession> session(new PostgresSession(raw, Describe(raw)));
    if (PQstatus(raw) != CONNECTION_OK) {
        return {{},
                "record database " + session->Where() + ": cannot connect (" +
                    Trimmed(PQerrorMessage(raw)) + ")"};
    }
    // "relation already exists, skipping" and the like are no concern of the caller's output.
    PQsetNoticeProcessor(
        raw, [](void*, const char*) {}, nullptr);
    return {std::move(session), {}};
}

RecordResult<std::vector<RecordRow>>
PostgresSession::Run(const std::string& sql,
                     const std::vector<std::optional<std::string>>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) {
        values.push_back(param ? param->c_str() : nullptr);
    }
    const std::unique_ptr<PGresult, ResultDeleter> result(
        PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                     values.data(), nullptr, nullptr, 0));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const auto message = Trimmed(result.get() ? PQresultErrorMessage(result.get())
                                                  : PQerrorMessage(connection_));
        return {{}, message.empty() ? std::string("the connection was lost") : message};
    }
    std::vector<RecordRow> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        RecordRow fields;
        for (int column = 0; column < PQnfields(result.get()); ++column) {
            fields.push_back(
                PQgetisnull(result.get(), row, column)
                    ? std::nullopt
                    : std::optional<std::string>(
                          std::in_place, PQgetvalue(result.get(), row, column),
                          static_cast<std::size_t>(PQgetlength(result.get(), row, column))));
        }
        rows.push_back(std::move(fields));
    }
    return {std::move(rows), {}};
}

} // namespace kelsun
