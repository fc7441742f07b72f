// The showroom scene (build index 2): a lit hall with the 22 vehicles on plinths, the rider character
// walked by the on-screen stick, the salesperson, the daily-bonus gift with Rose and Max, the unlock
// panels, the follow buttons and the store.
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "content/MenuScreens.h"
#include "content/ScreenStyle.h"
#include "content/ShowroomVehicles.h"
#include "content/vehicles/RiderFigure.h"
#include "economy/CostsManager.h"
#include "localization/Localize.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/UI.h"
#include "ride/Audio.h"
#include "ride/ThirdPersonCamera.h"
#include "ride/ThirdPersonMover.h"
#include "showroom/DailyBonus.h"
#include "showroom/ParticleBurst.h"
#include "showroom/SB.h"
#include "showroom/SalesPersonsTextureChange.h"
#include "showroom/ShowroomControls.h"
#include "showroom/ThirdPersonController.h"
#include "showroom/TypedText.h"

namespace {
using namespace qv;
namespace S = qv::ScreenStyle;

// Every text the showroom shows, in one place (the keys of the language table are these English texts).
struct ShowroomTexts {
    const char* home = "Home";
    const char* play = "Play";
    const char* buy = "Buy";
    const char* unlock = "Unlock";
    const char* unlockWithCash = "Unlock with cash";
    const char* watchVideos = "Watch videos to unlock";
    const char* videosLeft = "videos left";
    const char* watch = "Watch";
    const char* ready = "Ready!";
    const char* timeLock = "Unlocks for free in";
    const char* shareToUnlock = "or share to unlock now";
    const char* walkHint = "Walk into a vehicle to pick it";
    const char* dustBin = "The DustBin";
    const char* claim = "Claim";
    const char* dailyBonus = "Daily Bonus";
    const char* freeGift = "Free Gift";
    const char* loading = "Loading...";
} const T;

// Floor, walls and banner are placed from these three values: the hall is 22 wide and runs 60
// along z. The vehicle rows use their own numbers and reach z = 49, so pulling kHallEnd in below
// that would put the wall through the last plinths.
constexpr float kHallHalfWidth = 11.0f, kHallStart = -8.0f, kHallEnd = 52.0f;

std::shared_ptr<Material> Lit(Color c) {
    return Material::Create(c);
}
// Makes a new material on every call, so changing the flag or tint of one shape leaves the others
// alone. Used where a colour must not depend on the sun or the ambient light: light strips,
// bubbles, signs and the glow.
std::shared_ptr<Material> Unlit(Color c) {
    auto m = Material::Create(c);
    m->unlit = true;
    return m;
}

// Position and angles are local to the parent, so a shape moves, turns and scales with it. No
// collider is added; a caller that needs the shape to block the character adds a BoxCollider of
// the same size, as the floor and walls do.
GameObject& Shape(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> mat, Vector3 at, Vector3 euler = {}) {
    GameObject& go = GameObject::Create(name, &parent.transform());
    go.transform().SetLocalPosition(at);
    go.transform().SetLocalEulerAngles(euler);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}

void BuildHall(Scene& scene) {
    // The render settings are shared rather than owned by a scene, so values from an earlier scene
    // would carry over without this reset. It has to come before the assignments below, or it
    // would wipe them.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.5f, 0.52f, 0.62f);
    RenderSettings::fog = true;
    // The same colour as the camera background set in BuildVehicleSelectionScene, so distant parts
    // of the hall fade into the backdrop. Change both together.
    RenderSettings::fogColor = Color::FromRGBA8(200, 210, 236);
    RenderSettings::fogStartDistance = 25;
    // The camera trails the character by 7 units, so from the back wall at z = -8 it looks over
    // about 67 units to the far wall at z = 52. That stays below 90, and the banner is not lost in
    // full fog.
    RenderSettings::fogEndDistance = 90;
    GameObject& sun = scene.CreateGameObject("Directional Light");
    sun.transform().SetEulerAngles({55, -35, 0});
    auto& light = sun.AddComponent<Light>();
    light.intensity = 1.05f;
    light.shadowDistance = 40;

    GameObject& hall = scene.CreateGameObject("Hall");
    // Boxes are centred on their position, so the long pieces sit at the middle of the hall:
    // length = 52 - (-8) = 60 and midZ = (52 - 8) / 2 = 22, which covers z from -8 to 52.
    const float length = kHallEnd - kHallStart, midZ = (kHallEnd + kHallStart) / 2;
    // The slab is 0.2 thick and centred at y = -0.1, which puts its top at y = 0. The character,
    // the plinths and the figures are all placed on the assumption that the floor is at zero.
    GameObject& floor = Shape(hall, "Floor", Mesh::Box({2 * kHallHalfWidth, 0.2f, length}),
                              Lit(Color::FromRGBA8(176, 168, 198)), {0, -0.1f, midZ});
    floor.AddComponent<BoxCollider>().size = {2 * kHallHalfWidth, 0.2f, length};
    // A carpet down the aisle.
    Shape(hall, "Carpet", Mesh::Box({4.0f, 0.02f, length - 4}), Lit(Color::FromRGBA8(196, 52, 74)),
          {0, 0.01f, midZ});
    const Color wall = Color::FromRGBA8(120, 146, 206);
    // The sign mirrors one wall into two. A wall is 0.4 thick and centred at x = 11, so its inner
    // face is at 10.8; the strip, 0.1 thick and centred at 10.75, spans 10.7 to 10.8 and lies
    // flush against that face.
    for (float side : {-1.0f, 1.0f}) {
        GameObject& w = Shape(hall, side < 0 ? "WallLeft" : "WallRight", Mesh::Box({0.4f, 6, length}),
                              Lit(wall), {side * kHallHalfWidth, 3, midZ});
        w.AddComponent<BoxCollider>().size = {0.4f, 6, length};
        // Light strips along the top of the walls.
        Shape(hall, "Strip", Mesh::Box({0.1f, 0.25f, length}), Unlit(Color::FromRGBA8(255, 236, 180)),
              {side * (kHallHalfWidth - 0.25f), 5.2f, midZ});
    }
    // The names below are picked by the sign of z, so this relies on kHallStart being negative and
    // kHallEnd not.
    for (float z : {kHallStart, kHallEnd}) {
        GameObject& w =
            Shape(hall, z < 0 ? "WallBack" : "WallFront", Mesh::Box({2 * kHallHalfWidth, 6, 0.4f}),
                  Lit(Color::FromRGBA8(98, 122, 186)), {0, 3, z});
        w.AddComponent<BoxCollider>().size = {2 * kHallHalfWidth, 6, 0.4f};
    }
    // Banner over the far wall.
    GameObject& banner = scene.CreateGameObject("Banner");
    // The inner face of the far wall is at kHallEnd - 0.2, so the letters hang 0.1 in front of it.
    // With a smaller offset they would sink into the wall.
    banner.transform().SetPosition({0, 3.6f, kHallEnd - 0.3f});
    Text3D& title = banner.AddComponent<Text3D>();
    title.text = "QUORVANTA MOTORS";
    title.fontSize = 72;
    title.characterSize = 0.22f;
    title.fontStyle = FontStyle::Bold;
    title.color = Color::FromRGBA8(255, 206, 84);
}

// The rider character: a chunky figure with a helmet.
GameObject& BuildCharacter(Scene& scene) {
    GameObject& player = scene.CreateGameObject("Player");
    player.tag = "Player";
    auto& cc = player.AddComponent<CharacterController>();
    // The capsule's centre is half its height above the origin: 1.7 / 2 = 0.85. That keeps the
    // player's origin at the feet, so placing the player at y = 0 stands it on the floor. Change
    // height and centre together.
    cc.height = 1.7f;
    cc.radius = 0.4f;
    cc.center = {0, 0.85f, 0};
    GameObject& figure = content::RiderFigure::Build(scene, "stand", "Figure");
    // The figure is attached before its local position is set, so the 0.95 lift counts from the
    // player's feet. It is a child of the player and therefore moves with the character
    // controller.
    figure.transform().SetParent(&player.transform(), false);
    figure.transform().SetLocalPosition({0, 0.95f, 0});
    return player;
}

// A standing figure (the salesperson, Rose, Max): body, head, hair.
GameObject& BuildPerson(GameObject& root, std::shared_ptr<Material> outfit, Color hair, float height) {
    GameObject& figure = GameObject::Create("Figure", &root.transform());
    // The scale goes on the figure and not on the root. Bubbles hang from the root, so Max's 1.08
    // makes his body taller without enlarging his bubble or shifting it.
    figure.transform().SetLocalScale({height, height, height});
    Shape(figure, "Body", Mesh::Capsule(0.3f, 1.2f), std::move(outfit), {0, 0.7f, 0});
    Shape(figure, "Head", Mesh::Sphere(0.28f), Lit(Color::FromRGBA8(246, 204, 168)), {0, 1.55f, 0});
    // The hair sphere is a little larger than the head and moved up and towards +z. On the -z side
    // the head reaches 0.28 and the hair 0.30 - 0.06 = 0.24, so the head stays visible there.
    Shape(figure, "Hair", Mesh::Sphere(0.3f), Lit(hair), {0, 1.62f, 0.06f});
    return figure;
}

// A speech bubble over a figure: the bubble (its PlaneObj) with a text inside, turned to the camera.
struct Bubble {
    // The part to switch on and off: the tail and the text are its children and vanish with it.
    // Both pointers are plain links to objects in the scene, which the bubble does not own.
    GameObject* plane;
    Text3D* text;
};
Bubble BuildBubble(GameObject& parent, const std::string& name, Vector3 at, Vector2 size, Color tint) {
    // Three levels: the holder turns to the camera, the plane is what gets hidden, and the text
    // sits on the plane. FaceCamera is on the holder, so it stays on an active object while the
    // plane is switched off.
    GameObject& holder = GameObject::Create(name, &parent.transform());
    holder.transform().SetLocalPosition(at);
    holder.AddComponent<FaceCamera>().keepInViewHalfWidth = size.x / 2;
    GameObject& plane = GameObject::Create("Plane", &holder.transform());
    plane.AddComponent<MeshRenderer>(Mesh::Quad(size.x, size.y), Unlit(tint));
    // A 0.35 square turned by 45 degrees and centred on the lower edge. Half of it hides against
    // the bubble in the same tint and the other half sticks out about 0.25 as the pointed tail.
    Shape(plane, "Tail", Mesh::Quad(0.35f, 0.35f), Unlit(tint), {0, -size.y / 2, 0}, {0, 0, 45});
    GameObject& label = GameObject::Create("Text", &plane.transform());
    // Lifted slightly off the quad on its front side; at the same depth text and quad would
    // flicker through each other.
    label.transform().SetLocalPosition({0, 0, -0.01f});
    Text3D& text = label.AddComponent<Text3D>();
    text.fontSize = 40;
    text.characterSize = 0.06f;
    text.color = Color::FromRGBA8(30, 36, 58);
    // Leaves 0.15 free at either side. The 4.6 wide salesperson bubble gives 4.3, the same limit
    // the prepared texts use.
    label.AddComponent<FitText3D>().maxWidth = size.x - 0.3f;
    return {&plane, &text};
}

std::shared_ptr<Texture> OutfitTexture(Color a, Color b, int pattern) {
    auto tex = std::make_shared<Texture>(64, 64, a);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The texture starts filled with colour a and b is painted where this holds. Pattern 0
            // gives bands 8 pixels high: rows 0 to 7 are b, rows 8 to 15 stay a. Values other than
            // 0 and 1 give a checkerboard of 16 pixel squares, where (20, 5) has 1 + 0 = 1 and
            // stays a.
            bool on = pattern == 0   ? (y / 8) % 2 == 0
                      : pattern == 1 ? ((x - 8) % 16) * ((x - 8) % 16) + ((y - 8) % 16) * ((y - 8) % 16) < 20
                                     : ((x / 16) + (y / 16)) % 2 == 0;
            if (on) tex->SetPixel(x, y, b);
        }
    tex->Apply();
    return tex;
}

