// An empty scene for trying the engine from the command line (--scene Sandbox).
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace {
qv::SceneRegistration sandbox("Sandbox", 100,
                              [](qv::Scene& scene) { scene.CreateGameObject("Main Camera"); });
}
