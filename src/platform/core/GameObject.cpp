/*
 * Keeps the tree of objects consistent while they are created, moved, switched, looked up and
 * handed over for destruction. A change of parent or active flag first settles links and flags for
 * the whole subtree and only then tells the engine which components went off or on, so their code
 * meets a finished tree. Builders run between BeginConstruction and EndConstruction, and lookups
 * pass a visitor to Engine::FirstObject that returns true to stop.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace qv {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() {
    // The object is marked dead before its components go, and they are cleared in the body while
    // its name, transform and scene pointer still exist for their destructors.
    MarkDead();
    components_.clear();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and list entry come before the engine calls, so code run on activation can
    // already reach the object and its other components.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Engine& e = Engine::current();
    e.RegisterComponent(raw);
    // While a builder runs this queues the component until the builder returns.
    if (e.constructing() || activeInHierarchy_) e.ActivateComponent(raw);
}

// Only gathers components and runs none of their code. An unchanged flag ends the walk, as nothing
// below can change either: switching on a parent skips a child whose activeSelf_ is false, with
// its whole subtree.
void GameObject::RefreshActive(bool parentActive, std::vector<Component*>& on, std::vector<Component*>& off) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_) (now ? on : off).push_back(c.get());
    for (Transform* child : transform_.children()) child->gameObject().RefreshActive(now, on, off);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    std::vector<Component*> on, off;
    // A root counts as having an active parent. Under an inactive parent the computed flag stays
    // false, so both lists come back empty.
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true, on, off);
    Engine& e = Engine::current();
    for (Component* c : off) e.DeactivateComponent(c);
    for (Component* c : on) e.ActivateComponent(c);
}

void GameObject::SetParentInternal(Transform* newParent, bool worldPositionStays) {
    Transform& t = transform_;
    if (newParent == t.parent_) return;
    if (newParent && newParent->IsChildOf(t)) {
        Log::Write(LogLevel::Error, "SetParent would make '" + name + "' its own ancestor");
        return;
    }
    // The world pose must be read while the old parent is still linked.
    Vector3 wp = t.position();
    Quaternion wr = t.rotation();
    Vector3 ws = t.lossyScale();
    if (t.parent_) std::erase(t.parent_->children_, &t);
    t.parent_ = newParent;
    if (newParent) newParent->children_.push_back(&t);
    if (worldPositionStays) {
        t.SetPosition(wp);
        t.SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // World scale 2 under a parent scale of 4 gives local 0.5. A parent axis near zero can't
        // be divided by, so the world value is kept.
        auto div = [](float a, float b) { return std::fabs(b) < Mathf::Epsilon ? a : a / b; };
        t.localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // A child lives in its parent's scene.
    if (newParent && &newParent->gameObject().scene() != scene_) {
        std::vector<GameObject*> subtree{this};
        // Loops by index because push_back may reallocate the vector and invalidate iterators.
        for (size_t i = 0; i < subtree.size(); ++i)
            for (Transform* c : subtree[i]->transform_.children()) subtree.push_back(&c->gameObject());
        Scene& target = newParent->gameObject().scene();
        for (GameObject* g : subtree) target.Adopt(g->scene_->Take(g));
    }
    std::vector<Component*> on, off;
    RefreshActive(newParent ? newParent->gameObject().activeInHierarchy() : true, on, off);
    Engine& e = Engine::current();
    for (Component* c : off) e.DeactivateComponent(c);
    for (Component* c : on) e.ActivateComponent(c);
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    std::string_view path = nameOrPath;
    if (!path.empty() && path[0] == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        return Engine::current().FirstObject(
            [path](GameObject& go) { return go.activeInHierarchy_ && go.name == path; });
    }
    std::string_view first = path.substr(0, slash);
    std::string rest(path.substr(slash + 1));
    GameObject* found = nullptr;
    // For "Canvas/Panel/Title" this looks for a root "Canvas" and then "Panel/Title" below it. A
    // root without an active match doesn't end the search, since another root may share its name.
    Engine::current().FirstObject([&](GameObject& go) {
        if (go.transform_.parent() || go.name != first) return false;
        Transform* t = go.transform_.Find(rest);
        if (!t || !t->gameObject().activeInHierarchy_) return false;
        found = &t->gameObject();
        return true;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    return Engine::current().FirstObject(
        [&](GameObject& go) { return go.activeInHierarchy_ && go.tag == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    // Always returning false makes the visit cover every object.
    Engine::current().FirstObject([&](GameObject& go) {
        if (go.activeInHierarchy_ && go.tag == tag) out.push_back(&go);
        return false;
    });
    return out;
}

GameObject& GameObject::Create(const std::string& name, Transform* parent) {
    Scene& scene = parent ? parent->gameObject().scene() : Engine::current().sceneForNewObjects();
    GameObject& go = scene.CreateGameObject(name);
    if (parent) go.SetParentInternal(parent, false);
    return go;
}

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    Engine& e = Engine::current();
    e.BeginConstruction();
    GameObject& go = prefab(parent ? parent->gameObject().scene() : e.sceneForNewObjects());
    if (parent) go.transform().SetParent(parent, false);
    // Set after the parent, so the position and rotation are in world space and not relative to
    // it.
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
    e.EndConstruction();
    return go;
}

// Unlike the overload above, this keeps the pose the builder gave the root, now taken as local to
// the parent.
GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    Engine& e = Engine::current();
    e.BeginConstruction();
    GameObject& go = prefab(parent ? parent->gameObject().scene() : e.sceneForNewObjects());
    if (parent) go.transform().SetParent(parent, false);
    e.EndConstruction();
    return go;
}

void Destroy(GameObject& object, float delay) {
    Engine::current().QueueDestroy(&object, delay);
}
void Destroy(GameObject* object, float delay) {
    if (object) Destroy(*object, delay);
}
void Destroy(Component& component) {
    Engine::current().QueueDestroy(&component);
}

void DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object)
        Log::Write(LogLevel::Warning,
                   "DontDestroyOnLoad only works for root objects; keeping '" + root.name + "'");
    // For a child object the whole tree it belongs to is kept, not just the child.
    Engine::current().MoveToPersistent(&root);
}

}  // namespace qv
