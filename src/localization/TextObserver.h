#pragma once
// Sets the 3D text on its own object to the text of its key, broken into two lines of about equal words.
#include "localization/Observer.h"

namespace qv::Localization {

class TextObserver : public Observer {
public:
    void OnLanguageChanged(const std::string& value) override;

    // Each word preceded by one space, with a line feed before word n / 2 (rounded down) of n words:
    // "a b c" gives " a\n b c"; a single word gives "\n word".
    static std::string TwoLines(const std::string& value);
};

}  // namespace qv::Localization