// The salesperson template: one of several outfits, a speech bubble for the first language and a prepared
// text per vehicle for the others.
Prefab SalesPersonPrefab() {
    // Made once, outside the returned function, so every salesperson built from one prefab shares
    // this material. Putting another outfit on it changes all of them.
    auto mat = Lit(Color::white());
    std::vector<std::shared_ptr<Texture>> outfits = {
        OutfitTexture(Color::FromRGBA8(230, 60, 110), Color::FromRGBA8(255, 210, 230), 0),
        OutfitTexture(Color::FromRGBA8(60, 170, 150), Color::FromRGBA8(250, 250, 250), 1),
        OutfitTexture(Color::FromRGBA8(120, 80, 200), Color::FromRGBA8(255, 200, 60), 2),
        OutfitTexture(Color::FromRGBA8(250, 150, 40), Color::FromRGBA8(255, 240, 200), 0)};
    // Nothing is built until this function is called with a scene. It captures the shared pointers
    // by value because the locals are gone by then.
    return [mat, outfits](Scene& scene) -> GameObject& {
        GameObject& root = scene.CreateGameObject("SalesPerson");
        BuildPerson(root, mat, Color::FromRGBA8(90, 50, 30), 1.0f);
        auto& talk = root.AddComponent<SalesPersonsTextureChange>();
        talk.Mat = mat;
        talk.Tex = outfits;
        Bubble b = BuildBubble(root, "Bubble", {0, 2.8f, 0}, {4.6f, 1.4f}, Color::white());
        b.plane->SetActive(false);
        talk.PlaneObj = b.plane;
        talk.TextObj = b.text;
        // Prepared texts, by the index the talk table gives each vehicle.
        GameObject& prepared = GameObject::Create("PreparedTexts", &root.transform());
        prepared.transform().SetLocalPosition({0, 2.7f, 0});
        prepared.AddComponent<FaceCamera>().keepInViewHalfWidth = 2.3f;
        // One slot per prepared index, empty to begin with. The index is not range-checked below,
        // so an entry of Talks with a prepared value of 22 or more would write past the end.
        talk.SalesGirlsTextsInAllLanguages.resize(22);
        for (const auto& t : SalesPersonsTextureChange::Talks) {
            // Skips talks without a prepared text (negative index) and indexes already filled. If
            // two talks share index 5, the first builds the object and the second changes nothing.
            if (t.prepared < 0 || talk.SalesGirlsTextsInAllLanguages[t.prepared]) continue;
            GameObject& obj = GameObject::Create("Text" + std::to_string(t.prepared), &prepared.transform());
            obj.AddComponent<MeshRenderer>(Mesh::Quad(4.6f, 1.4f), Unlit(Color::white()));
            GameObject& label = GameObject::Create("Text", &obj.transform());
            label.transform().SetLocalPosition({0, 0, -0.01f});
            Text3D& text = label.AddComponent<Text3D>();
            text.text = talk.MyString[t.line];
            // The prepared line follows the language, in two lines as the bubble holds it.
            Localization::Localize(text, SpeechKey(talk.MyString[t.line]), true);
            text.fontSize = 40;
            text.characterSize = 0.06f;
            text.color = Color::FromRGBA8(30, 36, 58);
            label.AddComponent<FitText3D>().maxWidth = 4.3f;
            // The prepared texts all sit at the same spot above the salesperson, so they start
            // hidden; shown together they would cover one another.
            obj.SetActive(false);
            talk.SalesGirlsTextsInAllLanguages[t.prepared] = &obj;
        }
        return root;
    };
}

