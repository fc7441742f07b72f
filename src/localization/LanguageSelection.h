#pragma once
// The language board: a panel whose `Board` holds one button per language, in table order. The current
// language's button shows `hilighttx`, the others `normaltx`.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "plugin/native/CallMethod.h"

namespace qv {

class LanguageSelection : public Component {
public:
    Ref<GameObject> Board;
    std::shared_ptr<Sprite> hilighttx;
    std::shared_ptr<Sprite> normaltx;

    void OnEnable() override;
    // Selects the language at position `indx` of the table.
    void OnLanguageSelect(int indx);
    void OnCloseClick();
    void Highlight();

private:
    std::shared_ptr<CallMethod> closeEntry_;
};

}  // namespace qv
