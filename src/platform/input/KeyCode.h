#pragma once
// Keys the game reads. Escape is also the Android back key.
namespace qv {

enum class KeyCode {
    None, Escape, Return, Space, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
    Count
};

// The key of a name as the automation driver writes it ("Escape", "A", "LeftArrow", "Space"...);
// None when unknown.
KeyCode KeyCodeFromName(const char* name);
const char* KeyCodeName(KeyCode k);

}  // namespace qv
