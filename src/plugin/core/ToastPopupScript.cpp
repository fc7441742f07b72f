#include "plugin/core/ToastPopupScript.h"

#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "plugin/core/PluginManager.h"

namespace qv {

void ToastPopupScript::Awake() {
    if (Instance && Instance.get() != this) {
        Transform* parent = transform().parent();
        Destroy(parent ? parent->gameObject() : gameObject());
        return;
    }
    Instance = this;
    Transform* parent = transform().parent();
    GameObject& keep = parent ? parent->gameObject() : gameObject();
    if (!keep.transform().parent()) DontDestroyOnLoad(keep);
}

void ToastPopupScript::Start() {
    rectTransform = &RectTransform::Of(gameObject());
}

void ToastPopupScript::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

// The panel's anchored vertical position: its RectTransform's, or for a panel without a rectangle
// its local position.
float ToastPopupScript::anchoredY() const {
    if (auto* rt = rectTransform ? rectTransform.get() : gameObject().GetComponent<RectTransform>())
        return rt->anchoredPosition.y;
    return transform().localPosition().y;
}

void ToastPopupScript::SetAnchoredY(float y) {
    if (auto* rt = rectTransform ? rectTransform.get() : gameObject().GetComponent<RectTransform>()) {
        rt->anchoredPosition.y = y;
        return;
    }
    Vector3 p = transform().localPosition();
    p.y = y;
    transform().SetLocalPosition(p);
}

void ToastPopupScript::ShowToast() {
    auto* pm = PluginManager::Instance.get();
    if (!pm || !pm->toastPopUp) return;
    // Both movements start now; each starts from wherever the panel is when its delay has passed, so a
    // second toast restarts them from the panel's current place.
    if (show_) show_->Kill();
    if (hide_) hide_->Kill();
    show_ = Move(250.0f, 0.5f, Ease::OutBack);
    hide_ = Move(-250.0f, 2.0f, Ease::InBack);
}

TweenPtr ToastPopupScript::Move(float to, float delay, Ease ease) {
    auto from = std::make_shared<std::optional<float>>();
    auto tween = std::make_shared<Tween>(0.5f, [this, from, to](float p) {
        if (!*from) *from = anchoredY();
        SetAnchoredY(**from + (to - **from) * p);
    });
    tween->SetDelay(delay).SetEase(ease).SetTarget(*this);
    return Engine::current().tweens().Add(tween);
}

void ToastPopupScript::hidetoast() {
    gameObject().SetActive(false);
}

}  // namespace qv
