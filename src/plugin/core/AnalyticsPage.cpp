/*
 * Gives each page the event name it is reported under, spelled exactly like its enumerator, mixed
 * capitals included (LC_page but Game_Page), so changing a string here changes the reported event.
 */
#include "plugin/core/AnalyticsPage.h"

namespace qv {

const char* PageName(Page page) {
    switch (page) {
        case Page::Menu_Page:
            return "Menu_Page";
        case Page::Game_Page:
            return "Game_Page";
        case Page::LC_page:
            return "LC_page";
        case Page::LF_page:
            return "LF_page";
        case Page::Pause_To_Home:
            return "Pause_To_Home";
        case Page::Revive_Clicked:
            return "Revive_Clicked";
        case Page::Revive_Success:
            return "Revive_Success";
        case Page::VorlintAd_Clicked:
            return "VorlintAd_Clicked";
        case Page::Level_Completed:
            return "Level_Completed";
        case Page::Level_Failed:
            return "Level_Failed";
        case Page::None:
            return "None";
    }
    // A number outside the enumeration reads the same as Page::None.
    return "None";
}

}  // namespace qv
