#include "plugin/core/LanguageSeam.h"

namespace qv {

std::string LanguageSeam::GetCurrentLanguageText(const std::string& key) {
    return text_ ? text_(key) : key;
}

bool LanguageSeam::IsCurrentLanguageIndex(int index) {
    return index_ ? index_() == index : index == 0;
}

void LanguageSeam::Install(std::function<std::string(const std::string&)> text,
                           std::function<int()> currentIndex) {
    text_ = std::move(text);
    index_ = std::move(currentIndex);
}

void LanguageSeam::Uninstall() {
    text_ = {};
    index_ = {};
}

}  // namespace qv
