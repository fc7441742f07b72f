#pragma once
// The in-game toast panel: slides up into view, rests, and slides away again. One panel lives for the
// whole run; a second one (a reloaded start scene) destroys its own parent object.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace qv {

class RectTransform;

class ToastPopupScript : public Component {
public:
    static inline Ref<ToastPopupScript> Instance;
    Ref<RectTransform> rectTransform;  // the panel's own rectangle, taken at Start

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Show: to 250 over 0.5 s after 0.5 s (out-back); hide: to -250 over 0.5 s after 2 s (in-back).
    void ShowToast();
    void hidetoast();

    float anchoredY() const;

private:
    void SetAnchoredY(float y);
    TweenPtr Move(float to, float delay, Ease ease);
    TweenPtr show_, hide_;
};

}  // namespace qv