Prefab SparklePrefab() {
    return [](Scene& scene) -> GameObject& {
        GameObject& go = scene.CreateGameObject("SelectParticle");
        go.AddComponent<ParticleBurst>();
        return go;
    };
}

// The daily-bonus set piece: the gift on its turning base, the glow, the signs, Rose and Max.
DailyBonus& BuildDailyBonus(Scene& scene, GameObject& controls, GameObject& home, GameObject& claim) {
    GameObject& setUp = scene.CreateGameObject("DailyBonusSetUp");
    setUp.transform().SetPosition({-4.0f, 0, 4.5f});
    auto& zone = setUp.AddComponent<BoxCollider>();
    // A trigger reports the character without blocking the way to the gift. The zone covers x from
    // -5.6 to -2.4 and z from 2.9 to 6.1, and it is switched off below, so it stays idle until
    // something enables it.
    zone.isTrigger = true;
    zone.center = {0, 1, 0};
    zone.size = {3.2f, 2, 3.2f};
    zone.SetEnabled(false);
    auto& bonus = setUp.AddComponent<DailyBonus>();

    GameObject& base = Shape(setUp, "Base", Mesh::Cylinder(1.0f, 0.3f, 32),
                             Lit(Color::FromRGBA8(60, 70, 110)), {0, 0.15f, 0});
    // The stripe shows that the plain round base is turning. It is slightly longer than the 2.0
    // diameter and rises 0.01 above the top, so its faces do not coincide with those of the base.
    Shape(base, "Stripe", Mesh::Box({2.02f, 0.12f, 0.3f}), Lit(Color::FromRGBA8(255, 200, 60)), {0, 0.1f, 0});
    // A child of the base, so the gift turns with it. The base is centred at y = 0.15, which puts
    // the gift's centre at 0.9 and the underside of its box at 0.45, hovering 0.15 over the base.
    GameObject& gift = GameObject::Create("GiftBox", &base.transform());
    gift.transform().SetLocalPosition({0, 0.75f, 0});
    Shape(gift, "Box", Mesh::Box({1.0f, 0.9f, 1.0f}), Lit(Color::FromRGBA8(230, 60, 90)), {});
    // Both ribbons are 0.02 larger than the box on the sides they cross; with equal sizes the
    // faces would coincide and flicker.
    Shape(gift, "RibbonA", Mesh::Box({1.04f, 0.92f, 0.18f}), Lit(Color::FromRGBA8(255, 206, 84)), {});
    Shape(gift, "RibbonB", Mesh::Box({0.18f, 0.92f, 1.04f}), Lit(Color::FromRGBA8(255, 206, 84)), {});
    Shape(gift, "Bow", Mesh::Sphere(0.22f), Lit(Color::FromRGBA8(255, 206, 84)), {0, 0.52f, 0});
    auto glowMat = Unlit(Color(1.0f, 0.9f, 0.45f, 0.28f));
    glowMat->transparent = true;
    GameObject& glow = Shape(setUp, "GlowParticle", Mesh::Sphere(1.25f, 24, 16), glowMat, {0, 1.05f, 0});

    // The frame turns to the camera as a whole and carries the board at z = 0.02 with the texts in
    // front at -0.01. The two signs occupy the same place, so one must be hidden while the other
    // shows.
    GameObject& frame = GameObject::Create("TotalPlaneDailyBonus", &setUp.transform());
    frame.transform().SetLocalPosition({0, 2.75f, 0});
    frame.AddComponent<FaceCamera>();
    Shape(frame, "Board", Mesh::Quad(2.6f, 1.2f), Unlit(Color::FromRGBA8(30, 36, 58)), {0, 0, 0.02f});
    GameObject& sign = GameObject::Create("DailyBonusPlaneObj", &frame.transform());
    sign.transform().SetLocalPosition({0, 0.25f, -0.01f});
    Text3D& signText = sign.AddComponent<Text3D>();
    signText.text = T.dailyBonus;
    signText.fontSize = 48;
    signText.characterSize = 0.05f;
    signText.fontStyle = FontStyle::Bold;
    signText.color = Color::FromRGBA8(255, 206, 84);
    sign.AddComponent<FitText3D>().maxWidth = 2.4f;
    GameObject& sign2 = GameObject::Create("DailyBonusPlaneObj2", &frame.transform());
    sign2.transform().SetLocalPosition({0, 0.25f, -0.01f});
    Text3D& sign2Text = sign2.AddComponent<Text3D>();
    sign2Text.text = T.freeGift;
    sign2Text.fontSize = 48;
    sign2Text.characterSize = 0.05f;
    sign2Text.fontStyle = FontStyle::Bold;
    sign2Text.color = Color::FromRGBA8(255, 206, 84);
    sign2.AddComponent<FitText3D>().maxWidth = 2.4f;
    sign2.SetActive(false);
    // These signs stand in the hall and not under the canvas, so the LocalizeTree call at the end
    // of the scene build does not reach them. The English text is the key, so it has to be set
    // before this.
    Localization::Localize(signText);
    Localization::Localize(sign2Text);
    GameObject& cash = GameObject::Create("CashPlane", &frame.transform());
    cash.transform().SetLocalPosition({0, -0.25f, -0.01f});
    Text3D& cashText = cash.AddComponent<Text3D>();
    cashText.fontSize = 56;
    cashText.characterSize = 0.06f;
    cashText.fontStyle = FontStyle::Bold;
    cashText.color = Color::white();

    // Rose and Max beside the gift.
    GameObject& rose = scene.CreateGameObject("Rose");
    rose.transform().SetPosition({-7.0f, 0, 6.5f});
    rose.transform().SetEulerAngles({0, 150, 0});
    BuildPerson(rose, Lit(Color::FromRGBA8(236, 84, 140)), Color::FromRGBA8(240, 190, 80), 1.0f);
    Bubble rb = BuildBubble(rose, "RoseBubble", {0.6f, 2.7f, 0}, {4.4f, 1.3f}, Color::white());
    GameObject& max = scene.CreateGameObject("Max");
    max.transform().SetPosition({-1.2f, 0, 7.5f});
    max.transform().SetEulerAngles({0, 200, 0});
    BuildPerson(max, Lit(Color::FromRGBA8(60, 150, 220)), Color::FromRGBA8(60, 40, 30), 1.08f);
    Bubble mb = BuildBubble(max, "MaxBubble", {0.2f, 2.9f, 0}, {3.6f, 0.9f}, Color::FromRGBA8(226, 240, 255));

    // Hands the finished pieces to the component. They are plain links to scene objects, so a
    // piece that gets renamed or rebuilt has to be assigned here again.
    bonus.TextObj = rb.text;
    bonus.PlaneObj = rb.plane;
    bonus.MaxTextObj = mb.text;
    bonus.MaxPlaneObj = mb.plane;
    bonus.GiftBox = &gift;
    bonus.GlowParticle = &glow;
    bonus.Base = &base;
    bonus.Controls = &controls;
    bonus.DailyBonusSetUp = &setUp;
    bonus.TotalPlaneDailyBonus = &frame;
    bonus.DailyBonusPlaneObj = &sign;
    bonus.DailyBonusPlaneObj2 = &sign2;
    bonus.CashPlane = &cashText;
    bonus.ClaimButton = &claim;
    bonus.HomeButton = &home;
    // Hidden after the wiring, so the component holds links to them and can bring them up later.
    // The base and the gift stay visible from the start.
    glow.SetActive(false);
    frame.SetActive(false);
    return bonus;
}

