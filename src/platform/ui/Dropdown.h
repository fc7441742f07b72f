#pragma once
// A drop-down list: a click opens the list of options on top of its canvas (objects "Blocker", a
// full-screen catcher that closes the list on a click outside, and "Dropdown List" with one button per
// option, "Item 0", "Item 1", ..., as the last children of the root canvas); choosing an item sets value,
// shows its text in captionText and raises onValueChanged.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Selectable.h"

namespace qv {

class Text;
class Image;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        OptionData(std::string t = {}, std::shared_ptr<Sprite> i = nullptr)
            : text(std::move(t)), image(std::move(i)) {}
    };
    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Event<int> onValueChanged;
    float itemHeight = 40.0f;

    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when it changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the current option in the caption.
    void RefreshShownValue();
    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list_); }

    void OnPointerClick(PointerEventData& e) override;
    void Start() override;
    void OnDisable() override;

private:
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace qv
