#pragma once
// The engine demo's behaviour: the sound button counts its presses, the joystick and the keyboard axes move
// the capsule, the toggle switches shadows, the progress bar fills in a loop, the ring spins (animator).
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

namespace qv {

class DemoController : public Component {
public:
    Ref<Text> statusText;
    Ref<Text> axisText;
    Ref<AudioSource> clickSource;
    Ref<Joystick> joystick;
    Ref<GameObject> mover;
    Ref<Light> sun;
    int clicks = 0;

    void OnSoundButton();
    void OnShadowsToggle(bool on);
    void OnQuality(int index);
    void OnRingTurned();  // animation event
    int ringTurns = 0;
    void Update() override;
};

}  // namespace qv
