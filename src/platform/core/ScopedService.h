#pragma once
// A seam between layers: a slot where the component that provides a service installs itself while it
// lives, and where the layer below finds it (or nothing) without knowing the provider's library.
//
//   class NativeBridge { public: virtual void ShowToast(const std::string&) = 0; ... };
//   class BridgeComponent : public Component, public NativeBridge {
//       ServiceInstallation installed_;
//       void Awake() override { installed_ = ScopedService<NativeBridge>::Install(*this); }
//   };
//   if (auto* bridge = ScopedService<NativeBridge>::Current()) bridge->ShowToast("Hello");
//
// The installation is a move-only handle: the service is removed when the handle is destroyed or reset,
// so a provider that keeps it as a member can never be reached after its destruction. Installing over a
// provider stacks: removing the newer one brings the older one back. KeyedService is the same with one
// slot per key (the ad networks by name). Main thread only.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

// Removes its service when destroyed, reset or assigned over. Empty when default-constructed.
class ServiceInstallation {
public:
    ServiceInstallation() = default;
    ServiceInstallation(const ServiceInstallation&) = delete;
    ServiceInstallation& operator=(const ServiceInstallation&) = delete;
    ServiceInstallation(ServiceInstallation&& other) noexcept
        : remove_(std::exchange(other.remove_, nullptr)), id_(std::exchange(other.id_, 0)) {}
    ServiceInstallation& operator=(ServiceInstallation&& other) noexcept {
        if (this != &other) {
            Reset();
            remove_ = std::exchange(other.remove_, nullptr);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~ServiceInstallation() { Reset(); }

    // Removes the service now (nothing when already removed).
    void Reset() {
        if (auto remove = std::exchange(remove_, nullptr)) remove(id_);
        id_ = 0;
    }
    explicit operator bool() const { return remove_ != nullptr; }

private:
    template <class Key, class T>
    friend class KeyedService;
    ServiceInstallation(void (*remove)(std::uint64_t), std::uint64_t id) : remove_(remove), id_(id) {}

    void (*remove_)(std::uint64_t) = nullptr;
    std::uint64_t id_ = 0;
};

// One slot per key for services of interface T.
template <class Key, class T>
class KeyedService {
public:
    // Installs `provider` under `key` until the returned handle goes; the provider must outlive the handle
    // (keep the handle as a member of the provider or of its owner).
    [[nodiscard]] static ServiceInstallation Install(const Key& key, T& provider) {
        return Add(key, &provider, nullptr);
    }
    // Installs a provider owned by the installation.
    [[nodiscard]] static ServiceInstallation Install(const Key& key, std::unique_ptr<T> provider) {
        T* raw = provider.get();
        return Add(key, raw, std::shared_ptr<T>(std::move(provider)));
    }
    // The newest provider installed under `key`, or nullptr.
    static T* Find(const Key& key) {
        auto it = slots().find(key);
        return it == slots().end() || it->second.empty() ? nullptr : it->second.back().provider;
    }

private:
    struct Entry {
        std::uint64_t id;
        T* provider;
        std::shared_ptr<T> owned;
    };
    // Never destroyed, so an installation held by a static object may still remove itself at exit.
    static std::map<Key, std::vector<Entry>>& slots() {
        static auto* slots = new std::map<Key, std::vector<Entry>>();
        return *slots;
    }
    static std::uint64_t& lastId() {
        static std::uint64_t id = 0;
        return id;
    }
    static ServiceInstallation Add(const Key& key, T* provider, std::shared_ptr<T> owned) {
        if (!provider) return {};
        std::uint64_t id = ++lastId();
        slots()[key].push_back({id, provider, std::move(owned)});
        return ServiceInstallation(&Remove, id);
    }
    static void Remove(std::uint64_t id) {
        for (auto it = slots().begin(); it != slots().end(); ++it) {
            auto& entries = it->second;
            auto at =
                std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
            if (at == entries.end()) continue;
            // Moved out before erasing, so an owned provider's destructor sees the slot already updated.
            std::shared_ptr<T> owned = std::move(at->owned);
            entries.erase(at);
            if (entries.empty()) slots().erase(it);
            return;
        }
    }
};

// The single slot for services of interface T.
template <class T>
class ScopedService {
public:
    [[nodiscard]] static ServiceInstallation Install(T& provider) { return Slot::Install(0, provider); }
    [[nodiscard]] static ServiceInstallation Install(std::unique_ptr<T> provider) {
        return Slot::Install(0, std::move(provider));
    }
    // The newest installed provider, or nullptr.
    static T* Current() { return Slot::Find(0); }

private:
    using Slot = KeyedService<int, T>;
};

}  // namespace qv
