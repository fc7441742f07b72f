#include "content/worlds/LevelInterface.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "ride/CamChange.h"
#include "ride/MobileControls.h"
#include "ride/UIHandler.h"

namespace qv::content {

namespace {
// A round driving button in a screen corner; pointer-down and pointer-up call the controls.
Button& DriveButton(GameObject& canvas, const std::string& name, const std::string& label, Vector2 anchor,
                    Vector2 pos, Vector2 size, Color color) {
    Button& b = UI::CreateButton(canvas, name, label, pos, size, color);
    auto* rt = b.gameObject().GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->anchoredPosition = pos;
    if (auto* img = b.gameObject().GetComponent<Image>()) img->sprite = UI::CircleSprite();
    if (auto* t = b.gameObject().GetComponentInChildren<Text>()) {
        t->fontSize = 40;
        t->color = Color::white();
    }
    return b;
}

GameObject& ResultPanel(GameObject& canvas, const std::string& name, const std::string& title, Color color) {
    Image& panel = UI::CreatePanel(canvas, name, Color(0, 0, 0, 0.45f));
    Image& card = UI::CreateImage(panel.gameObject(), "Card", color, {0, 0}, {620, 300}, UI::RoundedSprite());
    UI::CreateText(card.gameObject(), "Title", title, 56, Color::white(), TextAnchor::MiddleCenter, {0, 40},
                   {600, 90});
    Button& again = UI::CreateButton(card.gameObject(), "RetryButton", "Ride again", {0, -80}, {300, 80},
                                     Color(0.2f, 0.75f, 0.35f));
    again.onClick += [] { SceneManager::LoadScene(SceneManager::GetActiveScene().name()); };
    panel.gameObject().SetActive(false);
    return panel.gameObject();
}
}  // namespace

LevelInterface BuildLevelInterface(Scene& scene) {
    LevelInterface out;
    Canvas& controls = UI::CreateCanvas(scene, "ControlsCanvas", 5);
    GameObject& c = controls.gameObject();
    auto& mc = c.AddComponent<MobileControls>();
    Ref<MobileControls> m = &mc;

    Button& acc = DriveButton(c, "AccButton", "GO", {1, 0}, {-130, 130}, {190, 190}, Color(0.15f, 0.75f, 0.3f));
    acc.onPointerDown += [m] { if (auto* p = m.get()) p->AccPointerDown(); };
    acc.onPointerUp += [m] { if (auto* p = m.get()) p->AccPointerUp(); };
    Button& left = DriveButton(c, "LeftButton", "<", {0, 0}, {110, 110}, {150, 150}, Color(0.2f, 0.45f, 0.9f));
    left.onPointerDown += [m] { if (auto* p = m.get()) p->LeftButtonPointerDown(); };
    left.onPointerUp += [m] { if (auto* p = m.get()) p->LeftButtonPointerUp(); };
    Button& right = DriveButton(c, "RightButton", ">", {0, 0}, {290, 110}, {150, 150}, Color(0.2f, 0.45f, 0.9f));
    right.onPointerDown += [m] { if (auto* p = m.get()) p->RightButtonPointerDown(); };
    right.onPointerUp += [m] { if (auto* p = m.get()) p->RightButtonPointerUp(); };

    auto& cc = c.AddComponent<CamChange>();
    Ref<CamChange> camRef = &cc;
    Button& cam = DriveButton(c, "CameraButton", "CAM", {1, 1}, {-90, -80}, {110, 110}, Color(0.95f, 0.6f, 0.1f));
    cam.onClick += [camRef] { if (auto* p = camRef.get()) p->CameraChange(); };
    Button& retry = DriveButton(c, "RetryButton", "R", {1, 1}, {-220, -80}, {110, 110}, Color(0.55f, 0.55f, 0.6f));
    retry.onClick += [camRef] { if (auto* p = camRef.get()) p->OnRetryClick(); };

    out.controls = &c;
    out.controlCanvases.push_back(&c);

    Canvas& panels = UI::CreateCanvas(scene, "LevelCanvas", 10);
    GameObject& p = panels.gameObject();
    auto& ui = p.AddComponent<UIHandler>();
    ui.LevelComplete = &ResultPanel(p, "LevelComplete", "Level Complete!", Color(0.2f, 0.55f, 0.95f));
    ui.TryAgain = &ResultPanel(p, "TryAgain", "Try Again", Color(0.95f, 0.45f, 0.2f));
    return out;
}

}  // namespace qv::content
