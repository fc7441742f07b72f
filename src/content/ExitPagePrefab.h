#pragma once
// The game's exit page, built hidden under a canvas: the advertised game's picture, "Quit", "Stay" and
// "Install". A screen shows it by activating the object.
namespace qv {
class GameObject;
class ExitGamePage;

ExitGamePage& BuildExitGamePage(GameObject& canvasRoot);
}  // namespace qv
