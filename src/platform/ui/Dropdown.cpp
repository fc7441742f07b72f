/*
 * Keeps a chosen index within the option list and opens a temporary list to pick from. The setters
 * and the option editors call RefreshShownValue, which copies the current option into the caption.
 * Show builds a blocker and the item buttons under the root canvas, and their click callbacks lead
 * back to SetValue and Hide. The reference to the built list doubles as the expanded flag: Show
 * sets it and Hide clears it.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace qv {
namespace {
// Walks to the top without stopping at the first match, so with nested canvases the outermost
// wins; null when there is none.
Canvas* RootCanvas(GameObject& go) {
    Canvas* root = nullptr;
    for (Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}
}  // namespace

// With three options, SetValue(7) stores 2. The value and caption are in place before listeners
// run, and an unchanged index only refreshes the caption.
void Dropdown::SetValue(int v) {
    int clamped = options.empty() ? 0 : Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
    bool changed = clamped != value_;
    value_ = clamped;
    RefreshShownValue();
    if (changed) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = options.empty() ? 0 : Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.emplace_back(t);
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* o =
        (value_ >= 0 && value_ < static_cast<int>(options.size())) ? &options[value_] : nullptr;
    if (Text* t = captionText.get()) t->text = o ? o->text : "";
    if (Image* i = captionImage.get()) {
        i->sprite = o ? o->image : nullptr;
        // Image::Draw fills a plain rectangle when it has no sprite, so an option without an image
        // switches the caption image off.
        i->SetEnabled(o && o->image);
    }
}

void Dropdown::Start() {
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (isExpanded() || options.empty()) return;
    Canvas* canvas = RootCanvas(gameObject());
    if (!canvas) return;
    // The corners and canvas size read below depend on layout, so pending changes are applied
    // first.
    Canvas::ForceUpdateCanvases();
    GameObject& root = canvas->gameObject();
    RectTransform& canvasRt = canvas->rectTransform();

    // Created before the list, so the list is drawn later and wins the hit test where the two
    // overlap.
    Image& blocker = UI::CreatePanel(root, "Blocker", Color(0, 0, 0, 0));
    auto& blockerButton = blocker.gameObject().AddComponent<Button>();
    Ref<Dropdown> self(this);
    blockerButton.onClick += [self] {
        if (self) self->Hide();
    };
    blocker_.reset(&blocker.gameObject());

    RectTransform& own = RectTransform::Of(gameObject());
    Vector2 corners[4];
    own.GetWorldCorners(corners);
    Vector2 bottomLeft = canvasRt.ScreenToLocal(corners[0]);
    Vector2 topLeft = canvasRt.ScreenToLocal(corners[1]);
    float width = own.rect().width;
    float height = itemHeight * static_cast<float>(options.size());
    Image& list = UI::CreateImage(root, "Dropdown List", Color::white());
    RectTransform& lrt = list.rectTransform();
    lrt.pivot = {0, 1};
    lrt.sizeDelta = {width, height};
    // Five options of height 40 need 200: with the control's bottom at -150 and the canvas bottom
    // at -300, -350 falls short and the list opens upwards.
    float canvasBottom = canvasRt.rect().y;
    // Below the control, or above it when the screen ends first.
    if (bottomLeft.y - height < canvasBottom) {
        lrt.pivot = {0, 0};
        lrt.anchoredPosition = topLeft;
    } else {
        lrt.anchoredPosition = bottomLeft;
    }
    list_.reset(&list.gameObject());
    for (size_t i = 0; i < options.size(); ++i) {
        Button& item = UI::CreateButton(list.gameObject(), "Item " + std::to_string(i), options[i].text, {},
                                        {width, itemHeight});
        if (Text* label = item.GetComponentInChildren<Text>()) label->alignment = TextAnchor::MiddleLeft;
        RectTransform& irt = item.GetComponent<Image>()->rectTransform();
        irt.anchorMin = {0, 1};
        irt.anchorMax = {1, 1};
        irt.pivot = {0.5f, 1};
        irt.sizeDelta = {0, itemHeight};
        irt.anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
        if (static_cast<int>(i) == value_) item.GetComponent<Image>()->color = Color(0.85f, 0.9f, 1.0f);
        int index = static_cast<int>(i);
        item.onClick += [self, index] {
            if (!self) return;
            self->SetValue(index);
            self->Hide();
        };
    }
    Canvas::ForceUpdateCanvases();
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) {
        // Deactivating takes the object out of hit tests at once, because the event system skips
        // inactive objects.
        l->SetActive(false);
        Destroy(*l);
    }
    if (GameObject* b = blocker_.get()) {
        b->SetActive(false);
        Destroy(*b);
    }
    list_.reset();
    blocker_.reset();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list hangs under the root canvas, not under this object, so disabling the dropdown would
    // otherwise leave it open.
    Hide();
}

}  // namespace qv
