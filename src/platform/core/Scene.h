#pragma once
// A loaded scene: owns its game objects, and per-scene engine services (a physics world, say) as
// extensions keyed by type.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace qv {

class GameObject;

// Something an engine layer keeps per scene (its physics world, its render lists...).
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
};

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }

    GameObject& CreateGameObject(const std::string& name);
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    template <class T>
    T* GetExtension() const {
        auto it = extensions_.find(typeid(T));
        return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T, class... Args>
    T& GetOrAddExtension(Args&&... args) {
        if (auto* e = GetExtension<T>()) return *e;
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *p;
        extensions_[typeid(T)] = std::move(p);
        return ref;
    }

private:
    friend class Engine;
    friend class GameObject;
    std::unique_ptr<GameObject> Take(GameObject* go);
    void Adopt(std::unique_ptr<GameObject> go);

    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
};

}  // namespace qv
