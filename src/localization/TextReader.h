#pragma once
// Loads the language table once per process from the packaged, tab-separated resource
// "MultiLanguageData": line 0 names the languages (cell 0 names the key column), every later line is a key
// (the English text) followed by its text in each language. The object that carries the reader survives
// scene changes; a second reader removes itself.
#include <string>
#include <string_view>
#include <vector>

#include "localization/Language.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv::Localization {

class TextReader : public Component {
public:
    std::string resourceFileName = "MultiLanguageData";
    std::string text;
    std::vector<std::string> lines;

    static inline std::vector<Language> allLanguages;
    static inline int numberOfLanguages = 0;
    static inline Ref<TextReader> instance;

    void Awake() override;
    void OnDestroy() override;

    // Loads `resourceFileName` into the statics unless a table is loaded already. A missing resource is
    // logged and leaves the table empty, so lookups answer with the keys themselves.
    static bool EnsureLoaded(const std::string& resourceFileName = "MultiLanguageData");
    // Parses a table text into languages. Reading stops at the first line with too few cells or a repeated
    // key; the entries before it stay. Tables larger than kMaxTableBytes are refused (empty result).
    static std::vector<Language> Parse(std::string_view table);
    static constexpr size_t kMaxTableBytes = 8u << 20;
    // Forgets the loaded table (a fresh engine in tests, a reload of the resource).
    static void Reset();
    static bool loaded() { return loaded_; }

private:
    static inline bool loaded_ = false;
};

}  // namespace qv::Localization
