#include "plugin/core/LanguageSeam.h"

namespace qv {

std::string LanguageSeam::GetCurrentLanguageText(const std::string& key) {
    auto* table = ScopedService<LanguageSeam>::Current();
    return table ? table->Text(key) : key;
}

bool LanguageSeam::IsCurrentLanguageIndex(int index) {
    auto* table = ScopedService<LanguageSeam>::Current();
    return table ? table->CurrentIndex() == index : index == 0;
}

}  // namespace qv
