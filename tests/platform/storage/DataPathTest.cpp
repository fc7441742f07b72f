/*
 * Runs a table of settings through DataPath and checks which source decides the persistent data
 * folder: the setter, QUORVANTA_DATA_DIR, XDG_DATA_HOME, then HOME. For each row the variables and
 * the setter are put in place before the path is asked for, and the folder must then exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "StorageTestSupport.h"
#include "platform/storage/DataPath.h"

namespace qv {
namespace {

TEST(DataPathTest, PrecedenceSetterThenEnvironmentThenXdgThenHome) {
    test::TempDir dir;
    struct Case {
        const char* what;
        std::string setter;
        // nullopt and "" are separate inputs: an empty QUORVANTA_DATA_DIR has its own row and must
        // fall through to XDG_DATA_HOME.
        std::optional<std::string> env, xdg, home;
        std::string expected;
    };
    const std::string d = dir.path();
    const Case cases[] = {
        {"setter wins", d + "/flag", d + "/env", d + "/xdg", d + "/home", d + "/flag"},
        {"environment next", "", d + "/env", d + "/xdg", d + "/home", d + "/env"},
        {"empty environment ignored", "", "", d + "/xdg", d + "/home", d + "/xdg/quorvanta"},
        {"XDG next", "", std::nullopt, d + "/xdg", d + "/home", d + "/xdg/quorvanta"},
        {"relative XDG ignored", "", std::nullopt, "rel/xdg", d + "/home",
         d + "/home/.local/share/quorvanta"},
        {"HOME last", "", std::nullopt, std::nullopt, d + "/home", d + "/home/.local/share/quorvanta"},
        {"trailing slashes dropped", d + "/flag//", std::nullopt, std::nullopt, d + "/home", d + "/flag"},
        {"trailing slash of XDG", "", std::nullopt, d + "/xdg/", d + "/home", d + "/xdg/quorvanta"},
        {"trailing slash of environment", "", d + "/env/", std::nullopt, d + "/home", d + "/env"},
    };
    for (const auto& c : cases) {
        test::ScopedEnv env("QUORVANTA_DATA_DIR", c.env);
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        // Called on each row, also with "", so that a folder set by an earlier row does not win
        // again.
        DataPath::SetPersistentDataPath(c.setter);
        const std::string path = DataPath::persistentDataPath();
        EXPECT_EQ(path, c.expected) << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(path)) << c.what << ": created on demand";
    }
    // The setter outlives this test, so it is cleared for tests that run later in the process.
    DataPath::SetPersistentDataPath("");
}

}  // namespace
}  // namespace qv
