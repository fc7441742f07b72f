#pragma once
// What the facade shows or hands over to the game, the native library or the store on the game's request:
// toasts, the loading spinner, sharing, store pages, the rate and promo-code dialogs, the exit page,
// reached pages for analytics and sign-in changes.
#include <string>

#include "plugin/core/NativeShare.h"

namespace qv {

class PluginManager;

class Prompts {
public:
    // In the game's toast panel when the facade has one; otherwise as a native toast.
    static void ShowToast(PluginManager& pm, const std::string& msg);
    static void ShowLoading();
    static void DismissLoading();
    static void NativeShare(qv::NativeShare kind);
    // The maker's store page: a package name opens its page, a publisher name its search.
    static void MoreGames();
    static void RateUS();
    static void ExitPage();
    static void ShowRatePopUp();
    // The rate dialog at the configured levels, while the player has not rated.
    static void ShowRatePopUp(int levelNumber);
    static void ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                              const std::string& noButtonName);
    // levelNo < 0: the form without a level number.
    static void SetReachedPage(const std::string& page, int levelNo);
    static void OnSignInChanged(bool isSignIn);
};

}  // namespace qv
