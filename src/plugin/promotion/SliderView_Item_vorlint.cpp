/*
 * Opens the store page of the game on show; the page number comes from the slider view and picks
 * the package in the menu handler's pkgs.
 */
#include "plugin/promotion/SliderView_Item_vorlint.h"

#include "platform/core/Application.h"
#include "plugin/promotion/SliderMenuAdHandler.h"
#include "plugin/promotion/SliderView_Vorlint.h"

namespace qv {

void SliderView_Item_vorlint::DownloadNow() {
    auto* handler = SliderMenuAdHandler::Instance.get();
    auto* view = SliderView_Vorlint::Instance.get();
    if (!handler || !view) return;
    const int page = view->ShowingItem;
    // A page number outside pkgs, as with an empty list, opens nothing.
    if (page < 0 || page >= static_cast<int>(handler->pkgs.size())) return;
    Application::OpenURL("market://details?id=" + handler->pkgs[page]);
}

}  // namespace qv
