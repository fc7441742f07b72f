/*
 * Checks the language table from both ends: small tables written here pin down how the parser
 * reads and when it stops or refuses, and the packaged table is held to the stricter rules the
 * game relies on. The packaged check splits the file on its own first and then compares its counts
 * with the parser's, because the parser drops everything after a bad line without an error. The
 * line-breaking of two-line labels is checked separately, on plain strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "localization/TextObserver.h"
#include "localization/TextReader.h"
#include "platform/storage/Resources.h"

using qv::Localization::TextObserver;
using qv::Localization::TextReader;

namespace {

TEST(LanguageTable, ParsesTheHeaderAndEveryEntryUpToTheFirstBadLine) {
    struct Case {
        const char* what;
        std::string table;
        std::vector<std::string> names;
        std::vector<std::string> keys;  // keys read into every language
    };
    // Names come back trimmed and in capitals, so " english " reads as ENGLISH. In the second
    // table "No" has two cells where the header has three, so reading ends there and the complete
    // "Later" line after it is lost too.
    const Case cases[] = {
        {"two languages ending with a line feed",
         "Key\t english \tFrench\nYes\tYes\tOui\nNo\tNo\tNon\n",
         {"ENGLISH", "FRENCH"},
         {"Yes", "No"}},
        {"a short line ends the reading",
         "Key\tEnglish\tFrench\nYes\tYes\tOui\nNo\tNo\nLater\tLater\tPlus tard\n",
         {"ENGLISH", "FRENCH"},
         {"Yes"}},
        {"a repeated key ends the reading",
         "Key\tEnglish\nYes\tYes\nYes\tAgain\nNo\tNo\n",
         {"ENGLISH"},
         {"Yes"}},
        {"extra cells are ignored", "Key\tEnglish\nYes\tYes\tspare\n", {"ENGLISH"}, {"Yes"}},
        {"a header alone", "Key\tEnglish", {"ENGLISH"}, {}},
        {"no languages at all", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto languages = TextReader::Parse(c.table);
        ASSERT_EQ(languages.size(), c.names.size());
        for (size_t i = 0; i < languages.size(); ++i) {
            EXPECT_EQ(languages[i].name, c.names[i]);
            // The equal count rules out extra keys and the lookups rule out lacking ones, since a
            // key that isn't there reads as an empty text.
            EXPECT_EQ(languages[i].keyValuePair.size(), c.keys.size());
            for (const auto& key : c.keys) EXPECT_FALSE(languages[i].ValueOfKey(key).empty()) << key;
        }
    }
    // The key column is not a language, so French, the third column, is index 1.
    auto languages = TextReader::Parse("Key\tEnglish\tFrench\nYes\tYes\tOui\n");
    EXPECT_EQ(languages[1].ValueOfKey("Yes"), "Oui");
    EXPECT_EQ(languages[1].ValueOfKey("Maybe"), "");
}

TEST(LanguageTable, RefusesATableBeyondItsBound) {
    // The header alone makes the text 12 bytes longer than the bound. That header would normally
    // give one language, so an empty result means the whole table was refused, not cut short.
    std::string huge = "Key\tEnglish\n" + std::string(TextReader::kMaxTableBytes, 'x');
    EXPECT_TRUE(TextReader::Parse(huge).empty());
}

TEST(LanguageTable, TwoLineBreakPutsTheLineFeedBeforeTheMiddleWord) {
    // Each word is written with a space before it, and the line feed goes before word n/2, counted
    // from zero: three words break before word 1, four before word 2, and a single word before
    // itself.
    const std::pair<const char*, const char*> cases[] = {
        {"Buy Now", " Buy\n Now"},
        {"w1 w2 w3", " w1\n w2 w3"},
        {"one two three four", " one two\n three four"},
        {"Single", "\n Single"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TextObserver::TwoLines(in), out) << in;
}

// The packaged table: every entry complete, no empty cell, unique keys, the languages the game promises,
// and the English column equal to its keys.
TEST(LanguageTable, PackagedTableIsCompleteInEveryLanguage) {
    auto text = qv::Resources::LoadText("MultiLanguageData");
    ASSERT_TRUE(text.has_value());
    std::istringstream in(*text);
    std::string line;
    std::getline(in, line);
    // Reading up to each tab yields nothing after a final one, so an empty last cell is added by
    // hand. Without it, a missing last translation would show up as a wrong cell count instead of
    // an empty cell.
    auto split = [](const std::string& s) {
        std::vector<std::string> cells;
        std::stringstream ss(s);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        if (!s.empty() && s.back() == '\t') cells.push_back("");
        return cells;
    };
    const auto header = split(line);
    const std::vector<std::string> expected = {"Key",        "English", "French",   "German",  "Spanish",
                                               "Portuguese", "Italian", "Russian",  "Turkish", "Indonesian",
                                               "Hindi",      "Arabic",  "Japanese", "Korean",  "Chinese"};
    EXPECT_EQ(header, expected);
    std::set<std::string> keys;
    int row = 1;
    while (std::getline(in, line)) {
        ++row;
        if (line.empty()) continue;
        auto cells = split(line);
        // Stops the test here because the checks below index into the cells.
        ASSERT_EQ(cells.size(), header.size()) << "line " << row << ": " << line;
        EXPECT_TRUE(keys.insert(cells[0]).second) << "repeated key on line " << row << ": " << cells[0];
        EXPECT_EQ(cells[1], cells[0]) << "the English column is the key, line " << row;
        for (size_t i = 1; i < cells.size(); ++i)
            EXPECT_FALSE(cells[i].empty()) << "line " << row << " cell " << i;
    }
    // A line the parser rejects would leave its languages with fewer entries than the keys
    // gathered above, so equal counts show that it read to the end. The 15 header cells give 14
    // languages.
    auto languages = TextReader::Parse(*text);
    ASSERT_EQ(languages.size(), header.size() - 1);
    for (const auto& l : languages) EXPECT_EQ(l.keyValuePair.size(), keys.size()) << l.name;
}

}  // namespace
