/*
 * Maps a locale text to an English language name through a fixed table. Name answers from the
 * override when one is set; otherwise it reads the environment on each call and hands the text it
 * picks to FromLocale. The override is the one piece of state that changes, and the mutex covers
 * it alone.
 */
#include "platform/storage/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

namespace qv {

namespace {

std::mutex gMutex;
// An optional, so that an override of "" still counts as set.
std::optional<std::string> gOverride;

// Codes must be in lower case, since FromLocale lowers its input before comparing.
struct Entry {
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes (and the old codes still seen in locales) to the enumeration's English names.
constexpr Entry kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"zh", "Chinese"},       {"cs", "Czech"},
    {"da", "Danish"},        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},
    {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hi", "Hindi"},
    {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},
    {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},
    {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::string SystemLanguage::FromLocale(const std::string& locale) {
    // "ll_CC.codeset@modifier" or "ll-CC": the language is what comes before the first separator.
    size_t end = locale.find_first_of("_-.@");
    // Without a separator, end is npos and the whole text is the code: "de" stays "de", while
    // "pt-BR" gives "pt" and "C.UTF-8" gives "C".
    std::string code = locale.substr(0, end);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An empty code is also what Name passes when no variable is set, which is why it gives
    // English and not "Unknown".
    if (code.empty() || code == "c" || code == "posix") return "English";
    for (const auto& entry : kLanguages) {
        if (entry.code == code) return std::string(entry.name);
    }
    return "Unknown";
}

std::string SystemLanguage::Name() {
    {
        std::lock_guard lock(gMutex);
        if (gOverride) return *gOverride;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first non-empty variable decides, even if its language is not in the table; the
        // later ones are then not consulted.
        if (std::string value = Env(var); !value.empty()) return FromLocale(value);
    }
    std::string language = Env("LANGUAGE");
    // "de:fr" gives "de"; without a colon, npos keeps the whole text.
    return FromLocale(language.substr(0, language.find(':')));
}

void SystemLanguage::SetOverride(std::optional<std::string> name) {
    std::lock_guard lock(gMutex);
    gOverride = std::move(name);
}

}  // namespace qv
