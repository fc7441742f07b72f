#pragma once
// Scenes registered by name and build index, loaded by name or index.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace qv {

class Scene;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load: rises to 0.9 and holds there, not done, while activation is not
// allowed; the switch happens at the start of a frame once it is.
class AsyncOperation {
public:
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone() const { return done; }
    bool done = false;
    std::string sceneName;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    struct Definition {
        std::string name;
        int buildIndex;
        Builder build;
    };

    // Process-wide registry, filled by the game's content before the engine starts.
    static void RegisterScene(const std::string& name, int buildIndex, Builder build);
    static const Definition* FindDefinition(const std::string& name);
    static const Definition* FindDefinition(int buildIndex);
    static std::vector<Definition> Definitions();
    static int sceneCountInBuildSettings();

    // A single-mode load takes effect at the next frame.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();

    static inline Event<Scene&, LoadSceneMode> sceneLoaded;
    static inline Event<Scene&> sceneUnloaded;
};

// Registers a scene builder at start-up from any source file of the content layer.
struct SceneRegistration {
    SceneRegistration(const std::string& name, int buildIndex, SceneManager::Builder build) {
        SceneManager::RegisterScene(name, buildIndex, std::move(build));
    }
};

}  // namespace qv
