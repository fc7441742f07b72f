#pragma once
// The reached pages the game reports; the value's name is the event name.
namespace qv {

enum class Page {
    Menu_Page = 0,
    Game_Page = 1,
    LC_page = 2,
    LF_page = 3,
    Pause_To_Home = 4,
    Revive_Clicked = 5,
    Revive_Success = 6,
    VorlintAd_Clicked = 7,
    Level_Completed = 8,
    Level_Failed = 9,
    None = 10
};
const char* PageName(Page page);

}  // namespace qv
