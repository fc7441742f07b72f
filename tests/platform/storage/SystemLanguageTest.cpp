/*
 * Checks how a locale name becomes an English language name and which environment variable
 * supplies it. The first test passes names in directly; the second sets four variables for each
 * row and asks for the result. The override is static and outlives those variables, so each round
 * clears it before the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "StorageTestSupport.h"
#include "platform/storage/SystemLanguage.h"

namespace qv {
namespace {

TEST(SystemLanguageTest, LocaleNamesMapToEnglishLanguageNames) {
    // Region, encoding and modifier do not change the result, nor does letter case. An unlisted
    // code gives Unknown, but an empty name counts as English.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"},
        {"fr_FR.UTF-8", "French"},
        {"de_DE@euro", "German"},
        {"es_MX", "Spanish"},
        {"pt-BR", "Portuguese"},
        {"it", "Italian"},
        {"ru_RU.KOI8-R", "Russian"},
        {"ja_JP.eucJP", "Japanese"},
        {"ko_KR.UTF-8", "Korean"},
        {"zh_TW.UTF-8", "Chinese"},
        {"ar_EG", "Arabic"},
        {"tr_TR", "Turkish"},
        {"hi_IN", "Hindi"},
        {"id_ID", "Indonesian"},
        {"in_ID", "Indonesian"},
        {"nl_BE", "Dutch"},
        {"pl_PL", "Polish"},
        {"nb_NO", "Norwegian"},
        {"FR_fr", "French"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "Unknown"},
        {"tlh", "Unknown"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(SystemLanguage::FromLocale(locale), name) << locale;
}

TEST(SystemLanguageTest, EnvironmentOrderAndOverride) {
    struct Case {
        std::optional<std::string> all, messages, lang, language;
        const char* expected;
    };
    // An empty variable is passed over like an unset one, as the third row shows. C is a real
    // answer: it gives English although LANGUAGE says fr. From a list such as ja:en the first
    // entry counts.
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR", "es_ES", "it", "German"},
        {std::nullopt, "fr_FR", "es_ES", "it", "French"},
        {"", "", "es_ES", "it", "Spanish"},
        {std::nullopt, std::nullopt, std::nullopt, "ja:en", "Japanese"},
        {std::nullopt, std::nullopt, "C", "fr", "English"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "English"},
    };
    for (const auto& c : cases) {
        // These restore the former values at the end of each round.
        test::ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang),
            language("LANGUAGE", c.language);
        EXPECT_EQ(SystemLanguage::Name(), c.expected);
        // Must win over whichever variable decided the row.
        SystemLanguage::SetOverride("Korean");
        EXPECT_EQ(SystemLanguage::Name(), "Korean");
        SystemLanguage::SetOverride(std::nullopt);
    }
}

}  // namespace
}  // namespace qv
