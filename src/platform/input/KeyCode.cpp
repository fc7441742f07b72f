/*
 * Translates between KeyCode values and their names through one table indexed by the enum's
 * numeric value. KeyCodeFromName searches the table and then tries a few aliases, while
 * KeyCodeName reads it directly. Both fall back to None for input they do not know.
 */
#include "platform/input/KeyCode.h"

#include <cstring>
#include <string>

namespace qv {
namespace {
const char* const kNames[] = {"None",      "Escape",     "Return",     "Space",       "Backspace",
                              "Tab",       "LeftShift",  "RightShift", "LeftControl", "RightControl",
                              "LeftArrow", "RightArrow", "UpArrow",    "DownArrow",   "A",
                              "B",         "C",          "D",          "E",           "F",
                              "G",         "H",          "I",          "J",           "K",
                              "L",         "M",          "N",          "O",           "P",
                              "Q",         "R",          "S",          "T",           "U",
                              "V",         "W",          "X",          "Y",           "Z",
                              "Alpha0",    "Alpha1",     "Alpha2",     "Alpha3",      "Alpha4",
                              "Alpha5",    "Alpha6",     "Alpha7",     "Alpha8",      "Alpha9",
                              "F1",        "F2",         "F3",         "F4",          "F5",
                              "F6",        "F7",         "F8",         "F9",          "F10",
                              "F11",       "F12",        "Mouse0",     "Mouse1",      "Mouse2"};
// Catches a missing or extra name but not a wrong order, so a new key must take the same position
// in the enum and in the table.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(KeyCode::Count));
}  // namespace

KeyCode KeyCodeFromName(const char* name) {
    if (!name) return KeyCode::None;
    // Exact names are tried first and case matters: "escape" matches nothing here or below and
    // ends as None.
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i)
        if (std::strcmp(kNames[i], name) == 0) return static_cast<KeyCode>(i);
    // Common spellings: "Back" (the Android back key), "Enter", lower-case letters.
    std::string n = name;
    if (n == "Back" || n == "back") return KeyCode::Escape;
    if (n == "Enter") return KeyCode::Return;
    // "c" gives A + 2, which is C; this needs the letters to be consecutive in the enum, as the
    // digits must be for the next case.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    return KeyCode::None;
}

// The result points to a string literal, so the caller must not free it.
const char* KeyCodeName(KeyCode k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < static_cast<int>(KeyCode::Count) ? kNames[i] : "None";
}

}  // namespace qv
