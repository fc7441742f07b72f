/*
 * Keeps game objects in a vector where each object remembers its own index, so taking one out
 * needs no search and leaves a null hole. The objects() accessor squeezes holes out before handing
 * the list over, while code here that reads objects_ directly must allow for nulls. Take leaves
 * the object's scene_ unchanged, and Adopt relies on that to recognise a move between scenes.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace qv {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Objects go before the extensions that their components may still refer to.
    ReleaseAll();
    extensions_.clear();
}

void Scene::ReleaseAll() {
    // Unlinks the hierarchy first, so no transform keeps a pointer to a relative freed earlier in
    // the same sweep.
    for (auto& o : objects_)
        if (o) o->transform_.children_.clear(), o->transform_.parent_ = nullptr;
    // Moved out first: a destructor that looks at the scene sees it empty.
    auto doomed = std::move(objects_);
    objects_.clear();
    holes_ = 0;
    doomed.clear();
}

GameObject& Scene::CreateGameObject(const std::string& name) {
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *go;
    Adopt(std::move(go));
    return ref;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects())
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

std::unique_ptr<GameObject> Scene::Take(GameObject* go) {
    // Comparing the pointer as well as the range means an object from another scene gives nullptr
    // instead of removing whatever shares its index.
    if (!go || go->slot_ >= objects_.size() || objects_[go->slot_].get() != go) return nullptr;
    ++holes_;
    return std::move(objects_[go->slot_]);
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    if (Scene* from = go->scene_; from && from != this)
        for (auto& [type, ext] : from->extensions_) ext->OnObjectMoved(*go, *this);
    go->scene_ = this;
    go->slot_ = objects_.size();
    objects_.push_back(std::move(go));
}

// Keeps the order: [A, null, B] becomes [A, B], with B's slot_ going from 2 to 1.
void Scene::Compact() const {
    size_t n = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        if (n != i) objects_[n] = std::move(objects_[i]);
        objects_[n]->slot_ = n;
        ++n;
    }
    objects_.resize(n);
    holes_ = 0;
}

}  // namespace qv
