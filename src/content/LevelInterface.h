#pragma once
// The level interface every world scene holds: the pause button and panel, the level-complete panel with its
// stars and the congratulations panel, the try-again panel, and the rate and share popups. A world scene
// calls it once; the panels start hidden.
namespace qv {
class Scene;
class UIHandler;

UIHandler& BuildLevelInterface(Scene& scene);
}  // namespace qv
