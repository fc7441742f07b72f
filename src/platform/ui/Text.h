#pragma once
// A text label of the user interface.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Text : public Component {
public:
    std::string text;
    Color color = Color::black();
    int fontSize = 24;
};

}  // namespace qv
