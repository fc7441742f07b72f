#pragma once
// The game's Google Play Games identifiers. Their values are per-game settings ("GPGSIds.<name>" in
// assets/settings.json); the names here are what the game reports against.
#include <string>

namespace qv {

struct GPGSIds {
    static std::string leaderboard_best_score();
    static std::string achievement_entertainer();
    static std::string achievement_mirror_monster();
    static std::string achievement_funny_stuart();
    static std::string achievement_comic_swap();
    static std::string achievement_ironic_superstar();
    static std::string achievement_moonstruck();
    static std::string achievement_cool_rocker();
    // Unlocked by the showroom's purchases and the menu's welcome gift.
    static std::string achievement_candy_pie();
    static std::string achievement_lunatic_punk();
    static std::string achievement_schizo();
    static std::string achievement_wacky_trickster();
    static std::string achievement_nutty_fruitcake();
    static std::string achievement_crazy_beginner();
    // The achievement a completion count unlocks (10, 15, ... 40), or "" for any other count.
    static std::string AchievementForCompletions(int count);
};

}  // namespace qv
