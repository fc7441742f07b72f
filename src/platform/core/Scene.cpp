#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace qv {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Objects go before the extensions that their components may still refer to.
    for (auto& o : objects_) o->transform_.children_.clear(), o->transform_.parent_ = nullptr;
    objects_.clear();
    extensions_.clear();
}

GameObject& Scene::CreateGameObject(const std::string& name) {
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *go;
    objects_.push_back(std::move(go));
    return ref;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

std::unique_ptr<GameObject> Scene::Take(GameObject* go) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](auto& p) { return p.get() == go; });
    if (it == objects_.end()) return nullptr;
    auto p = std::move(*it);
    objects_.erase(it);
    return p;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    objects_.push_back(std::move(go));
}

}  // namespace qv
