/*
 * Moves values over time: a Tween turns elapsed time into a progress from 0 to 1, bends it with an
 * easing curve and passes the result to a function that writes the value. The factories in Tweens
 * capture start and end values, build the tween and register it with the current engine's
 * TweenManager. The manager's Update drives it through Advance, which either applies a value in
 * between or ends the tween through Kill. A killed tween stays in the list until a sweep removes
 * it.
 */
#include "platform/core/Tween.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace qv {

namespace Easing {
float Evaluate(Ease ease, float t) {
    constexpr float s = 1.70158f;
    constexpr float pi = Mathf::PI;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        // At t = 0.5 this gives 0.25 * 0.35079 + 1, about 1.088: the curve passes 1 and settles
        // back, so callers must interpolate without clamping.
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            float s2 = s * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::OutElastic: {
            // The formula already gives 0 at t = 0, but at t = 1 it leaves about 1.0005, so the
            // end is pinned to land exactly on 1.
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            constexpr float p = 0.3f;
            constexpr float q = p / 4;
            return std::pow(2.0f, -10 * t) * std::sin((t - q) * (2 * pi) / p) + 1;
        }
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        // Four parabolas that meet at 1. The first climbs to 1 at t = 1 / 2.75; the next ones dip
        // to 0.75, 0.9375 and 0.984375, and the last is back at 1 when t = 1.
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}
}  // namespace Easing

// Only the input is clamped; the eased result may still leave 0..1.
void Tween::ApplyAt(float raw) {
    apply_(Easing::Evaluate(ease_, Mathf::Clamp01(raw)));
}

bool Tween::targetAlive() const {
    if (target_ && !target_->alive) return false;
    for (auto& l : links_)
        if (!l->alive) return false;
    return true;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    // Set before any callback runs, so a nested Kill returns at once and completion happens at
    // most once.
    killed_ = true;
    // A tween whose target or link is gone has nothing left to complete.
    if (complete && targetAlive()) {
        // A Yoyo with an even number of loops ends where it began: 2 loops go out and back, so the
        // final progress is 0, while 3 loops end at 1.
        bool backwards = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
        ApplyAt(backwards ? 0.0f : 1.0f);
        // Moved to a local so the function stays valid while it runs, even if it sets a new
        // OnComplete on this tween.
        std::function<void()> fn = std::move(onComplete_);
        if (fn && (!completeOwner_ || completeOwner_->alive)) {
            OwnerScope scope(completeOwner_.get());
            fn();
        }
    }
}

void Tween::Advance(float scaledDt, float unscaledDt) {
    if (killed_) return;
    elapsed_ += unscaled_ ? unscaledDt : scaledDt;
    float t = elapsed_ - delay_;
    // Nothing is applied during the delay, so the value stays as the factory left it.
    if (t < 0) return;
    if (duration_ <= 0) {
        Kill(true);
        return;
    }
    // With a duration of 0.5 and Yoyo, t = 0.7 gives 1.4 cycles: cycle is 1 and within 0.4, and as
    // 1 is odd the progress applied is 0.6. A negative loops_ skips the end test below.
    double cycles = t / duration_;
    if (loops_ >= 0 && cycles >= loops_) {
        Kill(true);
        return;
    }
    long long cycle = static_cast<long long>(std::floor(cycles));
    float within = static_cast<float>(cycles - static_cast<double>(cycle));
    bool backwards = loopType_ == LoopType::Yoyo && (cycle % 2 == 1);
    ApplyAt(backwards ? 1.0f - within : within);
}

TweenPtr TweenManager::Add(TweenPtr t) {
    tweens_.push_back(t);
    return t;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // Works on a copy, because setters and callbacks may add or kill tweens and so change tweens_
    // during the loop. Tweens added meanwhile first advance on the next Update.
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        if (!t->isActive()) continue;
        if (!t->targetAlive()) {
            t->Kill(false);
            continue;
        }
        t->Advance(scaledDt, unscaledDt);
    }
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->isActive(); });
}

// Matches the target's life token only; a tween merely linked to the object through SetLink is not
// ended here. Returns how many tweens this call ended itself.
int TweenManager::Kill(const Object& target, bool complete) {
    int n = 0;
    auto snapshot = tweens_;
    for (auto& t : snapshot)
        if (t->isActive() && t->targetId() == target.lifeToken().get()) {
            t->Kill(complete);
            ++n;
        }
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->isActive(); });
    return n;
}

void TweenManager::KillAll() {
    // Kill(false) runs neither setters nor callbacks, so the list cannot change under this loop.
    for (auto& t : tweens_) t->Kill(false);
    tweens_.clear();
}

