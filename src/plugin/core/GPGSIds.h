/*
 * Names the game's fifteen achievements and one leaderboard as compile-time strings. The
 * identifiers share all but their last two characters, and as plain text a mistyped or swapped one
 * still compiles, so copy them whole.
 */
#pragma once
// The game's Google Play Games identifiers, as the Play Console issued them.
namespace qv::GPGSIds {
inline constexpr const char* achievement_entertainer = "CgkIqPb8xdYREAIQAQ";
inline constexpr const char* achievement_comic_swap = "CgkIqPb8xdYREAIQAg";
inline constexpr const char* achievement_tremendous_achiever = "CgkIqPb8xdYREAIQAw";
inline constexpr const char* achievement_candy_pie = "CgkIqPb8xdYREAIQBA";
inline constexpr const char* achievement_funny_stuart = "CgkIqPb8xdYREAIQBQ";
inline constexpr const char* achievement_wacky_trickster = "CgkIqPb8xdYREAIQBg";
// The one leaderboard sits among the achievements and has the same type as its neighbours, so only
// the name prefix tells which kind of call it belongs to.
inline constexpr const char* leaderboard_best_score = "CgkIqPb8xdYREAIQBw";
inline constexpr const char* achievement_mirror_monster = "CgkIqPb8xdYREAIQCA";
inline constexpr const char* achievement_moonstruck = "CgkIqPb8xdYREAIQCQ";
inline constexpr const char* achievement_crazy_beginner = "CgkIqPb8xdYREAIQCg";
inline constexpr const char* achievement_comical_hero = "CgkIqPb8xdYREAIQCw";
inline constexpr const char* achievement_ironic_superstar = "CgkIqPb8xdYREAIQDA";
inline constexpr const char* achievement_cool_rocker = "CgkIqPb8xdYREAIQDQ";
inline constexpr const char* achievement_lunatic_punk = "CgkIqPb8xdYREAIQDg";
inline constexpr const char* achievement_nutty_fruitcake = "CgkIqPb8xdYREAIQDw";
inline constexpr const char* achievement_schizo = "CgkIqPb8xdYREAIQEA";
}  // namespace qv::GPGSIds
