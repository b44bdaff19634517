#pragma once

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh, empty record database for one test: a SQLite file in a folder of its own, or a new
// database on the PostgreSQL server that scripts/with-postgres starts (KELSUN_TEST_POSTGRES, a
// connection string to its "postgres" database).
namespace kelsun::test {

enum class BackEnd { Sqlite, Postgres };

inline const char* BackEndName(BackEnd backEnd) {
    return backEnd == BackEnd::Sqlite ? "Sqlite" : "Postgres";
}

class TestDatabase {
public:
    TestDatabase() = default;
    ~TestDatabase() {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Empty when the back end cannot be had here (the reason is in Skipped()).
    std::string Make(BackEnd backEnd) {
        if (backEnd == BackEnd::Sqlite) {
            char pattern[] = "/tmp/kelsun-records-XXXXXX";
            if (mkdtemp(pattern) == nullptr) {
                skipped_ = "no temporary folder";
                return {};
            }
            folder_ = pattern;
            return folder_ + "/records.sqlite";
        }
        const char* server = std::getenv("KELSUN_TEST_POSTGRES");
        if (server == nullptr || *server == '\0') {
            skipped_ = "KELSUN_TEST_POSTGRES is not set: run the tests under scripts/with-postgres";
            return {};
        }
        static std::atomic<int> made{0};
        const auto name = "kelsun_test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
        PGconn* connection = PQconnectdb(server);
        const bool connected = PQstatus(connection) == CONNECTION_OK;
        if (connected) {
            PQclear(PQexec(connection, ("CREATE DATABASE " + name).c_str()));
        }
        PQfinish(connection);
        std::string where = server;
        const auto database = where.find("/postgres?");
        if (!connected || database == std::string::npos) {
            skipped_ = "cannot reach the server of KELSUN_TEST_POSTGRES";
            return {};
        }
        return where.replace(database, 9, "/" + name);
    }
    const std::string& Skipped() const { return skipped_; }

private:
    std::string folder_;
    std::string skipped_;
};

} // namespace kelsun::test
