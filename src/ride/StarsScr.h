#pragma once
// A reward star: scales in from zero over 0.5 s with an ease-out-back curve whenever it becomes visible.
#include "platform/core/Component.h"

namespace qv {

class StarsScr : public Component {
public:
    void OnEnable() override;
};

}  // namespace qv
