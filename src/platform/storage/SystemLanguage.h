#pragma once

#include <optional>
#include <string>

namespace qv {

// The device's language as the usual engine's system-language enumeration names it in English ("English",
// "French", "Chinese", ... "Unknown"), read from the locale environment: LC_ALL, then LC_MESSAGES, then LANG,
// then the first entry of LANGUAGE. The C and POSIX locales (and no locale at all) are English.
class SystemLanguage {
public:
    static std::string Name();
    // Name for one locale text such as "fr_FR.UTF-8", "pt-BR", "de" or "C".
    static std::string FromLocale(const std::string& locale);
    // Tests and the command line pin the language; nullopt goes back to the environment.
    static void SetOverride(std::optional<std::string> name);
};

}  // namespace qv
