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
class Scene;

// Something an engine layer keeps per scene (its physics world, its render lists...).
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
    // `object` (one object, not its children) is moving from this extension's scene to `to`.
    virtual void OnObjectMoved(GameObject& object, Scene& to) {}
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
    // In creation order (objects moved in from another scene come last).
    const std::vector<std::unique_ptr<GameObject>>& objects() const {
        if (holes_) Compact();
        return objects_;
    }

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
    // Frees every object at once (their components have been retired already).
    void ReleaseAll();
    void Compact() const;

    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    // Removal leaves a hole (O(1)); holes are squeezed out on the next read.
    mutable std::vector<std::unique_ptr<GameObject>> objects_;
    mutable size_t holes_ = 0;
    std::map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
};

}  // namespace qv
