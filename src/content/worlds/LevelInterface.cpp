/*
 * Builds the driving controls on one canvas and then calls the function of the same name in qv for
 * the rest of the interface. Button events are forwarded to MobileControls for driving and to
 * CamChange for the camera switch and retry, both of which sit on that canvas. The returned struct
 * lets the world builder hand the canvas to whatever has to hide it.
 */
#include "content/worlds/LevelInterface.h"

#include "content/LevelInterface.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "ride/CamChange.h"
#include "ride/MobileControls.h"

namespace qv::content {

namespace {
// A round driving button in a screen corner; pointer-down and pointer-up call the controls.
Button& DriveButton(GameObject& canvas, const std::string& name, const std::string& label, Vector2 anchor,
                    Vector2 pos, Vector2 size, Color color) {
    Button& b = UI::CreateButton(canvas, name, label, pos, size, color);
    auto* rt = b.gameObject().GetComponent<RectTransform>();
    // Both anchors go to the same point, so the button keeps its size and `pos` counts from that
    // corner. An anchor of {1, 0} with {-130, 130} puts it 130 left of and 130 above the bottom
    // right.
    rt->SetAnchors(anchor, anchor);
    rt->anchoredPosition = pos;
    if (auto* img = b.gameObject().GetComponent<Image>()) img->sprite = UI::CircleSprite();
    if (auto* t = b.gameObject().GetComponentInChildren<Text>()) {
        t->fontSize = 40;
        t->color = Color::white();
    }
    return b;
}

}  // namespace

// The call to the other builder must keep its qv:: prefix. Inside qv::content the bare name means
// this function, which would then call itself without end.
LevelInterface BuildLevelInterface(Scene& scene) {
    LevelInterface out;
    Canvas& controls = UI::CreateCanvas(scene, "ControlsCanvas", 5);
    GameObject& c = controls.gameObject();
    auto& mc = c.AddComponent<MobileControls>();
    // Off: the vehicle follows the keyboard axes ("Vertical", "Horizontal") as in the editor.
    mc.MobileControlsOn = Settings::GetBool("Ride.mobileControls", true);
    mc.keyboardDrivesButtons = mc.MobileControlsOn;
    // The handlers hold a Ref and test it at every event, so an event arriving when the component
    // is gone does nothing.
    Ref<MobileControls> m = &mc;

    Button& acc =
        DriveButton(c, "AccButton", "GO", {1, 0}, {-130, 130}, {190, 190}, Color(0.15f, 0.75f, 0.3f));
    // Press and release are forwarded separately, so the controls can tell how long the button is
    // held. The two steering buttons do the same.
    acc.onPointerDown += [m] {
        if (auto* p = m.get()) p->AccPointerDown();
    };
    acc.onPointerUp += [m] {
        if (auto* p = m.get()) p->AccPointerUp();
    };
    Button& left =
        DriveButton(c, "LeftButton", "<", {0, 0}, {110, 110}, {150, 150}, Color(0.2f, 0.45f, 0.9f));
    left.onPointerDown += [m] {
        if (auto* p = m.get()) p->LeftButtonPointerDown();
    };
    left.onPointerUp += [m] {
        if (auto* p = m.get()) p->LeftButtonPointerUp();
    };
    Button& right =
        DriveButton(c, "RightButton", ">", {0, 0}, {290, 110}, {150, 150}, Color(0.2f, 0.45f, 0.9f));
    right.onPointerDown += [m] {
        if (auto* p = m.get()) p->RightButtonPointerDown();
    };
    right.onPointerUp += [m] {
        if (auto* p = m.get()) p->RightButtonPointerUp();
    };

    auto& cc = c.AddComponent<CamChange>();
    // One CamChange serves both corner buttons below.
    Ref<CamChange> camRef = &cc;
    Button& cam =
        DriveButton(c, "CameraButton", "CAM", {1, 1}, {-90, -80}, {110, 110}, Color(0.95f, 0.6f, 0.1f));
    cam.onClick += [camRef] {
        if (auto* p = camRef.get()) p->CameraChange();
    };
    Button& retry =
        DriveButton(c, "RetryButton", "R", {1, 1}, {-220, -80}, {110, 110}, Color(0.55f, 0.55f, 0.6f));
    retry.onClick += [camRef] {
        if (auto* p = camRef.get()) p->OnRetryClick();
    };

    out.controls = &c;
    out.controlCanvases.push_back(&c);

    // The pause button and panel, the result panels and the popups, with the interface root UIHandler.
    qv::BuildLevelInterface(scene);
    return out;
}

}  // namespace qv::content
