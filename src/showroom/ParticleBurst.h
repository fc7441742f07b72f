#pragma once
// A short burst of sparkles: small pieces fly out from the object, rise, shrink and vanish; the object
// removes itself when the burst is over.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {
class Transform;
}

class ParticleBurst : public qv::Component {
public:
    int count = 18;
    float lifetime = 1.2f;
    float speed = 2.5f;
    std::vector<qv::Color> colors{qv::Color::FromRGBA8(255, 206, 84), qv::Color::FromRGBA8(255, 120, 160),
                                  qv::Color::FromRGBA8(120, 220, 255)};

    void Start() override;
    void Update() override;

private:
    struct Piece {
        qv::Transform* t;
        qv::Vector3 velocity;
    };
    std::vector<Piece> pieces_;
    float age_ = 0;
};
