/*
 * Creates all the sparks as children in Start, then moves and shrinks them by hand in Update from
 * one shared age until the object destroys itself.
 */
#include "showroom/ParticleBurst.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

using namespace qv;

void ParticleBurst::Start() {
    static auto mesh = Mesh::Sphere(0.08f, 8, 6);
    for (int i = 0; i < count; ++i) {
        GameObject& piece = GameObject::Create("Spark", &transform());
        piece.transform().SetLocalPosition({0, 0.6f, 0});
        // colors needs at least one entry, because the index is taken modulo its size.
        auto mat = Material::Create(colors[i % colors.size()]);
        mat->unlit = true;
        piece.AddComponent<MeshRenderer>(mesh, mat);
        // Spreads the pieces evenly around a circle: with 18 pieces, neighbours are 20 degrees
        // apart.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float up = Random::Range(1.0f, 2.0f);
        pieces_.push_back(
            {&piece.transform(), Vector3{std::cos(a) * speed, up * speed, std::sin(a) * speed}});
    }
}

void ParticleBurst::Update() {
    age_ += Time::deltaTime;
    // Scale falls evenly from 1 to 0, for example 0.5 at age 0.6 of 1.2; the clamp stops a late
    // frame from making it negative.
    const float k = std::max(0.0f, 1.0f - age_ / lifetime);
    for (Piece& p : pieces_) {
        p.velocity.y -= 6.0f * Time::deltaTime;
        p.t->SetPosition(p.t->position() + p.velocity * Time::deltaTime);
        p.t->SetLocalScale(Vector3{k, k, k});
    }
    if (age_ >= lifetime) Destroy(gameObject());
}
