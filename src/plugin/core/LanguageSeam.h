#pragma once
// Where the framework asks for the text of a key in the player's language. Until the language table is
// part of the build this answers every key with the key itself (the keys are the English texts); the
// language handler installs itself here (ScopedService<LanguageSeam>::Install(*this)) while it exists.
#include <string>

#include "platform/core/ScopedService.h"

namespace qv {

class LanguageSeam {
public:
    virtual ~LanguageSeam() = default;
    // The text of `key` in the chosen language.
    virtual std::string Text(const std::string& key) = 0;
    // The chosen language's index in the language table.
    virtual int CurrentIndex() = 0;

    static std::string GetCurrentLanguageText(const std::string& key);
    // True when the chosen language is the one at `index` of the language table.
    static bool IsCurrentLanguageIndex(int index);
};

}  // namespace qv