namespace Tweens {
namespace {
// Registers the tween before the caller chains SetDelay or SetEase; those still take effect, as no
// value is applied until the manager advances it.
TweenPtr Make(const Object& target, float duration, std::function<void(float)> apply) {
    auto t = std::make_shared<Tween>(duration, std::move(apply));
    t->SetTarget(target);
    return Engine::current().tweens().Add(t);
}
Ref<Transform> RefOf(Transform& t) {
    return Ref<Transform>(&t);
}
}  // namespace

namespace {
TweenPtr ScaleBetween(Transform& t, Vector3 from, Vector3 to, float duration) {
    auto r = RefOf(t);
    return Make(t, duration, [r, from, to](float p) {
        if (auto* x = r.get()) x->SetLocalScale(Vector3::LerpUnclamped(from, to, p));
    });
}
}  // namespace

// The start scale is read now, not when a delay ends.
TweenPtr ScaleTo(Transform& t, Vector3 to, float duration) {
    return ScaleBetween(t, t.localScale(), to, duration);
}

TweenPtr ScaleFrom(Transform& t, Vector3 from, float duration) {
    // Must be read before the next line overwrites it, since this is the scale to return to.
    Vector3 to = t.localScale();
    t.SetLocalScale(from);
    return ScaleBetween(t, from, to, duration);
}

TweenPtr PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    Vector3 start = t.localScale();
    auto r = RefOf(t);
    float e = std::max(0.0f, elasticity);
    auto tw = Make(t, duration, [r, start, punch, vibrato, e](float p) {
        auto* x = r.get();
        if (!x) return;
        if (p >= 1.0f) {
            x->SetLocalScale(start);
            return;
        }
        // With elasticity 1 and vibrato 10, p = 0.05 gives decay 0.95 and sin(pi / 2) = 1, so the
        // scale is start + 0.95 * punch. Elasticity 0 keeps the swing at full size until the end.
        float decay = std::pow(1.0f - p, e);
        // The first half-swing goes towards the punch, then back and forth around the start.
        float swing = std::sin(p * static_cast<float>(vibrato) * Mathf::PI);
        x->SetLocalScale(start + punch * (decay * swing));
    });
    // Replaces the OutQuad default, which would space the swings unevenly in time.
    tw->SetEase(Ease::Linear);
    return tw;
}

TweenPtr LocalRotateTo(Transform& t, Vector3 euler, float duration) {
    Vector3 from = t.localEulerAngles();
    auto r = RefOf(t);
    return Make(t, duration, [r, from, euler](float p) {
        if (auto* x = r.get()) x->SetLocalEulerAngles(Vector3::LerpUnclamped(from, euler, p));
    });
}

TweenPtr MoveTo(Transform& t, Vector3 to, float duration) {
    Vector3 from = t.position();
    auto r = RefOf(t);
    return Make(t, duration, [r, from, to](float p) {
        if (auto* x = r.get()) x->SetPosition(Vector3::LerpUnclamped(from, to, p));
    });
}

TweenPtr LocalMoveTo(Transform& t, Vector3 to, float duration) {
    Vector3 from = t.localPosition();
    auto r = RefOf(t);
    return Make(t, duration, [r, from, to](float p) {
        if (auto* x = r.get()) x->SetLocalPosition(Vector3::LerpUnclamped(from, to, p));
    });
}

TweenPtr Float(const Object& target, float from, float to, float duration,
               std::function<void(float)> setter) {
    // Writes the start value at once, even if a delay follows; the vector and color versions below
    // wait for the first step.
    setter(from);
    return Make(target, duration,
                [from, to, setter = std::move(setter)](float p) { setter(from + (to - from) * p); });
}

TweenPtr Vector2To(const Object& target, Vector2 from, Vector2 to, float duration,
                   std::function<void(Vector2)> setter) {
    return Make(target, duration, [from, to, setter = std::move(setter)](float p) {
        setter(Vector2::LerpUnclamped(from, to, p));
    });
}

TweenPtr Vector3To(const Object& target, Vector3 from, Vector3 to, float duration,
                   std::function<void(Vector3)> setter) {
    return Make(target, duration, [from, to, setter = std::move(setter)](float p) {
        setter(Vector3::LerpUnclamped(from, to, p));
    });
}

TweenPtr ColorTo(const Object& target, Color from, Color to, float duration,
                 std::function<void(Color)> setter) {
    return Make(target, duration, [from, to, setter = std::move(setter)](float p) {
        setter({from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p, from.b + (to.b - from.b) * p,
                from.a + (to.a - from.a) * p});
    });
}

int Kill(const Object& target, bool complete) {
    return Engine::current().tweens().Kill(target, complete);
}
int Kill(GameObject& target, bool complete) {
    // The transform factories target the Transform while other tweens may target the GameObject
    // itself, so both are ended. The cast on target picks the const Object& overload; without it
    // this function would call itself endlessly.
    return Kill(static_cast<const Object&>(target.transform()), complete) +
           Kill(static_cast<const Object&>(target), complete);
}
}  // namespace Tweens

void PopIn(const std::vector<Ref<GameObject>>& anims) {
    for (size_t i = 0; i < anims.size(); ++i) {
        GameObject* go = anims[i].get();
        if (!go) continue;
        // A screen re-opened mid-entrance starts again from its true size.
        Tweens::Kill(static_cast<const Object&>(go->transform()), true);
        // ScaleFrom takes the current scale as its goal, which is why the running tweens had to be
        // completed first. The scale drops to zero now, so later elements stay at zero while they
        // wait. An empty entry still uses its slot: element 2 starts after 0.3 s even if element 1
        // is null.
        Tweens::ScaleFrom(go->transform(), Vector3::zero(), 0.5f)
            ->SetDelay(0.15f * static_cast<float>(i))
            .SetEase(Ease::OutBack);
    }
}

}  // namespace qv
