#pragma once
// Where the framework asks for the text of a key in the player's language. Without a language table this
// answers every key with the key itself (the keys are the English texts); the language reader installs
// the loaded table here (ScopedService<LanguageSeam>::Install) once it has read it.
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
    // Whether the table holds `key`.
    virtual bool Has(const std::string& key) { return !Text(key).empty(); }

    static std::string GetCurrentLanguageText(const std::string& key);
    // The text of `text` in the chosen language when the table holds it as a key, else `text` itself:
    // for the framework's own dialogs and toasts, whose texts may also come from callers.
    static std::string TextOrSame(const std::string& text);
    // True when the chosen language is the one at `index` of the language table.
    static bool IsCurrentLanguageIndex(int index);
};

}  // namespace qv
