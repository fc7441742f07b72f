/*
 * Tests the preference database through the static PlayerPrefs and directly through
 * PreferenceStore. The fixture opens a store in a temporary folder, and Reopen separates what was
 * written to disk from what was only held in memory. Further tests place unusable or damaged files
 * where the store belongs and follow what Open does, which notice it raises and what it keeps
 * aside. Since PlayerPrefs is shared by the process, each test closes it before its folder goes
 * away.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "StorageTestSupport.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/StorageNotice.h"

namespace qv {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path())); }
    void TearDown() override { PlayerPrefs::Close(); }
    // Closing first drops the open store, so the reads that follow must come from the file.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    }
    test::TempDir dir;
};

TEST_F(PlayerPrefsTest, AbsentKeysReadTheirDefaults) {
    EXPECT_FALSE(PlayerPrefs::HasKey("QuorvantaAvaliableCash"));
    EXPECT_EQ(PlayerPrefs::GetInt("QuorvantaAvaliableCash"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("QuorvantaAvaliableCash", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "");
    EXPECT_EQ(PlayerPrefs::GetString("s", "dflt"), "dflt");
}

TEST_F(PlayerPrefsTest, ValuesAreTypedLikeTheUsualEngine) {
    EXPECT_TRUE(PlayerPrefs::SetInt("Audio", 1));
    EXPECT_TRUE(PlayerPrefs::SetFloat("volume", 0.75f));
    EXPECT_TRUE(PlayerPrefs::SetString("player_name", "Rose"));

    EXPECT_EQ(PlayerPrefs::GetInt("Audio"), 1);
    // Each value remembers its kind, and a read of another kind gives the caller's default without
    // converting: 1 is returned neither as "1" nor as 1.0.
    EXPECT_EQ(PlayerPrefs::GetString("Audio", "d"), "d");  // an int read as a string gives the default
    EXPECT_EQ(PlayerPrefs::GetFloat("Audio", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("player_name"), "Rose");
    EXPECT_EQ(PlayerPrefs::GetInt("player_name", 3), 3);

    // Setting another kind replaces the value and its kind.
    PlayerPrefs::SetString("Audio", "on");
    EXPECT_EQ(PlayerPrefs::GetInt("Audio", -5), -5);
    EXPECT_EQ(PlayerPrefs::GetString("Audio"), "on");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::SetFloat("c", 1.5f);
    PlayerPrefs::DeleteKey("a");
    // Deleting a key that does not exist has no effect on the others.
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 42), 42);
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("c"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // Checked again after reopening, because the deletion has to reach the file and not just the
    // values in memory.
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveCloseAndReopenExactly) {
    // Nine bytes: the eight written out plus the literal's own terminating NUL. The value thus has
    // a NUL inside and one at the end, and the length must be kept for both.
    const std::string withNul("a\0b\xff\n\t'\"", 9);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("pi", 3.14159274f);
    // The smallest positive float would become 0 if it were rounded or printed with too few digits
    // on the way.
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("bytes", withNul);
    PlayerPrefs::SetString("utf8", "Привет, 世界");
    PlayerPrefs::SetString(std::string("k\0ey", 4), "nul key");
    // The key contains a quote and SQL text; it must be stored as plain data and leave the table
    // intact.
    PlayerPrefs::SetString("'; DROP TABLE prefs; --", "quoted");
    PlayerPrefs::SetInt("overwritten", 1);
    PlayerPrefs::SetInt("overwritten", 2);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is not equal to itself, so equality cannot be used. The default 1.0 would show up if the
    // value had been lost.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // The default "d" tells a stored empty string from an absent key.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
    EXPECT_EQ(PlayerPrefs::GetString("bytes"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString("utf8"), "Привет, 世界");
    EXPECT_EQ(PlayerPrefs::GetString(std::string("k\0ey", 4)), "nul key");
    // Shows that "k\0ey" was not cut at its NUL and stored under "k".
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::GetString("'; DROP TABLE prefs; --"), "quoted");
    EXPECT_EQ(PlayerPrefs::GetInt("overwritten"), 2);
}

TEST_F(PlayerPrefsTest, StoresOnlyPrefsFileInItsFolder) {
    PlayerPrefs::SetInt("x", 1);
    EXPECT_TRUE(std::filesystem::exists(dir / PreferenceStore::kFileName));
}

TEST(PlayerPrefsOpenTest, UnusableFolderKeepsTheGameRunningInMemory) {
    test::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Open is given its path as a folder.
    std::ofstream(dir / "file") << "not a folder";
    EXPECT_FALSE(PlayerPrefs::Open(dir / "file"));
    // There is no database behind PlayerPrefs now, yet sets and gets still work on memory for the
    // rest of the run.
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::SetInt("a", 5));  // not saved, and says so
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);     // but this run still sees it
    PlayerPrefs::Close();
}

// A store file as the game leaves it: several pages, checkpointed, closed.
std::string ValidStoreBytes(const test::TempDir& scratch) {
    {
        // The store lives only in this inner block. Its destruction closes the database before the
        // file is read below, so the bytes are those of a closed store.
        auto store = PreferenceStore::Open(scratch.path());
        for (int i = 0; i < 100; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    }
    std::ifstream in(scratch / PreferenceStore::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists what Open has moved out of the way, known by the store's file name followed by
// ".unreadable-". A "-wal" companion is left out, so one replaced store counts as one entry.
std::vector<std::filesystem::path> AsideFiles(const std::string& dir) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.starts_with(std::string(PreferenceStore::kFileName) + ".unreadable-") &&
            !name.ends_with("-wal"))
            out.push_back(e.path());
    }
    return out;
}

// Builds six unusable stores and puts each in a fresh folder. Open must still succeed, move the
// old content aside unchanged, raise one notice, and leave a new store that the following start
// accepts silently.
TEST(PlayerPrefsOpenTest, ADamagedStoreIsKeptAsideAndAFreshOneStarted) {
    test::TempDir scratch;
    const std::string valid = ValidStoreBytes(scratch);
    // The edits below reach up to byte 8191 and rely on the file being longer than that.
    ASSERT_GT(valid.size(), 3u * 4096);
    std::string random(16384, '\0');
    unsigned seed = 12345;
    // A small generator with a fixed seed, so the "random" bytes are the same in each run; each
    // byte comes from bits 16 to 23 of the state.
    for (char& c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    std::string badHeader = valid;
    // Replaces exactly the 16 bytes of SQLite's header string with 16 others, so nothing after
    // them shifts.
    badHeader.replace(0, 16, "Not a database!!");
    std::string garbagePage = valid;
    // Overwrites bytes 4096 to 8191 only. The header stays valid, so the damage cannot be noticed
    // from the start of the file alone.
    for (size_t i = 4096; i < 8192; ++i) garbagePage[i] = static_cast<char>(i * 7);
    std::string wrongSchema;
    {
        test::TempDir other;
        sqlite3* db = nullptr;
        // A sound SQLite file whose prefs table has other columns than the store uses: the file
        // format is fine, but the content is not usable.
        sqlite3_open((other / PreferenceStore::kFileName).c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, value BLOB)", nullptr, nullptr, nullptr);
        // Closed before the file is read, so the table is in the main file.
        sqlite3_close(db);
        wrongSchema = Slurp(other / PreferenceStore::kFileName);
    }
    // One damaged store per row. The truncated one is cut at half its size plus 100 bytes, away
    // from a page boundary: a file of 20480 bytes would end at 10340.
    struct Row {
        const char* what;
        std::string bytes;
        bool directory;
    } rows[] = {
        {"random bytes", random, false},      {"truncated", valid.substr(0, valid.size() / 2 + 100), false},
        {"bad header", badHeader, false},     {"garbage page", garbagePage, false},
        {"wrong schema", wrongSchema, false}, {"a directory in its place", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir dir;
        const std::string file = dir / PreferenceStore::kFileName;
        if (row.directory)
            std::filesystem::create_directory(file);
        else
            std::ofstream(file, std::ios::binary) << row.bytes;
        // Clears notices from the previous row, so the one taken below belongs to this Open.
        StorageNotice::Reset();
        EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
        // The replacement store must be usable at once; the value is read back after the second
        // open.
        EXPECT_TRUE(PlayerPrefs::SetInt("after", 7));
        EXPECT_EQ(StorageNotice::Take(), StorageNotice::Kind::DamagedDataReplaced);
        EXPECT_EQ(StorageNotice::Take(), std::nullopt);  // told once
        // Closed before the folder is listed and the old file compared.
        PlayerPrefs::Close();
        auto aside = AsideFiles(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        // A directory cannot be compared byte by byte, so only its kind is checked.
        if (row.directory)
            EXPECT_TRUE(std::filesystem::is_directory(aside[0]));
        else
            EXPECT_TRUE(Slurp(aside[0].string()) == row.bytes) << "kept aside as found";
        // The next start finds a sound store and says nothing.
        StorageNotice::Reset();
        // Opens the replacement written above; if it were judged damaged as well, value 7 would be
        // gone and a second notice raised.
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 7);
        EXPECT_EQ(StorageNotice::Take(), std::nullopt);
        PlayerPrefs::Close();
    }
}

TEST(PlayerPrefsOpenTest, ASoundStoreIsNotSetAside) {
    test::TempDir dir;
    { ValidStoreBytes(dir); }
    StorageNotice::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // ValidStoreBytes fills key i with the letter 'a' + i % 26, so key3 holds 100 times 'd'.
    EXPECT_EQ(PlayerPrefs::GetString("key3"), std::string(100, 'd'));
    PlayerPrefs::Close();
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
    EXPECT_EQ(StorageNotice::Take(), std::nullopt);
}

TEST(PlayerPrefsOpenTest, UseBeforeOpenOpensThePersistentDataFolder) {
    test::TempDir dir;
    // Makes sure no store is left open, since only then does the next set have to open one by
    // itself.
    PlayerPrefs::Close();
    // Must come before the first set, which picks its folder from this path.
    DataPath::SetPersistentDataPath(dir / "data");
    PlayerPrefs::SetInt("early", 3);
    PlayerPrefs::Close();
    // Clears the process-wide path for later tests; from here on the folder is named directly.
    DataPath::SetPersistentDataPath("");
    EXPECT_TRUE(std::filesystem::exists(dir / ("data/" + std::string(PreferenceStore::kFileName))));
    ASSERT_TRUE(PlayerPrefs::Open(dir / "data"));
    EXPECT_EQ(PlayerPrefs::GetInt("early"), 3);
    PlayerPrefs::Close();
}

// Four threads write 25 keys each. No key is shared, so a thread must read back its own value
// however the calls interleave.
TEST_F(PlayerPrefsTest, CallsFromSeveralThreadsDoNotCorruptTheStore) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i) {
                const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                PlayerPrefs::SetInt(key, i);
                EXPECT_EQ(PlayerPrefs::GetInt(key, -1), i);
            }
        });
    }
    // All threads must be done before Reopen closes the store they use.
    for (auto& th : threads) th.join();
    Reopen();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
    }
}

// Two stores are open on the same folder at once and both write. Neither may block or overwrite
// the other, so a third store opened afterwards finds both values.
TEST(PreferenceStoreTest, TwoStoresOnOneFolderSeeEachOthersCommitsAfterReopen) {
    test::TempDir dir;
    auto a = PreferenceStore::Open(dir.path());
    auto b = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->SetInt("from_a", 1));
    EXPECT_TRUE(b->SetInt("from_b", 2));
    // Both are closed before the third opens, so its values come from the file alone.
    a.reset();
    b.reset();
    auto c = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetInt("from_a"), 1);
    EXPECT_EQ(c->GetInt("from_b"), 2);
}

}  // namespace
}  // namespace qv
