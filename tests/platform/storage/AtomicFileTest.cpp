/*
 * Checks AtomicFile::Write and ReadFile on real folders: a write either replaces the whole target
 * or fails and leaves the old bytes, with no temporary file left in either case. The fixture first
 * stores a known record; the failure tests then provoke an error and end in ExpectUntouched, which
 * looks at both the record and the folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "StorageTestSupport.h"
#include "platform/storage/AtomicFile.h"

namespace qv {
namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AtomicFile::Write(target, "old record")); }
    void ExpectUntouched() {
        EXPECT_EQ(AtomicFile::ReadFile(target), "old record");
        EXPECT_TRUE(test::TempFilesIn(dir.path()).empty());
    }
    test::TempDir dir;
    std::string target = dir / "GameData.dat";
};

TEST_F(AtomicFileTest, WritesAndReplacesWholeFiles) {
    // The explicit length 18 is 16 characters of JSON plus a NUL and 0xff; without it the string
    // would stop at the NUL.
    const std::string bytes("{\"isRated\":true}\0\xff", 18);
    EXPECT_TRUE(AtomicFile::Write(target, bytes));
    EXPECT_EQ(AtomicFile::ReadFile(target), bytes);
    EXPECT_TRUE(AtomicFile::Write(target, ""));
    EXPECT_EQ(AtomicFile::ReadFile(target), "");
    EXPECT_TRUE(test::TempFilesIn(dir.path()).empty());
}

TEST_F(AtomicFileTest, ReadFileOfMissingOrFolderIsEmpty) {
    EXPECT_FALSE(AtomicFile::ReadFile(dir / "absent"));
    EXPECT_FALSE(AtomicFile::ReadFile(dir.path()));
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_FALSE(AtomicFile::Write(dir / "no/such/GameData.dat", "new"));
    ExpectUntouched();
}

TEST_F(AtomicFileTest, FailedRenameLeavesTargetAndNoTemporary) {
    std::filesystem::create_directories(dir / "taken/inner");  // a non-empty folder cannot be replaced
    EXPECT_FALSE(AtomicFile::Write(dir / "taken", "new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken/inner"));
    ExpectUntouched();
}

TEST_F(AtomicFileTest, WriteFailingMidwayLeavesTargetAndNoTemporary) {
    // In a child whose file-size limit is below the new content, the write fails part-way (EFBIG).
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The default action of SIGXFSZ would kill the child; once ignored, writing past 4096
        // bytes returns an error instead.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit code 0 means the 1048576-byte write reported failure. _exit skips the exit handlers
        // and stdio buffers copied from the parent.
        _exit(AtomicFile::Write(target, std::string(1 << 20, 'n')) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    ExpectUntouched();
}

}  // namespace
}  // namespace qv
