#pragma once
// Where the framework asks for the text of a key in the player's language. Until the language table is
// part of the build this answers every key with the key itself (the keys are the English texts); the
// language handler installs itself here when it exists.
#include <functional>
#include <string>

namespace qv {

class LanguageSeam {
public:
    static std::string GetCurrentLanguageText(const std::string& key);
    // True when the chosen language is the one at `index` of the language table.
    static bool IsCurrentLanguageIndex(int index);

    static void Install(std::function<std::string(const std::string&)> text,
                        std::function<int()> currentIndex);
    static void Uninstall();

private:
    static inline std::function<std::string(const std::string&)> text_;
    static inline std::function<int()> index_;
};

}  // namespace qv
