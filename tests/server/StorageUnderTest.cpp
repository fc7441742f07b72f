/*
 * Decides from the environment whether the tests run on SQLite or PostgreSQL, and hooks that
 * choice into GoogleTest during static initialization, before the tests start. For PostgreSQL, an
 * environment owns the cluster for the whole run, and a listener creates a database before each
 * test and publishes its address in QUORVANTA_DATABASE. DatabaseFor reads the same variable, so
 * the test process and the servers it starts reach the same database.
 */
#include "StorageUnderTest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "PostgresCluster.h"

namespace {

// Null until SetUp succeeds and again after TearDown; the listener takes null to mean that there
// is no cluster to create databases in.
std::unique_ptr<PostgresCluster> cluster;

class PostgresEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        try {
            cluster = std::make_unique<PostgresCluster>();
        } catch (const std::exception& e) {
            GTEST_SKIP() << "PostgreSQL cannot start here, so the tests on PostgreSQL are skipped: "
                         << e.what();
        }
    }
    void TearDown() override { cluster.reset(); }
};

// Every test starts on a database of its own.
class FreshDatabase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        if (!cluster) return;
        try {
            // setenv copies the text, so the temporary string may die at the end of this
            // statement.
            setenv("QUORVANTA_DATABASE", cluster->CreateDatabase().c_str(), 1);
        } catch (const std::exception& e) {
            // With the variable gone, DatabaseFor falls back to the SQLite file, but the test is
            // already marked as failed.
            unsetenv("QUORVANTA_DATABASE");
            ADD_FAILURE() << e.what();
        }
    }
    void OnTestEnd(const ::testing::TestInfo&) override { unsetenv("QUORVANTA_DATABASE"); }
};

[[maybe_unused]] const bool registered = [] {
    // IsPostgres reads nothing but the environment, so it can be called this early. GoogleTest
    // takes ownership of both objects created below.
    if (StorageUnderTest::IsPostgres()) {
        ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDatabase);
    } else {
        // A database named in the developer's own environment must never receive test data.
        unsetenv("QUORVANTA_DATABASE");
    }
    return true;
}();

}  // namespace

namespace StorageUnderTest {

bool IsPostgres() {
    const char* kind = std::getenv("QUORVANTA_TEST_STORAGE");
    return kind && std::strcmp(kind, "postgresql") == 0;
}

quorvanta::server::storage::Database DatabaseFor(const std::filesystem::path& sqliteFile) {
    using quorvanta::server::storage::Database;
    const char* uri = std::getenv("QUORVANTA_DATABASE");
    if (IsPostgres() && uri) return {Database::Engine::Postgres, uri};
    return {Database::Engine::Sqlite, sqliteFile.string()};
}

std::unique_ptr<quorvanta::server::storage::ServerStorage> Open(const std::filesystem::path& sqliteFile) {
    return quorvanta::server::storage::Open(DatabaseFor(sqliteFile));
}

}  // namespace StorageUnderTest
