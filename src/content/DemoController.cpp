/*
 * Turns control events and per-frame input into changes on the objects the scene builder bound.
 * Each Ref is checked before use, so a part that isn't bound is skipped.
 */
#include "content/DemoController.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace qv {

void DemoController::OnSoundButton() {
    ++clicks;
    if (auto* s = clickSource.get()) s->Play();
    if (auto* t = statusText.get())
        t->text = "Clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
}

void DemoController::OnShadowsToggle(bool on) {
    if (auto* l = sun.get()) l->shadows = on ? LightShadows::Soft : LightShadows::None;
}

void DemoController::OnQuality(int index) {
    if (auto* t = statusText.get())
        t->text = index == 0 ? "Quality: low" : (index == 1 ? "Quality: medium" : "Quality: high");
}

void DemoController::OnRingTurned() {
    ++ringTurns;
}

void DemoController::Update() {
    Vector2 v = joystick ? joystick->value() : Vector2{};
    // Stick and keyboard add up, so both together can exceed 1 on an axis and move the capsule
    // faster.
    float h = v.x + Input::GetAxis("Horizontal"), vert = v.y + Input::GetAxis("Vertical");
    if (auto* m = mover.get()) {
        // Full input on an axis gives 4 units a second, so a 0.05 s frame adds 0.2; the height
        // stays as it was.
        Vector3 p = m->transform().position() + Vector3{h, 0, vert} * (4.0f * Time::deltaTime);
        p.x = Mathf::Clamp(p.x, -12.0f, 12.0f);
        p.z = Mathf::Clamp(p.z, -8.0f, 12.0f);
        m->transform().SetPosition(p);
    }
    if (auto* t = axisText.get()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Move %+.2f %+.2f", h, vert);
        t->text = buf;
    }
}

}  // namespace qv
