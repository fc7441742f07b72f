/*
 * Splits the pushed text at its spaces, rejoins it with one line feed and writes it to the Text3D
 * on the same object, if there is one.
 */
#include "localization/TextObserver.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Text3D.h"

namespace qv::Localization {

std::string TextObserver::TwoLines(const std::string& value) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t at = value.find(' ', start);
        // Two spaces in a row yield an empty word, which counts towards the middle.
        words.push_back(value.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    // Five words give k = 2, so "a b c d e" becomes " a b\n c d e".
    const size_t k = words.size() / 2;
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i == k) out += '\n';
        out += ' ';
        out += words[i];
    }
    return out;
}

void TextObserver::OnLanguageChanged(const std::string& value) {
    if (auto* text = GetComponent<Text3D>()) text->text = TwoLines(value);
}

}  // namespace qv::Localization
