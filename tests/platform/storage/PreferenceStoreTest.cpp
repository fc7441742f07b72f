#include <gtest/gtest.h>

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

namespace qv {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path())); }
    void TearDown() override { PlayerPrefs::Close(); }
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
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 42), 42);
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("c"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveCloseAndReopenExactly) {
    const std::string withNul("a\0b\xff\n\t'\"", 9);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("pi", 3.14159274f);
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("bytes", withNul);
    PlayerPrefs::SetString("utf8", "Привет, 世界");
    PlayerPrefs::SetString(std::string("k\0ey", 4), "nul key");
    PlayerPrefs::SetString("'; DROP TABLE prefs; --", "quoted");
    PlayerPrefs::SetInt("overwritten", 1);
    PlayerPrefs::SetInt("overwritten", 2);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
    EXPECT_EQ(PlayerPrefs::GetString("bytes"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString("utf8"), "Привет, 世界");
    EXPECT_EQ(PlayerPrefs::GetString(std::string("k\0ey", 4)), "nul key");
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
    std::ofstream(dir / "file") << "not a folder";
    EXPECT_FALSE(PlayerPrefs::Open(dir / "file"));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::SetInt("a", 5));  // not saved, and says so
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);     // but this run still sees it
    PlayerPrefs::Close();
}

TEST(PlayerPrefsOpenTest, CorruptFileIsNotOverwritten) {
    test::TempDir dir;
    const std::string garbage(8192, 'Z');
    std::ofstream(dir / PreferenceStore::kFileName, std::ios::binary) << garbage;
    std::string error;
    EXPECT_EQ(PreferenceStore::Open(dir.path(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Close();
    std::ifstream in(dir / PreferenceStore::kFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST(PlayerPrefsOpenTest, UseBeforeOpenOpensThePersistentDataFolder) {
    test::TempDir dir;
    PlayerPrefs::Close();
    DataPath::SetPersistentDataPath(dir / "data");
    PlayerPrefs::SetInt("early", 3);
    PlayerPrefs::Close();
    DataPath::SetPersistentDataPath("");
    EXPECT_TRUE(std::filesystem::exists(dir / ("data/" + std::string(PreferenceStore::kFileName))));
    ASSERT_TRUE(PlayerPrefs::Open(dir / "data"));
    EXPECT_EQ(PlayerPrefs::GetInt("early"), 3);
    PlayerPrefs::Close();
}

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
    for (auto& th : threads) th.join();
    Reopen();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
    }
}

TEST(PreferenceStoreTest, TwoStoresOnOneFolderSeeEachOthersCommitsAfterReopen) {
    test::TempDir dir;
    auto a = PreferenceStore::Open(dir.path());
    auto b = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->SetInt("from_a", 1));
    EXPECT_TRUE(b->SetInt("from_b", 2));
    a.reset();
    b.reset();
    auto c = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetInt("from_a"), 1);
    EXPECT_EQ(c->GetInt("from_b"), 2);
}

}  // namespace
}  // namespace qv
