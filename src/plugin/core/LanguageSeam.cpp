/*
 * Each lookup asks the installed table and has an answer without one: texts come back as the key,
 * and index 0 counts as the current language.
 */
#include "plugin/core/LanguageSeam.h"

namespace qv {

std::string LanguageSeam::GetCurrentLanguageText(const std::string& key) {
    auto* table = ScopedService<LanguageSeam>::Current();
    return table ? table->Text(key) : key;
}

std::string LanguageSeam::TextOrSame(const std::string& text) {
    auto* table = ScopedService<LanguageSeam>::Current();
    return table && table->Has(text) ? table->Text(text) : text;
}

bool LanguageSeam::IsCurrentLanguageIndex(int index) {
    auto* table = ScopedService<LanguageSeam>::Current();
    return table ? table->CurrentIndex() == index : index == 0;
}

}  // namespace qv
