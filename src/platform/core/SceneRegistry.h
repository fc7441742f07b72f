#pragma once
// A per-scene list of the components of one kind that are switched on (lights, cameras, renderables,
// canvases), kept on the scene so that it goes with it. Members join with Add (in OnEnable) and leave
// with Remove (in OnDisable), both in constant time; All() lists the members of the loaded scenes in the
// order they joined, as one list.
//
//   void Light::OnEnable() { SceneRegistry<Light>::Add(this); }
//   void Light::OnDisable() { SceneRegistry<Light>::Remove(this); }
//   for (Light* l : SceneRegistry<Light>::All()) ...
#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace qv {

template <class T>
class SceneRegistry : public SceneExtension {
public:
    ~SceneRegistry() override { ++changes_; }

    static void Add(T* item) {
        auto& r = item->gameObject().scene().template GetOrAddExtension<SceneRegistry<T>>();
        if (r.index_.count(item)) return;
        r.Insert(item, ++sequence_);
    }
    static void Remove(T* item) {
        // Usually in its object's scene; an object that moved scenes took its entries along.
        if (auto* r = item->gameObject().scene().template GetExtension<SceneRegistry<T>>();
            r && r->Erase(item))
            return;
        if (!Engine::exists()) return;
        Engine& e = Engine::current();
        for (Scene* s : {&e.activeScene(), &e.persistentScene()})
            if (auto* r = s->GetExtension<SceneRegistry<T>>(); r && r->Erase(item)) return;
    }
    // The members of the loaded scenes, in the order they joined. The list stays valid until the next
    // Add or Remove of this kind.
    static const std::vector<T*>& All() {
        static const std::vector<T*> none;
        if (!Engine::exists()) return none;
        Engine& e = Engine::current();
        auto& cache = e.persistentScene().template GetOrAddExtension<SceneRegistry<T>>();
        if (cache.mergedAt_ == changes_ && cache.merged_.has_value()) return *cache.merged_;
        SceneRegistry* a = e.activeScene().template GetExtension<SceneRegistry<T>>();
        std::vector<T*> out;
        const std::vector<T*>& x = a ? a->Members() : none;
        const std::vector<T*>& y = cache.Members();
        out.reserve(x.size() + y.size());
        size_t i = 0, j = 0;
        while (i < x.size() || j < y.size()) {
            bool takeX = j == y.size() || (i < x.size() && a->SeqOf(x[i]) < cache.SeqOf(y[j]));
            out.push_back(takeX ? x[i++] : y[j++]);
        }
        cache.merged_ = std::move(out);
        cache.mergedAt_ = changes_;
        return *cache.merged_;
    }
    // Members of this scene in joining order.
    const std::vector<T*>& Members() const {
        if (holes_) Compact();
        return items_;
    }
    bool Contains(const T* item) const { return index_.count(item) != 0; }

    void OnObjectMoved(GameObject& object, Scene& to) override {
        for (auto& c : object.components())
            if (auto* item = dynamic_cast<T*>(c.get())) {
                auto it = index_.find(item);
                if (it == index_.end()) continue;
                std::uint64_t seq = it->second.seq;
                Erase(item);
                to.GetOrAddExtension<SceneRegistry<T>>().Insert(item, seq);
            }
    }

private:
    struct Entry {
        size_t slot;
        std::uint64_t seq;
    };
    void Insert(T* item, std::uint64_t seq) {
        Members();  // no holes: slots are exact
        // Members normally join last; one moved in from another scene keeps its place.
        auto pos = std::upper_bound(items_.begin(), items_.end(), seq,
                                    [this](std::uint64_t s, T* m) { return s < SeqOf(m); });
        size_t slot = static_cast<size_t>(pos - items_.begin());
        items_.insert(pos, item);
        index_[item] = {slot, seq};
        for (size_t k = slot + 1; k < items_.size(); ++k) index_[items_[k]].slot = k;
        ++changes_;
    }
    bool Erase(T* item) {
        auto it = index_.find(item);
        if (it == index_.end()) return false;
        items_[it->second.slot] = nullptr;
        ++holes_;
        index_.erase(it);
        ++changes_;
        return true;
    }
    std::uint64_t SeqOf(const T* item) const { return index_.at(item).seq; }
    void Compact() const {
        size_t n = 0;
        for (size_t k = 0; k < items_.size(); ++k) {
            if (!items_[k]) continue;
            items_[n] = items_[k];
            index_[items_[n]].slot = n;
            ++n;
        }
        items_.resize(n);
        holes_ = 0;
    }

    mutable std::vector<T*> items_;
    mutable std::unordered_map<const T*, Entry> index_;
    mutable size_t holes_ = 0;
    std::optional<std::vector<T*>> merged_;  // on the persistent scene's registry: All()'s list
    std::uint64_t mergedAt_ = 0;
    // Joining order across scenes, and a count of changes that tells All() when to merge again. Plain
    // counters: they only ever grow, whichever engine runs.
    static inline std::uint64_t sequence_ = 0;
    static inline std::uint64_t changes_ = 0;
};

}  // namespace qv
