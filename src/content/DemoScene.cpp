// The engine demo (--scene Demo): primitives under a shadow-casting sun, a 3D text, and a canvas with each
// user-interface control; the sound button plays a click and changes the status text.
#include <filesystem>

#include "content/DemoController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Tween.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"
#include "platform/ui/UITweens.h"

namespace {
using namespace qv;

std::shared_ptr<Texture> AssetTexture(const char* name) {
    return Texture::FromFile((std::filesystem::path(QUORVANTA_ASSETS_DIR) / "textures" / name).string());
}

// Creates a mesh object at the given position. Callers rest a shape on the ground at y 0 by
// passing half its height: the 2.2 high cylinder sits at y 1.1.
GameObject& Prop(Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> mat, Vector3 pos, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(pos);
    go.transform().SetEulerAngles(euler);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}

// Builds the lit world and hands the controller the two objects it drives, the sun and the
// capsule.
void BuildWorld(Scene& scene, DemoController& demo) {
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.78f, 0.86f, 0.94f, 1};
    // The props start within about 23 units of the camera, so fog begins behind them and thickens
    // over the ground beyond.
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 120;

    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 7.5f, -15});
    // Called after SetPosition, because the direction depends on where the camera stands.
    cam.transform().LookAt(Vector3{0, 0.8f, 1.5f});
    Camera& c = cam.AddComponent<Camera>();
    c.fieldOfView = 55;
    c.backgroundColor = {0.36f, 0.58f, 0.86f, 1};

    GameObject& sun = scene.CreateGameObject("Directional Light");
    sun.transform().SetEulerAngles({50, -35, 0});
    Light& light = sun.AddComponent<Light>();
    light.shadowStrength = 0.8f;
    light.shadowDistance = 45;
    demo.sun.reset(&light);

    auto checker = AssetTexture("checker.png");
    auto ground = Material::Create(Color(0.9f, 0.95f, 0.88f), checker);
    ground->mainTextureScale = {48, 48};
    Prop(scene, "Ground", Mesh::Plane(240, 240), ground, {0, 0, 0});

    auto red = Material::Create(Color(0.86f, 0.27f, 0.22f));
    auto orange = Material::Create(Color(0.95f, 0.6f, 0.2f));
    auto blue = Material::Create(Color(0.25f, 0.5f, 0.9f));
    auto green = Material::Create(Color(0.3f, 0.75f, 0.4f));
    auto purple = Material::Create(Color(0.6f, 0.4f, 0.85f));
    auto grey = Material::Create(Color(0.7f, 0.7f, 0.72f));
    auto yellow = Material::Create(Color(0.95f, 0.85f, 0.25f));

    Prop(scene, "Box", Mesh::Box(), red, {-6, 0.5f, 0}, {0, 25, 0});
    Prop(scene, "Box Stack", Mesh::Box({1.4f, 1.4f, 1.4f}), orange, {-7.2f, 0.7f, 2.5f}, {0, -10, 0});
    // The lower box is 1.4 high and this one's half height is 0.4, so its centre goes at 1.8.
    Prop(scene, "Box Top", Mesh::Box({0.8f, 0.8f, 0.8f}), yellow, {-7.2f, 1.8f, 2.5f}, {0, 30, 0});
    Prop(scene, "Ramp", Mesh::Wedge({3, 1.5f, 5}), grey, {-2.5f, 0.75f, 3.5f});
    Prop(scene, "Cylinder", Mesh::Cylinder(0.6f, 2.2f), blue, {1, 1.1f, 4});
    Prop(scene, "Sphere", Mesh::Sphere(0.8f), green, {3.5f, 0.8f, 1.5f});
    GameObject& capsule = Prop(scene, "Capsule", Mesh::Capsule(0.45f, 1.8f), purple, {0, 0.9f, -1});
    demo.mover.reset(&capsule);
    Prop(scene, "Cone", Mesh::Cone(0.7f, 1.6f), orange, {6, 0.8f, 3});
    GameObject& ring = Prop(scene, "Ring", Mesh::Ring(1.0f, 0.18f), yellow, {6.5f, 1.6f, -0.5f}, {70, 0, 0});

    // A composed prop (a bench) merged into one mesh.
    auto bench = Mesh::Merge({{Mesh::Box({2.4f, 0.15f, 0.7f}), Matrix4x4::Translate({0, 0.6f, 0})},
                              {Mesh::Box({0.15f, 0.6f, 0.6f}), Matrix4x4::Translate({-1.0f, 0.3f, 0})},
                              {Mesh::Box({0.15f, 0.6f, 0.6f}), Matrix4x4::Translate({1.0f, 0.3f, 0})}});
    // The legs reach from 0 to 0.6 and the seat starts at 0.525, so they overlap and leave no gap.
    // The heights are in the parts, so the bench itself stands at y 0.
    Prop(scene, "Bench", bench, Material::Create(Color(0.55f, 0.38f, 0.25f)), {3, 0, 6}, {0, -20, 0});

    // The ring spins on an animator: "Spin" loops and reports each turn; the "Fast" trigger doubles it.
    auto& anim = ring.AddComponent<Animator>();
    Ref<GameObject> ringRef(&ring);
    // Returns a sampler that turns a time value into a pose. It holds the Ref by value because the
    // clips outlive this function, and tests it in case the ring is gone. The 70 degree tilt
    // repeats the ring's starting one, as each sample sets the whole rotation.
    auto spin = [ringRef](float speed) {
        return [ringRef, speed](float t) {
            if (ringRef) ringRef->transform().SetEulerAngles({70, 360.0f * t * speed, 0});
        };
    };
    // Both states share the sampler and differ just in name and length, 4 against 2; the speed
    // factor stays 1 in both.
    for (auto [state, length] : {std::pair{"Spin", 4.0f}, std::pair{"Fast", 2.0f}}) {
        AnimationClip clip;
        clip.length = length;
        clip.loop = true;
        // Placed at the clip's end, so a finished loop raises ringTurns by one.
        clip.events = {{length, "OnRingTurned", Animator::Call(demo, &DemoController::OnRingTurned)}};
        clip.sample = spin(1);
        anim.AddState(state, clip);
    }
    anim.AddTransition("Spin", "Fast", "Fast");

    GameObject& label = scene.CreateGameObject("Title3D");
    label.transform().SetPosition({-2.5f, 3.2f, 5.5f});
    label.transform().SetEulerAngles({-10, 0, 0});
    Text3D& t3 = label.AddComponent<Text3D>();
    t3.text = "Quorvanta";
    t3.fontSize = 64;
    t3.characterSize = 0.18f;
    t3.fontStyle = FontStyle::Bold;
    t3.color = Color(0.12f, 0.2f, 0.45f);
}

