/*
 * Checks how a resource name becomes a file under an assets root: which extension wins, that bytes
 * come back unchanged, which names are refused and where the root comes from. The fixture builds a
 * new tree in a temporary folder for each test and points the loader's static root at it. The
 * teardown empties that root again, so a later test does not inherit a folder that has been
 * removed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "platform/storage/Resources.h"

namespace qv {
namespace {

// The parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed before the function returns.
void Put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir / "assets";
        // Lies beside the root, not in it, so that a name climbing out would find a real file and
        // a refusal cannot be mistaken for a missing one.
        Put(dir / "secret.txt", "outside");
        Put(root + "/MultiLanguageData.tsv", "tsv");
        Put(root + "/MultiLanguageData.txt", "KEY\tENGLISH\n");
        Put(root + "/BaseData.json", "{}");
        Put(root + "/BaseData", "no extension");
        Put(root + "/Table.tsv", "a\tb");
        Put(root + "/Plain", "plain");
        Put(root + "/fonts/Sans.txt", "nested");
        std::filesystem::create_directories(root + "/Folder.txt");
        Put(root + "/Folder", "file beside a folder");
        // The length is given because the bytes hold a zero, at which a plain literal would end
        // after 4 of the 7.
        Put(root + "/icon.png", std::string("\x89PNG\0\r\n", 7));
        Resources::SetAssetsRoot(root);
    }
    void TearDown() override { Resources::SetAssetsRoot(""); }
    test::TempDir dir;
    std::string root;
};

TEST_F(ResourcesTest, ExtensionsAreTriedInOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"MultiLanguageData", "KEY\tENGLISH\n"},  // .txt before .tsv
        {"BaseData", "{}"},                       // .json before none
        {"Table", "a\tb"},
        {"Plain", "plain"},
        {"fonts/Sans", "nested"},
        {"Folder", "file beside a folder"},  // a folder named Folder.txt is not a resource
    };
    for (const auto& [name, text] : cases) {
        auto loaded = Resources::LoadText(name);
        ASSERT_TRUE(loaded) << name;
        EXPECT_EQ(*loaded, text) << name;
    }
    EXPECT_FALSE(Resources::LoadText("Missing"));
}

TEST_F(ResourcesTest, BytesKeepEveryByte) {
    auto bytes = Resources::LoadBytes("icon.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("\x89PNG\0\r\n", 7));
    // The byte loader tries extensions too: Table is found as Table.tsv.
    auto text = Resources::LoadBytes("Table");
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text->begin(), text->end()), "a\tb");
}

TEST_F(ResourcesTest, NamesCannotLeaveTheAssetsFolder) {
    // Some of these would reach an existing file inside the root, such as ./Plain and fonts//Sans,
    // and are refused all the same. The last name is 7 bytes long with a zero after Plain; cut at
    // that zero it would name a real resource.
    const std::vector<std::string> names = {"../secret",
                                            "../secret.txt",
                                            "fonts/../../secret",
                                            "/etc/passwd",
                                            (dir / "secret.txt"),
                                            "./Plain",
                                            "fonts//Sans",
                                            "",
                                            "fonts/",
                                            "..\\secret",
                                            std::string("Plain\0x", 7)};
    for (const auto& name : names) {
        EXPECT_FALSE(Resources::LoadText(name)) << name;
        EXPECT_FALSE(Resources::LoadBytes(name)) << name;
    }
}

TEST_F(ResourcesTest, RootFromSetterThenEnvironmentThenBuild) {
    Put(dir / "env/Plain.txt", "from env");
    // The root set by the fixture still holds here, so the variable has no effect until the setter
    // is given an empty string.
    test::ScopedEnv env("QUORVANTA_ASSETS_DIR", dir / "env");
    EXPECT_EQ(Resources::LoadText("Plain"), "plain");
    Resources::SetAssetsRoot("");
    EXPECT_EQ(Resources::assetsRoot(), dir / "env");
    EXPECT_EQ(Resources::LoadText("Plain"), "from env");
    test::ScopedEnv noEnv("QUORVANTA_ASSETS_DIR", std::nullopt);
    EXPECT_EQ(Resources::assetsRoot(), QUORVANTA_ASSETS_DIR);
}

}  // namespace
}  // namespace qv
