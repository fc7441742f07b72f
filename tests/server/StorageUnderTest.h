#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/storage/ServerStorage.h"

// The storage the server's tests run on. By default each test's SQLite file in its own folder. When the
// test binary runs with QUORVANTA_TEST_STORAGE=postgresql it starts one PostgreSQL cluster for the whole
// run and gives every test a fresh database of its own, named to every server the test starts through
// QUORVANTA_DATABASE (which takes the place of --db). When no cluster can start there, every test is
// skipped with the reason.
namespace StorageUnderTest {

bool IsPostgres();
// The running test's database: its PostgreSQL database, or `sqliteFile`.
quorvanta::server::storage::Database DatabaseFor(const std::filesystem::path& sqliteFile);
// Opens that database in this process.
std::unique_ptr<quorvanta::server::storage::ServerStorage> Open(const std::filesystem::path& sqliteFile);

}  // namespace StorageUnderTest
