#include "plugin/core/ToastPopupScript.h"

#include "platform/core/GameObject.h"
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

void ToastPopupScript::Start() {}

void ToastPopupScript::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

float ToastPopupScript::anchoredY() const { return transform().localPosition().y; }

void ToastPopupScript::SetAnchoredY(float y) {
    Vector3 p = transform().localPosition();
    p.y = y;
    transform().SetLocalPosition(p);
}

void ToastPopupScript::ShowToast() {
    auto* pm = PluginManager::Instance.get();
    if (!pm || !pm->toastPopUp) return;
    // Both movements start now; a second toast restarts them from where the panel is.
    if (show_) show_->Kill();
    if (hide_) hide_->Kill();
    float from = anchoredY();
    auto life = lifeToken();
    show_ = Tweens::Float(*this, from, 250.0f, 0.5f, [this](float y) { SetAnchoredY(y); });
    show_->SetDelay(0.5f).SetEase(Ease::OutBack);
    hide_ = Tweens::Float(*this, 250.0f, -250.0f, 0.5f, [this](float y) { SetAnchoredY(y); });
    hide_->SetDelay(2.0f).SetEase(Ease::InBack);
}

void ToastPopupScript::hidetoast() { gameObject().SetActive(false); }

}  // namespace qv
