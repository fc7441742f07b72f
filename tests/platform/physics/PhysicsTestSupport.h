/*
 * Builds colliders and bodies for the physics tests and logs the contact callbacks a test object
 * receives. A test places boxes or balls in the active scene, adds the recorder to one object,
 * runs frames and then queries the log. Callbacks append to the log in the order they arrive, and
 * nothing here clears it, so counts cover the recorder's whole life unless the test empties it.
 */
#pragma once
// Small builders and a contact recorder for the physics tests.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace qv::test {

// Records every contact callback it receives, with what the other side says about itself.
struct ContactRecorder : Component {
    struct Entry {
        std::string kind, name, tag, root, body;
        Vector3 relativeVelocity;
        std::vector<ContactPoint> contacts;
    };
    std::vector<Entry> log;

    // Names are copied as strings, so an entry stays readable after the other object is destroyed.
    // The body name is empty for a collider without a Rigidbody, and trigger entries pass no
    // Collision, so they keep a zero velocity and no contacts.
    void Record(const std::string& kind, Collider& c, const Collision* col = nullptr) {
        Rigidbody* b = c.attachedRigidbody();
        Entry e{
            kind, c.gameObject().name, c.gameObject().tag, c.root().name, b ? b->gameObject().name : "", {},
            {}};
        if (col) {
            e.relativeVelocity = col->relativeVelocity;
            e.contacts = col->contacts;
        }
        log.push_back(e);
    }
    void OnTriggerEnter(Collider& c) override { Record("TriggerEnter", c); }
    void OnTriggerExit(Collider& c) override { Record("TriggerExit", c); }
    void OnCollisionEnter(Collision& c) override { Record("CollisionEnter", *c.collider, &c); }
    void OnCollisionExit(Collision& c) override { Record("CollisionExit", *c.collider, &c); }

    // An empty name matches every object, so Count("TriggerEnter") counts all entries of that
    // kind.
    int Count(const std::string& kind, const std::string& name = "") const {
        int n = 0;
        for (auto& e : log) n += e.kind == kind && (name.empty() || e.name == name);
        return n;
    }
    // Returns the earliest match, or null. The pointer goes into the log's storage, so a later
    // callback that appends an entry can invalidate it.
    const Entry* Find(const std::string& kind) const {
        for (auto& e : log)
            if (e.kind == kind) return &e;
        return nullptr;
    }
};

inline GameObject& StaticBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return go;
}

inline GameObject& Ball(const std::string& name, Vector3 position, float radius = 0.25f, float mass = 1.0f) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.AddComponent<SphereCollider>().radius = radius;
    go.AddComponent<Rigidbody>().mass = mass;
    return go;
}

}  // namespace qv::test
