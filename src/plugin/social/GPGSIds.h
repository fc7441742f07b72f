/*
 * Keeps the ids as compile-time constants and pairs the achievement ids with display titles in one
 * list. GooglePlayGamesHandler copies that list into the platform's catalogue before activating
 * it, and falls back to the leaderboard id when the scene sets none.
 */
#pragma once
// The game's Play Games identifiers as the Play Console issued them: 15 achievements and the leaderboard.
#include <string_view>
#include <utility>
#include <vector>

// A new achievement needs both a constant and a row in the list below; with the constant alone it
// would not reach the catalogue.
struct GPGSIds {
    static constexpr const char* achievement_entertainer = "CgkIxEEsAoCaA2QTqp";
    static constexpr const char* achievement_comic_swap = "CgkIOoast0vQj8VMtb";
    static constexpr const char* achievement_tremendous_achiever = "CgkIYo9Mqb5jZMQObD";
    static constexpr const char* achievement_candy_pie = "CgkIDMOTsoYtxqAYfw";
    static constexpr const char* achievement_funny_stuart = "CgkIFBHPl8KsLcsf1Y";
    static constexpr const char* achievement_wacky_trickster = "CgkIaHxpFjttuDDekS";
    // Not part of the list below, which holds achievements only.
    static constexpr const char* leaderboard_best_score = "CgkIEU2aC13Fa61ESY";
    static constexpr const char* achievement_mirror_monster = "CgkIhD1NfFPb9jTo6z";
    static constexpr const char* achievement_moonstruck = "CgkI5xcIcQPzMuEGQ8";
    static constexpr const char* achievement_crazy_beginner = "CgkI0YRP10eougTfIh";
    static constexpr const char* achievement_comical_hero = "CgkIpazOc61hVRd82W";
    static constexpr const char* achievement_ironic_superstar = "CgkIzj5OSqplLapHp6";
    static constexpr const char* achievement_cool_rocker = "CgkIhgPjryAczD4UDD";
    static constexpr const char* achievement_lunatic_punk = "CgkIqcdbTmBQq79Gyg";
    static constexpr const char* achievement_nutty_fruitcake = "CgkIZnhAOgshDBj1zp";
    static constexpr const char* achievement_schizo = "CgkIi4i4zBGozlxQF0";

    // The achievements with their titles, in the order the achievements screen lists them.
    static const std::vector<std::pair<std::string_view, std::string_view>>& Achievements() {
        // Built on the first call and shared by all later ones; the language makes this
        // initialisation safe across threads. The views point at string literals, which live as
        // long as the program, so they can't dangle. The rows follow the screen's order, not that
        // of the constants: Crazy Beginner comes first and Tremendous Achiever last.
        static const std::vector<std::pair<std::string_view, std::string_view>> list = {
            {achievement_crazy_beginner, "Crazy Beginner"},
            {achievement_entertainer, "Entertainer"},
            {achievement_comic_swap, "Comic Swap"},
            {achievement_candy_pie, "Candy Pie"},
            {achievement_funny_stuart, "Funny Stuart"},
            {achievement_wacky_trickster, "Wacky Trickster"},
            {achievement_mirror_monster, "Mirror Monster"},
            {achievement_moonstruck, "Moonstruck"},
            {achievement_comical_hero, "Comical Hero"},
            {achievement_ironic_superstar, "Ironic Superstar"},
            {achievement_cool_rocker, "Cool Rocker"},
            {achievement_lunatic_punk, "Lunatic Punk"},
            {achievement_nutty_fruitcake, "Nutty Fruitcake"},
            {achievement_schizo, "Schizo"},
            {achievement_tremendous_achiever, "Tremendous Achiever"},
        };
        return list;
    }
};
