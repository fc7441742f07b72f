#pragma once
// Tweens: values moved over time with an ease curve, a delay and loops, in scaled time unless made
// independent of it. A tween whose target is destroyed is killed with it; so is a tween linked to an
// object (SetLink) when that object dies, without completing. OnComplete belongs to an owner (given, or
// the component whose code is running when it is set) and is not called once that owner is destroyed.
//
//   Tweens::ScaleFrom(t, Vector3::zero(), 0.5f)->SetDelay(0.15f * i).SetEase(Ease::OutBack);
//   Tweens::LocalRotateTo(t, {0, 0, 360}, 2)->SetLoops(-1, LoopType::Yoyo);
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class Transform;
class GameObject;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    InOutSine,
    InSine,
    OutSine,
    OutBounce
};
enum class LoopType { Restart, Yoyo };

namespace Easing {
float Evaluate(Ease ease, float t);
}

class Tween {
public:
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    // loops: total number of cycles, -1 forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops;
        loopType_ = type;
        return *this;
    }
    // true: runs on unscaled time and keeps moving while the game is paused.
    Tween& SetUpdate(bool independentOfTimeScale) {
        unscaled_ = independentOfTimeScale;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        completeOwner_ = OwnerScope::currentToken();
        return *this;
    }
    Tween& OnComplete(const Object& owner, std::function<void()> fn) {
        onComplete_ = std::move(fn);
        completeOwner_ = owner.lifeToken();
        return *this;
    }
    Tween& SetTarget(const Object& target) {
        target_ = target.lifeToken();
        return *this;
    }
    // The tween is killed, without completing, when `object` is destroyed (as it is with its target).
    Tween& SetLink(const Object& object) {
        links_.push_back(object.lifeToken());
        return *this;
    }

    void Kill(bool complete = false);
    bool isActive() const { return !killed_; }
    float elapsed() const { return elapsed_; }
    float duration() const { return duration_; }

    // For the factories below: `apply(p)` gets the eased progress (0 start, 1 end, may overshoot).
    Tween(float duration, std::function<void(float)> apply) : duration_(duration), apply_(std::move(apply)) {}
    void Advance(float scaledDt, float unscaledDt);
    bool targetAlive() const;
    const LifeToken* targetId() const { return target_.get(); }

private:
    void ApplyAt(float rawProgress);
    float duration_;
    std::function<void(float)> apply_;
    std::function<void()> onComplete_;
    std::shared_ptr<LifeToken> completeOwner_;  // null: unowned
    std::shared_ptr<LifeToken> target_;
    std::vector<std::shared_ptr<LifeToken>> links_;
    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    bool killed_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

class TweenManager {
public:
    TweenPtr Add(TweenPtr t);
    void Update(float scaledDt, float unscaledDt);
    int Kill(const Object& target, bool complete = false);
    void KillAll();
    size_t count() const { return tweens_.size(); }

private:
    std::vector<TweenPtr> tweens_;
};

namespace Tweens {
TweenPtr ScaleTo(Transform& t, Vector3 to, float duration);
// The target jumps to `from` and tweens back to its own scale.
TweenPtr ScaleFrom(Transform& t, Vector3 from, float duration);
// Adds the punch to the current scale and swings around it with a decaying amplitude, ending exactly
// at the start value.
TweenPtr PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
// Moves the Euler angles as plain numbers, so 0 -> 360 turns the full circle.
TweenPtr LocalRotateTo(Transform& t, Vector3 euler, float duration);
TweenPtr MoveTo(Transform& t, Vector3 to, float duration);
TweenPtr LocalMoveTo(Transform& t, Vector3 to, float duration);
TweenPtr Float(const Object& target, float from, float to, float duration, std::function<void(float)> setter);
TweenPtr Vector2To(const Object& target, Vector2 from, Vector2 to, float duration,
                   std::function<void(Vector2)> setter);
TweenPtr Vector3To(const Object& target, Vector3 from, Vector3 to, float duration,
                   std::function<void(Vector3)> setter);
TweenPtr ColorTo(const Object& target, Color from, Color to, float duration,
                 std::function<void(Color)> setter);
int Kill(const Object& target, bool complete = false);
int Kill(GameObject& target, bool complete = false);
}  // namespace Tweens

// The screens' entrance: element i scales from zero to its own size over 0.5 s with an ease-out-back
// curve, starting after 0.15 x i s.
void PopIn(const std::vector<Ref<GameObject>>& anims);

}  // namespace qv
