/*
 * Holds a process-wide list of scene definitions sorted by build index, and turns load calls into
 * requests to the current engine. Requests carry a scene name, so a build index is translated
 * through the list first. Registration and lookup need no engine, whereas loading and
 * GetActiveScene go through Engine::current().
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace qv {
namespace {
std::vector<SceneManager::Definition>& Registry() {
    // Built on first use, so static objects in other source files can register scenes whatever
    // order those files initialise in.
    static std::vector<SceneManager::Definition> r;
    return r;
}
}  // namespace

void SceneManager::RegisterScene(const std::string& name, int buildIndex, Builder build) {
    auto& r = Registry();
    // Registering a name again replaces its definition. Erasing, appending and sorting shift the
    // elements, so a pointer from FindDefinition holds only until the next registration.
    std::erase_if(r, [&](const Definition& d) { return d.name == name; });
    r.push_back({name, buildIndex, std::move(build)});
    std::sort(r.begin(), r.end(),
              [](const Definition& a, const Definition& b) { return a.buildIndex < b.buildIndex; });
}

const SceneManager::Definition* SceneManager::FindDefinition(const std::string& name) {
    for (auto& d : Registry())
        if (d.name == name) return &d;
    return nullptr;
}

const SceneManager::Definition* SceneManager::FindDefinition(int buildIndex) {
    for (auto& d : Registry())
        if (d.buildIndex == buildIndex) return &d;
    return nullptr;
}

std::vector<SceneManager::Definition> SceneManager::Definitions() {
    return Registry();
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(Registry().size());
}

void SceneManager::LoadScene(const std::string& name) {
    Engine::current().RequestLoad(name, nullptr);
}

void SceneManager::LoadScene(int buildIndex) {
    if (auto* d = FindDefinition(buildIndex))
        LoadScene(d->name);
    else
        Log::Write(LogLevel::Error,
                   "Scene with build index " + std::to_string(buildIndex) + " is not registered");
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    Engine::current().RequestLoad(name, op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto* d = FindDefinition(buildIndex);
    // An unknown index is still requested, under a name such as "#7", so the caller gets an
    // operation either way; LoadScene logs an error and requests nothing.
    return LoadSceneAsync(d ? d->name : "#" + std::to_string(buildIndex));
}

Scene& SceneManager::GetActiveScene() {
    return Engine::current().activeScene();
}

}  // namespace qv
