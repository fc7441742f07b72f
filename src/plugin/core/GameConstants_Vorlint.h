#pragma once
// The framework's constants: preference keys, the local game-data file and the server-time endpoint.
#include <string>

namespace qv {

class GameConstants_Vorlint {
public:
    // The persistent data directory + "/GameData.dat" (the folder is fixed for a run; tests change it).
    static std::string LocalGameDataPath();
    static inline const std::string MENUAD_DOWNLOADED = "last_download_time";
    static inline const std::string GifAD_DOWNLOADED = "gif_last_download_time";
    static inline const std::string INSTALLCOUNT_INCREASE = "CountIncreasedOnInstall";
    static inline const std::string VorlintAd = "vorlint_ad";
    static inline const std::string VorlintGifAd = "vorlint_gif_ad";
    static inline const std::string PreviousAdPkg = "previous_pkg";
    static inline const std::string PreviousGifAdPkg = "previous_gif_pkg";
    static inline const std::string NOTIFICATION_IDS = "NotificationIds";
    static inline const std::string LANGUAGE_INDEX = "LanguageIndex";
    static inline const std::string RATED = "RATED";
    // The maker's server-time endpoint (setting "GameConstants_Vorlint.DATE_TIME_URL").
    static std::string DATE_TIME_URL();
    static inline const std::string kDefaultDateTimeURL = "http://127.0.0.1:8642/time.php";
};

}  // namespace qv
