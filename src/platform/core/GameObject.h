/*
 * Declares the node of the scene tree and the free functions that spawn, find and destroy such
 * nodes. An object owns its components, while parent and child links run through its Transform and
 * are walked by the searches here. Components enter through AddComponent and Attach, which
 * registers them with the engine. Active state is stored twice, as the object's own switch and as
 * the result inherited from its ancestors, and the searches that skip inactive objects test the
 * second. Templates that need the full Engine type are defined at the end, after its header is
 * included.
 */
#pragma once
// A named object of a scene with a transform, components and child objects.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace qv {

class Scene;
class Engine;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Changes the object's own switch; components are notified only if the inherited state changes
    // with it.
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // The reference is taken before the move, which leaves `c` null. Attach may activate the
        // component before this returns, so values it needs by then belong in the constructor
        // arguments, unless a builder is running.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        // The first match in order of adding wins. dynamic_cast lets T be a base class or
        // interface, and components already flagged destroyed are passed over although they are
        // still in the list.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object hides its whole subtree, because its descendants are inactive as
        // well. Otherwise the search is depth first, starting with this object.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object itself and climbs to the root; inactive objects count too.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    // The raw list: unlike GetComponent it can include components already flagged destroyed.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects of the loaded scenes by name ("Canvas/Panel" paths allowed) or tag.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Creates an object in the active scene (or the scene being built).
    static GameObject& Create(const std::string& name, Transform* parent = nullptr);

    bool destroyPending() const { return destroyPending_; }

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    // Takes ownership, sets the component's back pointer and registers it with the engine.
    void Attach(std::unique_ptr<Component> c);
    // With worldPositionStays false the local pose is left alone, so the object moves along with
    // its new parent. A parent from below this object is refused with an error line.
    void SetParentInternal(Transform* newParent, bool worldPositionStays);
    // Adds to the lists without clearing them, so one pair serves the whole recursion.
    void RefreshActive(bool parentActive, std::vector<Component*>& turnedOn,
                       std::vector<Component*>& turnedOff);

    // Never null; it follows the parent when the object is attached under one from another scene.
    Scene* scene_;
    size_t slot_ = 0;  // index in its scene's object list
    // Held by value, while other transforms point to it in their child lists, so its address must
    // stay fixed.
    Transform transform_;
    // Each component has its own allocation, so pointers to it stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // True when activeSelf_ is true here and on every ancestor; RefreshActive keeps it up to date.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
};

// Defined here because GameObject must be complete. Attach sets gameObject_, so these three can't
// be used in a component's constructor.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// A template for objects: a builder that creates the object (and its children) in a scene.
using Prefab = std::function<GameObject&(Scene&)>;

// A call with just the prefab picks this overload, so the root's pose from the builder is replaced
// by the defaults.
GameObject& Instantiate(const Prefab& prefab, Vector3 position = {}, Quaternion rotation = {},
                        Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Transform* parent);
// Destroyed at the end of the frame (or after `delay` seconds of scaled time).
void Destroy(GameObject& object, float delay = 0.0f);
// A null pointer is ignored.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component& component);
// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject& object);

template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace qv

#include "platform/core/Engine.h"

namespace qv {
template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    Engine::current().FirstObject([&](GameObject& go) {
        // An object without a T leaves `found` null and the visit goes on.
        if (includeInactive || go.activeInHierarchy()) found = go.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Engine::current().FirstObject([&](GameObject& go) {
        // Several matching components on one object are all returned.
        if (includeInactive || go.activeInHierarchy())
            for (auto* c : go.GetComponents<T>()) out.push_back(c);
        return false;
    });
    return out;
}
}  // namespace qv
