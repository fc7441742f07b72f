#include "platform/services/ads/AdOverlayPresenter.h"

#include "platform/core/Time.h"
#include "platform/services/ads/AppStateEventNotifier.h"
#include "platform/services/ads/DesktopAdNetwork.h"

namespace qv::ads {

struct AdOverlayPresenter::Views {};

void AdOverlayPresenter::Update() {
    DesktopAdNetwork::Instance().AdvanceTime(Time::unscaledDeltaTime);
    Redraw();
}

void AdOverlayPresenter::OnApplicationPause(bool paused) {
    paused_ = paused;
    AppStateEventNotifier::Report(paused_, focused_);
}

void AdOverlayPresenter::OnApplicationFocus(bool focused) {
    focused_ = focused;
    AppStateEventNotifier::Report(paused_, focused_);
}

void AdOverlayPresenter::OnDestroy() {
    delete views_;
    views_ = nullptr;
}

void AdOverlayPresenter::Redraw() {}

}  // namespace qv::ads
