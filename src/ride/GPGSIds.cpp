/*
 * Reads Google Play Games identifiers from the settings each time they are asked for, with the
 * identifier's own name as the default. AchievementForCompletions goes through the same functions,
 * so its results follow the settings too.
 */
#include "ride/GPGSIds.h"

#include "platform/storage/Settings.h"

namespace qv {
namespace {
// The name serves twice: for "achievement_schizo" the key is "GPGSIds.achievement_schizo" and the
// default is "achievement_schizo". The literals below therefore have to match the keys in the
// settings file exactly.
std::string Id(const char* name) { return Settings::GetString(std::string("GPGSIds.") + name, name); }
}  // namespace

std::string GPGSIds::leaderboard_best_score() { return Id("leaderboard_best_score"); }
std::string GPGSIds::achievement_entertainer() { return Id("achievement_entertainer"); }
std::string GPGSIds::achievement_mirror_monster() { return Id("achievement_mirror_monster"); }
std::string GPGSIds::achievement_funny_stuart() { return Id("achievement_funny_stuart"); }
std::string GPGSIds::achievement_comic_swap() { return Id("achievement_comic_swap"); }
std::string GPGSIds::achievement_ironic_superstar() { return Id("achievement_ironic_superstar"); }
std::string GPGSIds::achievement_moonstruck() { return Id("achievement_moonstruck"); }
std::string GPGSIds::achievement_cool_rocker() { return Id("achievement_cool_rocker"); }
std::string GPGSIds::achievement_candy_pie() { return Id("achievement_candy_pie"); }
std::string GPGSIds::achievement_lunatic_punk() { return Id("achievement_lunatic_punk"); }
std::string GPGSIds::achievement_schizo() { return Id("achievement_schizo"); }
std::string GPGSIds::achievement_wacky_trickster() { return Id("achievement_wacky_trickster"); }
std::string GPGSIds::achievement_nutty_fruitcake() { return Id("achievement_nutty_fruitcake"); }
std::string GPGSIds::achievement_crazy_beginner() { return Id("achievement_crazy_beginner"); }

// Matches exact counts only: 10 gives the entertainer achievement, 11 gives "", and so does
// anything above 40. A count that skips a step is not caught up later, so this should be asked at
// each completion.
std::string GPGSIds::AchievementForCompletions(int count) {
    switch (count) {
        case 10: return achievement_entertainer();
        case 15: return achievement_mirror_monster();
        case 20: return achievement_funny_stuart();
        case 25: return achievement_comic_swap();
        case 30: return achievement_ironic_superstar();
        case 35: return achievement_moonstruck();
        case 40: return achievement_cool_rocker();
        default: return "";
    }
}

}  // namespace qv