// Lays out the controls in a 1280 by 720 design space and binds the status text, axis text and
// joystick that the controller uses. Where a control's anchor and pivot are set to the same edge
// or corner, its offset runs from there: {-24, -28} with {1, 1} puts the progress bar's top right
// corner 24 left of and 28 below the canvas's.
void BuildCanvas(Scene& scene, DemoController& demo) {
    Canvas& canvas = UI::CreateCanvas(scene, "Canvas", 0, {1280, 720});
    GameObject& root = canvas.gameObject();

    Text& title = UI::CreateText(root, "Title", "Quorvanta engine demo", 30, Color::white(),
                                 TextAnchor::UpperLeft, {24, -20}, {400, 80});
    title.fontStyle = FontStyle::Bold;
    title.rectTransform().anchorMin = title.rectTransform().anchorMax = {0, 1};
    title.rectTransform().pivot = {0, 1};

    // A progress bar at the top right that fills in a loop.
    Image& barBack =
        UI::CreateImage(root, "Progress", Color(0, 0, 0, 0.45f), {-24, -28}, {200, 26}, UI::RoundedSprite());
    barBack.rectTransform().anchorMin = barBack.rectTransform().anchorMax = {1, 1};
    barBack.rectTransform().pivot = {1, 1};
    Image& bar = UI::CreateImage(barBack.gameObject(), "Fill", Color(0.35f, 0.85f, 0.45f), {}, {0, 0});
    // Insets of 3 on each side leave 194 by 20 of the 200 by 26 back, whatever size was passed at
    // creation.
    bar.rectTransform().Stretch(3, 3, 3, 3);
    bar.type = Image::Type::Filled;
    bar.fillAmount = 0;
    // -1 repeats without end, and Yoyo plays alternate passes backwards, so the bar drains over 3
    // seconds instead of jumping back to 0.
    Tweens::FillAmountTo(bar, 1, 3)->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);

    // A radial timer beside it.
    Image& radial =
        UI::CreateImage(root, "Timer", Color(1, 0.8f, 0.2f), {-236, -20}, {40, 40}, UI::CircleSprite());
    // The bar takes up 24 + 200 = 224 units from the right edge, so an offset of 236 leaves a gap
    // of 12.
    radial.rectTransform().anchorMin = radial.rectTransform().anchorMax = {1, 1};
    radial.rectTransform().pivot = {1, 1};
    radial.type = Image::Type::Filled;
    radial.fillMethod = Image::FillMethod::Radial360;
    radial.fillOrigin = 2;
    radial.fillAmount = 0.7f;
    // Swings between 0.7 and 0.05, so the dial is at no time full or empty.
    Tweens::FillAmountTo(radial, 0.05f, 2.5f)->SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

    // Left: a scroll view of rows.
    ScrollRect& list = UI::CreateScrollView(root, "List", {24, 60}, {260, 280}, false, true);
    RectTransform::Of(list.gameObject()).anchorMin =
        RectTransform::Of(list.gameObject()).anchorMax = {0, 0.5f};
    RectTransform::Of(list.gameObject()).pivot = {0, 0.5f};
    list.GetComponent<Image>()->color = Color(1, 1, 1, 0.55f);
    // Sizes the label array, the content height and the loop. Raising it without adding labels
    // leaves null pointers in the array.
    const int rows = 12;
    // 12 * 48 + 8 = 584, taller than the 280 of the view, so the list scrolls. The 8 is the margin
    // above the first row.
    list.content->sizeDelta = {0, rows * 48.0f + 8};
    // Rows in several languages and scripts (letters the packaged font lacks come from the fallbacks).
    const char* labels[rows] = {"Row 1",
                                "Fila 2",
                                "Zeile 3",
                                "\u0420\u044f\u0434 4",
                                "\u0938\u092a\u0902\u0915\u094d\u0924\u093f 5",
                                "\u0635\u0641 6",
                                "Rang\u00e9e 7",
                                "\u03a3\u03b5\u03b9\u03c1\u03ac 8",
                                "Riga 9",
                                "\u09b8\u09be\u09b0\u09bf 10",
                                "Rad 11",
                                "\u0a95\u0aa4\u0abe\u0ab0 12"};
    for (int i = 0; i < rows; ++i) {
        // Rows are 42 high at steps of 48, which leaves gaps of 6. The last one starts at -8 - 528
        // = -536 and ends at -578, inside the 584. Object names count from 0 while the labels
        // count from 1.
        Button& row = UI::CreateButton(list.content->gameObject(), "Row " + std::to_string(i), labels[i],
                                       {0, -8 - 48.0f * i}, {-16, 42});
        RectTransform& rt = RectTransform::Of(row.gameObject());
        // The anchors span the content's width, so the width of -16 means 16 less than the
        // content, 8 on either side with the centred pivot.
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 1};
        rt.pivot = {0.5f, 1};
    }

    // Right: toggle, drop-down, picture.
    GameObject& side =
        UI::CreateRect(root, "Controls", {-24, 60}, {260, 300}, {1, 0.5f}, {1, 0.5f}).gameObject();
    RectTransform::Of(side).pivot = {1, 0.5f};
    Image& sideBack = UI::CreatePanel(side, "Background", Color(1, 1, 1, 0.6f));
    sideBack.sprite = UI::RoundedSprite();
    sideBack.type = Image::Type::Sliced;
    Toggle& shadows = UI::CreateToggle(side, "Shadows", "Shadows", true, {0, 110}, {220, 40});
    // The listeners below copy this Ref and test it before each call, since they may still be held
    // when the controller is gone; a plain reference to demo could not be tested.
    Ref<DemoController> d(&demo);
    shadows.onValueChanged += [d](bool on) {
        if (d) d->OnShadowsToggle(on);
    };
    Dropdown& quality = UI::CreateDropdown(side, "Quality", {"Low", "Medium", "High"}, {0, 50}, {220, 44});
    // Shows High, the entry at index 2, as a starting value and not as a user's choice.
    quality.SetValueWithoutNotify(2);
    quality.onValueChanged += [d](int v) {
        if (d) d->OnQuality(v);
    };
    RawImage& pic = UI::CreateRawImage(side, "Picture", AssetTexture("checker.png"), {-55, -60}, {96, 96});
    (void)pic;
    Image& badge = UI::CreateImage(side, "Badge", Color::white(), {55, -60}, {96, 96},
                                   Sprite::FromTexture(AssetTexture("badge.png")));
    badge.preserveAspect = true;
    Text& caption = UI::CreateText(side, "Caption", "Raw image and sprite", 18, Color(0.1f, 0.1f, 0.1f),
                                   TextAnchor::MiddleCenter, {0, -128}, {240, 28});
    (void)caption;

    // Bottom: the sound button and its status text.
    Button& play =
        UI::CreateButton(root, "SoundButton", "Play sound", {0, 40}, {240, 70}, Color(1, 0.82f, 0.3f));
    RectTransform::Of(play.gameObject()).anchorMin =
        RectTransform::Of(play.gameObject()).anchorMax = {0.5f, 0};
    RectTransform::Of(play.gameObject()).pivot = {0.5f, 0};
    play.onClick += [d] {
        if (d) d->OnSoundButton();
    };
    // The button below ends at 40 + 70 = 110, so 122 leaves a gap of 12.
    Image& statusBack =
        UI::CreateImage(root, "StatusPanel", Color(0, 0, 0, 0.5f), {0, 122}, {300, 44}, UI::RoundedSprite());
    statusBack.rectTransform().anchorMin = statusBack.rectTransform().anchorMax = {0.5f, 0};
    statusBack.rectTransform().pivot = {0.5f, 0};
    Text& status = UI::CreateText(statusBack.gameObject(), "Status", "Not clicked yet", 26, Color::white(),
                                  TextAnchor::MiddleCenter);
    status.rectTransform().Stretch();
    demo.statusText.reset(&status);

    // Bottom left: the joystick; bottom right: a disabled button.
    Joystick& stick = UI::CreateJoystick(root, "Joystick", {120, 140}, {180, 180});
    RectTransform::Of(stick.gameObject()).anchorMin =
        RectTransform::Of(stick.gameObject()).anchorMax = {0, 0};
    demo.joystick.reset(&stick);
    // Same form as Update's format for zero input, so the text doesn't jump at the first frame.
    Text& axis = UI::CreateText(root, "Axis", "Move +0.00 +0.00", 18, Color(0.1f, 0.1f, 0.1f),
                                TextAnchor::MiddleLeft, {30, 20}, {220, 26});
    axis.rectTransform().anchorMin = axis.rectTransform().anchorMax = {0, 0};
    axis.rectTransform().pivot = {0, 0};
    demo.axisText.reset(&axis);
    Button& locked = UI::CreateButton(root, "LockedButton", "Locked", {-24, 40}, {180, 60});
    RectTransform::Of(locked.gameObject()).anchorMin =
        RectTransform::Of(locked.gameObject()).anchorMax = {1, 0};
    RectTransform::Of(locked.gameObject()).pivot = {1, 0};
    locked.interactable = false;
}

// The controller comes first because both builders store references in it and give its methods to
// events. The click source is bound here, as it lives on the controller's own object.
void BuildDemo(Scene& scene) {
    GameObject& controller = scene.CreateGameObject("Demo");
    DemoController& demo = controller.AddComponent<DemoController>();
    auto& source = controller.AddComponent<AudioSource>();
    source.clip = AudioClip::FromAssets("click");
    demo.clickSource.reset(&source);
    BuildWorld(scene, demo);
    BuildCanvas(scene, demo);
}

// A static object whose constructor hands over BuildDemo under the name Demo at startup, so no
// other code has to name this builder.
SceneRegistration demoScene("Demo", 90, BuildDemo);
}  // namespace
