// The preference store on a disk that is full or read-only: the game keeps playing on what it has in
// memory, says so once, and writes everything as soon as the disk takes it again.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/StorageNotice.h"
#include "support/SmallDisk.h"

namespace qv {
namespace {

// PlayerPrefs and StorageNotice are static and shared by the whole process, so each test starts
// with no pending notice and ends with the store closed.
class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp bypasses the test body, but TearDown still runs.
        if (!disk.ok()) GTEST_SKIP() << disk.reason();
        StorageNotice::Reset();
    }
    void TearDown() override {
        // Closed here while the disk member still exists; it is destroyed only after TearDown.
        PlayerPrefs::Close();
        StorageNotice::Reset();
    }
    std::string folder() const { return disk / "data"; }
    test::SmallDisk disk;
};

TEST_F(FullDiskTest, AFullDiskAtStartKeepsValuesInMemoryAndWritesThemOnceThereIsRoom) {
    disk.Fill();
    EXPECT_FALSE(PlayerPrefs::Open(folder()));
    EXPECT_EQ(StorageNotice::Take(), StorageNotice::Kind::ProgressNotSaved);
    EXPECT_FALSE(PlayerPrefs::SetInt("coins", 40));
    EXPECT_FALSE(PlayerPrefs::SetString("name", "Ada"));
    // This delete and the next set happen in memory only; 41, not 40, must be what reaches the
    // disk later.
    PlayerPrefs::DeleteKey("coins");
    EXPECT_FALSE(PlayerPrefs::SetInt("coins", 41));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 41);
    EXPECT_EQ(StorageNotice::Take(), std::nullopt);  // told once
    EXPECT_FALSE(PlayerPrefs::Save());

    disk.Free();
    EXPECT_TRUE(PlayerPrefs::SetInt("level", 3));  // the next change writes everything
    // Reopening makes the reads below come from the file rather than from memory.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(folder()));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 41);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
}

TEST_F(FullDiskTest, TheDiskFillingWhileRunningLosesNothingOnceItHasRoomAgain) {
    ASSERT_TRUE(PlayerPrefs::Open(folder()));
    ASSERT_TRUE(PlayerPrefs::SetInt("before", 1));
    disk.Fill();
    int failed = 0;
    // 200 values of 512 bytes, 102400 in all. Some of the first may still fit, so the test asks
    // only for a failure count above zero.
    for (int i = 0; i < 200; ++i)
        if (!PlayerPrefs::SetString("k" + std::to_string(i), std::string(512, 'x'))) ++failed;
    EXPECT_GT(failed, 0);
    EXPECT_EQ(StorageNotice::Take(), StorageNotice::Kind::ProgressNotSaved);
    disk.Free();
    // One Save has to write all the sets that failed, since the loop below checks all 200 keys.
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(folder()));
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(PlayerPrefs::GetString("k" + std::to_string(i)).size(), 512u) << i;
}

TEST_F(FullDiskTest, AReadOnlyFolderIsReadAndPlayedInMemory) {
    ASSERT_TRUE(PlayerPrefs::Open(folder()));
    ASSERT_TRUE(PlayerPrefs::SetInt("coins", 9));
    PlayerPrefs::Close();
    ASSERT_TRUE(disk.SetReadOnly(true));
    // Drops any notice from the writable phase, so the one taken below comes from the read-only
    // open.
    StorageNotice::Reset();
    EXPECT_FALSE(PlayerPrefs::Open(folder()));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 9);  // what was saved is still there
    EXPECT_EQ(StorageNotice::Take(), StorageNotice::Kind::ProgressNotSaved);
    EXPECT_FALSE(PlayerPrefs::SetInt("coins", 10));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
    EXPECT_FALSE(AtomicFile::Write(folder() + "/GameData.dat", "{}"));

    ASSERT_TRUE(disk.SetReadOnly(false));
    // No set follows the return to a writable disk, so Save alone must carry the in-memory 10 over
    // the stored 9.
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(folder()));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
}

}  // namespace
}  // namespace qv
