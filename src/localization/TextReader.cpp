/*
 * Reads the tab-separated language table into static storage that lookups share, and installs a
 * seam through which the framework gets the same texts. Loading happens on the first EnsureLoaded
 * call, which may come from a lookup before any reader component wakes. The component adds a
 * persistent single instance with its own copy of the raw text and lines. Reset drops the table
 * and the seam together, so the next EnsureLoaded starts afresh.
 */
#include "localization/TextReader.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "localization/LanguageHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/ScopedService.h"
#include "platform/storage/Resources.h"
#include "plugin/core/LanguageSeam.h"

namespace qv::Localization {
namespace {

// Returns at least one piece, even for empty input, and keeps empty pieces: "a\t\tb" gives "a", ""
// and "b". The pieces are views into `s`, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// Trimming also removes the carriage return that a CRLF file leaves on the last header cell, so
// "French\r" becomes "FRENCH".
std::string UpperTrimmed(std::string_view cell) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!cell.empty() && isSpace(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && isSpace(cell.back())) cell.remove_suffix(1);
    std::string name(cell);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The framework's toasts reach the loaded table through its language seam.
class TableLanguage : public LanguageSeam {
public:
    std::string Text(const std::string& key) override { return LanguageHandler::GetCurrentLanguageText(key); }
    int CurrentIndex() override { return LanguageHandler::currentLanguageIndex(); }
    bool Has(const std::string& key) override {
        return !TextReader::allLanguages.empty() &&
               TextReader::allLanguages.front().keyValuePair.count(key) > 0;
    }
};

// Kept for the whole process (never destroyed, so no exit-time order matters).
ServiceInstallation& SeamInstallation() {
    static auto* installation = new ServiceInstallation();
    return *installation;
}

// Each run starts without a table; the next lookup reads it again.
const ProcessStateReset resetTable("LanguageTable", [] { TextReader::Reset(); });

}  // namespace

std::vector<Language> TextReader::Parse(std::string_view table) {
    std::vector<Language> languages;
    if (table.size() > kMaxTableBytes) {
        Debug::LogError("The language table is larger than " + std::to_string(kMaxTableBytes) +
                        " bytes; it is not read");
        return languages;
    }
    std::vector<std::string_view> rows = Split(table, '\n');
    std::vector<std::string_view> header = Split(rows.front(), '\t');
    // Split never returns an empty list, so this cannot wrap below zero. A header of
    // "key\tEnglish\tFrench" gives n = 2, and each row then needs three cells; further cells are
    // ignored.
    const size_t n = header.size() - 1;
    for (size_t i = 1; i <= n; ++i) languages.push_back(Language{UpperTrimmed(header[i]), {}});
    std::unordered_set<std::string_view> keys;
    for (size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string_view> cells = Split(rows[r], '\t');
        // The line feed at the end of a table leaves a last row of one empty cell, which ends the
        // loop here when there is at least one language.
        if (cells.size() < n + 1 || !keys.insert(cells[0]).second) break;
        for (size_t k = 0; k < n; ++k)
            languages[k].SetKeyValue(std::string(cells[0]), std::string(cells[k + 1]));
    }
    return languages;
}

bool TextReader::EnsureLoaded(const std::string& resourceFileName) {
    if (loaded_) return true;
    // Set before the read, so a missing resource is tried and logged once. Later calls then return
    // true with an empty table, which is why lookups test allLanguages and not this result.
    loaded_ = true;
    auto table = Resources::LoadText(resourceFileName);
    if (!table) {
        Debug::LogError("The language table \"" + resourceFileName +
                        "\" is missing; texts show their English keys");
        return false;
    }
    allLanguages = Parse(*table);
    numberOfLanguages = static_cast<int>(allLanguages.size());
    // Static because the installed service refers to it after this call returns.
    static TableLanguage seam;
    SeamInstallation() = ScopedService<LanguageSeam>::Install(seam);
    return true;
}

void TextReader::Reset() {
    allLanguages.clear();
    numberOfLanguages = 0;
    loaded_ = false;
    SeamInstallation().Reset();
}

void TextReader::Awake() {
    // A duplicate leaves before it touches the shared instance or loads anything.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    EnsureLoaded(resourceFileName);
    // Read separately because EnsureLoaded fills only the statics, and does nothing when a lookup
    // has loaded the table already.
    if (auto found = Resources::LoadText(resourceFileName)) {
        text = *found;
        lines.clear();
        for (std::string_view line : Split(text, '\n')) lines.emplace_back(line);
    }
}

void TextReader::OnDestroy() {
    // The check keeps a duplicate's removal from clearing the surviving reader's registration.
    if (instance.get() == this) instance = nullptr;
}

}  // namespace qv::Localization