// The unlock panels along the top of the screen; returns them by index.
struct Panels {
    // The index is a contract: 0 DustBin, 1 hint, 2 unlock card, 3 time lock. The controller
    // receives the panels in this order.
    std::array<GameObject*, 4> panels{};
    Text* price = nullptr;
    Text* videos = nullptr;
    // The video buttons of the unlock card and the time-lock panel. They get the same click
    // handler, and both are handed to the controller.
    std::vector<GameObject*> watch;
    Button* buy = nullptr;
    Button* buyDustBin = nullptr;
    Button* fbShare = nullptr;
    Button* whatsappShare = nullptr;
};

Image& PanelCard(GameObject& parent, const std::string& name, Vector2 size) {
    Image& card = UI::CreateImage(parent, name, Color(0.98f, 0.97f, 0.94f, 0.96f), {0, -225}, size,
                                  UI::RoundedSprite());
    card.type = Image::Type::Sliced;
    // Anchored to the middle of the top edge, so the offset of -225 counts down from there on any
    // screen height. The panels all use this spot and would overlap if two were shown.
    RectTransform::Of(card.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    return card;
}

Text& CoinAmount(GameObject& parent, const std::string& name, Vector2 at) {
    // The icon is optional: without it the amount is still created in the same place. For a
    // position of (-90, -30) the coin goes to (-185, -30) and the number to (-70, -30).
    if (auto coin = S::Icon("coin"))
        UI::CreateImage(parent, name + "Coin", S::Reward, at + Vector2{-95, 0}, {44, 44}, coin);
    Text& t = S::Title(parent, name, "0", at + Vector2{20, 0}, {200, 56}, 40, S::Ink);
    t.alignment = TextAnchor::MiddleLeft;
    return t;
}

Panels BuildPanels(GameObject& root) {
    Panels p;
    // 0: the DustBin panel; child 0 is the part a purchase hides.
    Image& dust = PanelCard(root, "DustBinPanel", {560, 200});
    // Has to be created before anything else in this panel; an earlier sibling would take over
    // index 0.
    GameObject& buyPart = UI::CreateRect(dust.gameObject(), "BuyPart", {}, {560, 200}).gameObject();
    S::Title(buyPart, "Heading", T.dustBin, {0, 62}, {500, 56}, 36);
    Text& dustPrice = CoinAmount(buyPart, "Price", {-90, -30});
    p.buyDustBin = &S::IconButton(buyPart, "BuyButton", T.buy, "cart", {150, -30}, {200, 84}, S::Accent);
    p.panels[0] = &dust.gameObject();

    // 1: a hint panel.
    Image& hint = PanelCard(root, "HintPanel", {560, 90});
    S::Body(hint.gameObject(), "Text", T.walkHint, {}, {520, 70}, 28);
    p.panels[1] = &hint.gameObject();

    // 2: the unlock card: body (heading, cash option, video option) and the ready mark.
    Image& card = PanelCard(root, "UnlockCard", {560, 200});
    GameObject& body = UI::CreateRect(card.gameObject(), "CardBody", {}, {560, 200}).gameObject();
    S::Title(body, "Heading", T.unlock, {0, 62}, {500, 56}, 36);
    // The cash and the video option share one position in the card, so just one of them should be
    // active at a time.
    GameObject& cashOption = UI::CreateRect(body, "CashOption", {0, -30}, {560, 100}).gameObject();
    p.price = &CoinAmount(cashOption, "Price", {-90, 0});
    p.buy = &S::IconButton(cashOption, "BuyButton", T.buy, "cart", {150, 0}, {200, 84}, S::Accent);
    GameObject& videoOption = UI::CreateRect(body, "VideoOption", {0, -30}, {560, 100}).gameObject();
    p.videos = &S::Title(videoOption, "Count", "0", {-200, 0}, {90, 56}, 40, S::Accent);
    S::Body(videoOption, "Label", T.videosLeft, {-60, 0}, {200, 56}, 28, S::Ink, TextAnchor::MiddleLeft);
    Button& watch =
        S::IconButton(videoOption, "WatchVideoButton", T.watch, "video", {160, 0}, {200, 84}, S::Good);
    p.watch.push_back(&watch.gameObject());
    // Attached to the card and not to the body, so it can be shown while the body is hidden.
    Image& ready =
        UI::CreateImage(card.gameObject(), "ReadyMark", S::Good, {200, 80}, {150, 50}, UI::RoundedSprite());
    S::Title(ready.gameObject(), "Text", T.ready, {}, {150, 50}, 28, Color::white());
    ready.gameObject().SetActive(false);
    cashOption.SetActive(false);
    videoOption.SetActive(false);
    // The body and both options start off, so activating the card alone shows an empty card.
    // Whoever shows it must also switch on the body and the option that applies.
    body.SetActive(false);
    p.panels[2] = &card.gameObject();

    // 3: the time-lock panel: child 0 holds the time left; a video and the share buttons skip the wait.
    Image& lock = PanelCard(root, "TimeLockPanel", {560, 250});
    // Created first to be child 0, with the time text as its own first child; the clock icon is
    // added after it and may be absent.
    GameObject& timer = UI::CreateRect(lock.gameObject(), "Timer", {0, 35}, {560, 70}).gameObject();
    S::Title(timer, "TimeLeft", "", {24, 0}, {440, 56}, 32, S::Ink);
    if (auto clock = S::Icon("clock")) UI::CreateImage(timer, "Clock", S::Accent, {-200, 0}, {48, 48}, clock);
    S::Body(lock.gameObject(), "Label", T.timeLock, {0, 92}, {520, 40}, 26);
    S::Body(lock.gameObject(), "ShareLabel", T.shareToUnlock, {0, -15}, {520, 34}, 22);
    Button& lockWatch =
        S::IconButton(lock.gameObject(), "WatchVideoButton", "", "video", {-170, -75}, {130, 80}, S::Good);
    p.watch.push_back(&lockWatch.gameObject());
    p.fbShare = &S::IconButton(lock.gameObject(), "FacebookShare", "", "facebook", {0, -75}, {130, 80},
                               Color::FromRGBA8(59, 89, 152));
    p.whatsappShare = &S::IconButton(lock.gameObject(), "WhatsappShare", "", "whatsapp", {170, -75},
                                     {130, 80}, Color::FromRGBA8(37, 211, 102));
    p.panels[3] = &lock.gameObject();

    for (GameObject* panel : p.panels) panel->SetActive(false);
    // The controller is given a single amount label, the one on the unlock card. The mirror
    // carries that amount over to the DustBin panel, so the two prices need no separate update.
    auto& mirror = dust.gameObject().AddComponent<TextMirror>();
    mirror.source = p.price;
    mirror.target = &dustPrice;
    return p;
}

void BuildFollowButtons(GameObject& root, Scene& scene) {
    RectTransform& bar = UI::CreateRect(root, "Follow", {-60, 30}, {100, 420}, {1, 0.5f}, {1, 0.5f});
    auto& sb = bar.gameObject().AddComponent<SB>();
    // The two groups cover the same area but use different heights: the first holds the outer
    // buttons at 150 and -150, the second the inner ones at 50 and -50. They can be shown together
    // or in turn without overlapping.
    GameObject& first = UI::CreateRect(bar.gameObject(), "First", {}, {100, 420}).gameObject();
    GameObject& second = UI::CreateRect(bar.gameObject(), "Second", {}, {100, 420}).gameObject();
    Button& fb =
        S::IconButton(first, "Facebook", "", "facebook", {0, 150}, {84, 84}, Color::FromRGBA8(59, 89, 152));
    Button& insta = S::IconButton(second, "Instagram", "", "instagram", {0, 50}, {84, 84},
                                  Color::FromRGBA8(193, 53, 132));
    Button& tw =
        S::IconButton(second, "Twitter", "", "twitter", {0, -50}, {84, 84}, Color::FromRGBA8(29, 161, 242));
    Button& yt =
        S::IconButton(first, "Youtube", "", "youtube", {0, -150}, {84, 84}, Color::FromRGBA8(230, 33, 23));
    // The position in this array is the button's number in SocialButtons, in Click and in Pages.
    // Reordering it means reordering the SB.Pages setting as well.
    Button* buttons[] = {&fb, &insta, &tw, &yt};
    for (int n = 0; n < 4; ++n) {
        sb.SocialButtons.push_back(&buttons[n]->gameObject());
        // The number is captured by value, because the loop variable is gone when the click comes.
        // The component is captured by reference and lives on the bar that holds the buttons.
        buttons[n]->onClick += [&sb, n] { sb.Click(n); };
    }
    sb.First = &first;
    sb.Second = &second;
    // The setting is optional: if it is missing or not an array, the pages keep their defaults.
    // Entries that are not strings are skipped and those past the fourth ignored, so ["a", 5, "c"]
    // sets pages 0 and 2.
    if (auto pages = Settings::Get("SB.Pages"); pages && pages->is_array())
        for (size_t n = 0; n < 4 && n < pages->size(); ++n)
            if ((*pages)[n].is_string()) sb.Pages[n] = (*pages)[n].get<std::string>();
    (void)scene;
}

void BuildVehicleSelectionScene(Scene& scene) {
    Audio::Create(scene);  // the persistent sound player; a later copy removes itself
    BuildHall(scene);

    // The 22 vehicles: a row on each side of the aisle, facing it; the DustBin first on the right.
    std::vector<std::string> order(CostsManager::CarNames.begin(), CostsManager::CarNames.end());
    // Works on a copy, so the shared name list keeps its order. It needs at least two names.
    std::swap(order[0], order[1]);
    for (size_t i = 0; i < order.size(); ++i) {
        const bool right = i < 11;
        // The first 11 go to the right at z = 5, 9.2 and so on up to 47; the rest go to the left
        // from z = 13 to 49. The left row starts later and is packed closer because the gift, Rose
        // and Max take up the space before it.
        const float z =
            right ? 5.0f + 4.2f * static_cast<float>(i) : 13.0f + 3.6f * static_cast<float>(i - 11);
        ShowroomVehicles::BuildPlinthVehicle(scene, order[i], {right ? 6.5f : -7.5f, 0, z},
                                             right ? -90.0f : 90.0f);
    }

    GameObject& player = BuildCharacter(scene);
    auto& mover = player.AddComponent<ThirdPersonMover>();
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().fieldOfView = 60.0f;
    cam.GetComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    cam.GetComponent<Camera>()->backgroundColor = Color::FromRGBA8(200, 210, 236);
    cam.AddComponent<FitFieldOfView>();
    auto& follow = cam.AddComponent<ThirdPersonCamera>();
    follow.target = &player.transform();
    // The camera keeps a fixed direction instead of swinging round behind the character: with the
    // player at the origin it stands at (0, 3.8, -7). The two refer to each other, so the mover
    // gets its camera link once both exist.
    follow.followHeading = false;
    follow.worldOffset = {0, 3.8f, -7.0f};
    follow.lookHeight = 1.4f;
    mover.cameraTransform = &cam.transform();
    // Comes after the target, offset and look height are set, since the camera's place depends on
    // them.
    follow.Snap();

    // The spots the character is placed at after the first completed ride.
    std::vector<Ref<GameObject>> spots;
    // Three points along the aisle. The objects share one name, so they are told apart by their
    // order in the list given to the controller.
    for (Vector3 at : {Vector3{0, 0, 2}, Vector3{2, 0, 10}, Vector3{-2, 0, 16}}) {
        GameObject& spot = scene.CreateGameObject("WhaNFB");
        spot.transform().SetPosition(at);
        spots.emplace_back(&spot);
    }

    // The screen over the hall.
    Canvas& canvas = UI::CreateCanvas(scene, "Canvas", 0);
    GameObject& root = canvas.gameObject();
    // Added early so that the button handlers below can refer to it, while its fields are filled
    // near the end of this function. Nothing in between may call it.
    auto& controller = player.AddComponent<ThirdPersonController>();

    Joystick& stick = UI::CreateJoystick(root, "Controls", {170, 170}, {240, 240});
    RectTransform::Of(stick.gameObject()).SetAnchors({0, 0}, {0, 0});
    auto& controls = stick.gameObject().AddComponent<ShowroomControls>();
    controls.stick = &stick;
    controls.mover = &mover;

    Button& home = S::IconButton(root, "HomeButton", "", "home", {70, -60}, {96, 84}, S::Secondary);
    RectTransform::Of(home.gameObject()).SetAnchors({0, 1}, {0, 1});
    home.onClick += [&controller] { controller.OnHomeClick(); };
    Text& cash = S::CashBadge(root, "Cash", {-150, -56});
    Button& plus = S::IconButton(root, "PlusButton", "", "plus", {-315, -56}, {64, 64}, S::Good);
    RectTransform::Of(plus.gameObject()).SetAnchors({1, 1}, {1, 1});
    plus.onClick += [&controller] { controller.OnPlusClick(); };

    Button& play = S::IconButton(root, "PlayButton", T.play, "play", {-170, 110}, {280, 110}, S::Accent);
    RectTransform::Of(play.gameObject()).SetAnchors({1, 0}, {1, 0});
    play.onClick += [&controller] { controller.StartDriveClick(); };
    // Starts hidden, as does the claim button; the controller and the daily bonus each get a link
    // to theirs.
    play.gameObject().SetActive(false);

    Button& claim = S::IconButton(root, "ClaimButton", T.claim, "gift", {0, 300}, {280, 100}, S::Accent);
    RectTransform::Of(claim.gameObject()).SetAnchors({0.5f, 0}, {0.5f, 0});
    claim.gameObject().SetActive(false);

    Panels panels = BuildPanels(root);
    // The buy buttons of both panels run the same handler, so the handler itself has to know which
    // vehicle is meant.
    panels.buy->onClick += [&controller] { controller.VehicliBuyButtonClick(); };
    panels.buyDustBin->onClick += [&controller] { controller.VehicliBuyButtonClick(); };
    panels.fbShare->onClick += [&controller] { controller.FBShareToUnlockVehicle(); };
    panels.whatsappShare->onClick += [&controller] { controller.WhatsappShareToUnlokVehicle(); };
    // The lookup is used without a null check, which holds because BuildPanels adds nothing but
    // buttons to this list.
    for (GameObject* w : panels.watch)
        w->GetComponent<Button>()->onClick += [&controller] { controller.VideoCouneDecrementOnCilck(); };

    BuildFollowButtons(root, scene);
    GameObject& store = MenuScreens::Store(root);

    Image& loading = UI::CreatePanel(root, "Loading", Color(0.05f, 0.07f, 0.14f, 0.9f));
    S::Title(loading.gameObject(), "LoadingText", T.loading, {0, 0}, {600, 80}, 48, Color::white());
    loading.gameObject().SetActive(false);

    // Built after the screen because it needs the stick, the home button and the claim button. For
    // the same reason the claim handler is attached afterwards, once the bonus exists.
    DailyBonus& bonus = BuildDailyBonus(scene, stick.gameObject(), home.gameObject(), claim.gameObject());
    claim.onClick += [&bonus] { bonus.BonusCollect(); };

    controller.Worlds = {"Beach", "City", "Desert", "Flush", "Blender", "Jungle"};
    for (GameObject* panel : panels.panels) controller.UnlockDescriptions.emplace_back(panel);
    for (GameObject* w : panels.watch) controller.WatchVideoButton.emplace_back(w);
    // Turning speed from the settings, 30 when none is given.
    controller.BaseRotateSpeed =
        static_cast<float>(Settings::GetDouble("ThirdPersonController.BaseRotateSpeed", 30));
    // Stores functions, not objects: a salesperson or a sparkle comes into being when the
    // controller calls them with a scene.
    controller.SalesPersons = SalesPersonPrefab();
    controller.InstantiateParticle = SparklePrefab();
    controller.PlayButton = &play.gameObject();
    controller.Loading = &loading.gameObject();
    controller.StoreBg = &store;
    controller.WatchVideoCount = panels.videos;
    controller.VehicleAmount = panels.price;
    controller.TotalCost = &cash;
    controller.WhaNFB = spots;

    // Every text of the showroom's screen follows the chosen language (vehicle names and amounts stay).
    Localization::EnsureLanguageObjects(scene);
    // Runs last because it works through the texts present under the canvas at this moment; one
    // added to the screen later needs its own Localize call.
    Localization::LocalizeTree(root);
}

// Registers the builder when the program's globals are constructed, before main runs. Nothing
// refers to the variable by name, yet without it the scene could not be loaded.
SceneRegistration vehicleSelection("VehicleSelection", 2, BuildVehicleSelectionScene);
}  // namespace
