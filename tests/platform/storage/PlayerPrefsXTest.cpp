/*
 * Checks how PlayerPrefsX keeps string and integer arrays inside single PlayerPrefs strings.
 * Arrays are stored, the store is closed and reopened, and the same arrays must come back; absent,
 * malformed or wrongly typed values must give an array built from the caller's default and size.
 * The last test pins the encoded text itself, which the malformed samples are variations of.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PlayerPrefsX.h"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

class PlayerPrefsXTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path())); }
    void TearDown() override { PlayerPrefs::Close(); }
    // Forces later reads to come from the folder. A failed assertion here leaves only this helper,
    // not the calling test.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    }
    test::TempDir dir;
};

TEST_F(PlayerPrefsXTest, StringArraysComeBackExactlyAfterReopen) {
    const std::vector<std::pair<const char*, Strings>> cases = {
        {"empty array", {}},
        {"one empty string", {""}},
        {"several empty strings", {"", "", ""}},
        {"unlock record",
         [] {
             // Fifty slots with two filled: the 48 empty strings must keep their places, so the
             // array is not shortened to its named entries.
             Strings s(50, "");
             s[0] = "DustBin";
             s[1] = "Toilet";
             return s;
         }()},
        {"separators", {"a:b", "3:", ":", "0:", ",;|", "qvS1:2:"}},
        {"quotes and newlines", {"'\"", "line\nnext\r\n", "\t"}},
        {"nul bytes", {std::string("\0", 1), std::string("x\0y\0", 4), ""}},
        {"utf-8", {"Grüße", "日本語", "🚽"}},
        {"long", {std::string(100000, 'L')}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        PlayerPrefsX::SetStringArray("case" + std::to_string(i), cases[i].second);
    }
    Reopen();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(PlayerPrefsX::GetStringArray("case" + std::to_string(i)), cases[i].second)
            << cases[i].first;
        // A default of three "d" must not replace a stored value. It matters most for the empty
        // array, which has to come back empty instead of being taken for an absent key.
        EXPECT_EQ(PlayerPrefsX::GetStringArray("case" + std::to_string(i), "d", 3), cases[i].second)
            << cases[i].first;
    }
}

TEST_F(PlayerPrefsXTest, IntArraysComeBackExactly) {
    // The cases include both ends of the int range and negative numbers, so sign and full width
    // must survive the trip through text.
    const std::vector<std::vector<int>> cases = {{},
                                                 {0},
                                                 {72, 70, 68},
                                                 {-1, -2, 0, 3},
                                                 {INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1},
                                                 std::vector<int>(22, 5)};
    for (size_t i = 0; i < cases.size(); ++i) PlayerPrefsX::SetIntArray("ints" + std::to_string(i), cases[i]);
    Reopen();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(PlayerPrefsX::GetIntArray("ints" + std::to_string(i)), cases[i]) << "case " << i;
        EXPECT_EQ(PlayerPrefsX::GetIntArray("ints" + std::to_string(i), 9, 4), cases[i]) << "case " << i;
    }
}

TEST_F(PlayerPrefsXTest, AbsentKeyGivesTheDefaultWithoutStoringIt) {
    EXPECT_EQ(PlayerPrefsX::GetStringArray("QuorvantaVehicleUnlocks", "", 50), Strings(50, ""));
    EXPECT_EQ(PlayerPrefsX::GetStringArray("QuorvantaVehicleUnlocks", "x", 2), Strings(2, "x"));
    EXPECT_EQ(PlayerPrefsX::GetStringArray("QuorvantaVehicleUnlocks"), Strings{});
    EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers"), std::vector<int>{});
    EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers", -1, 3), std::vector<int>(3, -1));
    // A negative default size counts as zero and gives an empty array.
    EXPECT_EQ(PlayerPrefsX::GetIntArray("VideoUnlockers", 1, -4), std::vector<int>{});
    // Reading with a default must not create the key, even after several reads with different
    // defaults.
    EXPECT_FALSE(PlayerPrefs::HasKey("QuorvantaVehicleUnlocks"));
    EXPECT_FALSE(PlayerPrefs::HasKey("VideoUnlockers"));
}

TEST_F(PlayerPrefsXTest, CorruptOrForeignValuesGiveTheDefault) {
    // A valid text is the tag, a count, then length:bytes for each string. "qvS1:3:1:a1:b"
    // promises three strings but holds two, "qvS1:1:9:abc" promises nine bytes but holds three,
    // and "qvS1:1:1:ab" leaves a "b" over. One such mismatch rejects the whole array; no partial
    // result is returned.
    const std::vector<std::pair<const char*, std::string>> corrupt = {
        {"plain text", "DustBin|Toilet"},
        {"empty", ""},
        {"tag only", "qvS1:"},
        {"count too large", "qvS1:3:1:a1:b"},
        {"count huge", "qvS1:4294967295:"},
        {"length past end", "qvS1:1:9:abc"},
        {"trailing bytes", "qvS1:1:1:ab"},
        {"signed length", "qvS1:1:-1:a"},
        {"leading zero count", "qvS1:01:1:a"},
        {"int array under a string key", "qvI1:1:5;"},
    };
    for (const auto& [what, text] : corrupt) {
        PlayerPrefs::SetString("s", text);
        EXPECT_EQ(PlayerPrefsX::GetStringArray("s", "d", 2), Strings(2, "d")) << what;
    }
    // Each integer ends with its own semicolon, the last one too, so "qvI1:2:1;2" is malformed.
    // 2147483648 is one above INT_MAX and must be refused, not wrapped.
    const std::vector<std::pair<const char*, std::string>> corruptInts = {
        {"plain text", "1,2,3"},
        {"missing terminator", "qvI1:2:1;2"},
        {"not a number", "qvI1:1:x;"},
        {"out of range", "qvI1:1:2147483648;"},
        {"count too large", "qvI1:3:1;2;"},
        {"trailing bytes", "qvI1:1:1;;"},
        {"string array under an int key", "qvS1:1:1:a"},
    };
    for (const auto& [what, text] : corruptInts) {
        PlayerPrefs::SetString("i", text);
        EXPECT_EQ(PlayerPrefsX::GetIntArray("i", 7, 2), std::vector<int>(2, 7)) << what;
    }
    // A value of another kind under the key.
    PlayerPrefs::SetInt("n", 5);
    // The key holds an int, so there is no text to decode and the defaults apply.
    EXPECT_EQ(PlayerPrefsX::GetStringArray("n", "d", 1), Strings{"d"});
    EXPECT_EQ(PlayerPrefsX::GetIntArray("n", 1, 1), std::vector<int>{1});
}

TEST(PlayerPrefsXEncodingTest, DecodesWhatItEncodes) {
    // The last string contains a NUL and a colon; the length prefix lets both pass without
    // escaping.
    const Strings s = {"", "a", std::string("\0:", 2)};
    EXPECT_EQ(PlayerPrefsX::DecodeStringArray(PlayerPrefsX::EncodeStringArray(s)), s);
    // Reads as tag, count 2, length 2 with "ab", then length 0 with nothing after its colon.
    // Values saved by players depend on this form, so a change to it makes them unreadable.
    EXPECT_EQ(PlayerPrefsX::EncodeStringArray({"ab", ""}), "qvS1:2:2:ab0:");
    EXPECT_EQ(PlayerPrefsX::EncodeIntArray({-3, 4}), "qvI1:2:-3;4;");
}

}  // namespace
}  // namespace qv
