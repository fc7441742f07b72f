// The menu scene (build index 1). For now it holds the balance, Play, and the free-vehicle popup with its
// five countdowns, its badge and the claim buttons; the full menu screens replace the rest of this builder.
#include "content/PromotionPrefabs.h"
#include "economy/CostsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "showroom/SaveDate.h"

namespace {
using namespace qv;

const Color kInk = Color::FromRGBA8(30, 36, 58);
const Color kGold = Color::FromRGBA8(255, 206, 84);

void BuildMenuScene(Scene& scene) {
    Camera& camera = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::FromRGBA8(52, 108, 170);

    Canvas& canvas = UI::CreateCanvas(scene, "Canvas", 0);
    GameObject& root = canvas.gameObject();
    UI::CreateText(root, "Title", "Quorvanta", 88, kGold, TextAnchor::MiddleCenter, {0, 220}, {900, 130});
    Text& cash = UI::CreateText(root, "Cash", "Cash: " + std::to_string(CostsManager::GetAvaliableCash()), 36,
                                Color::white(), TextAnchor::MiddleRight, {-250, -50}, {420, 50});
    RectTransform::Of(cash.gameObject()).SetAnchors({1, 1}, {1, 1});

    Button& play = UI::CreateButton(root, "PlayButton", "Play", {0, 0}, {320, 110}, kGold);
    play.onClick += [] { SceneManager::LoadScene("VehicleSelection"); };

    auto& saveDate = root.AddComponent<SaveDate>();

    Button& free = UI::CreateButton(root, "FreeVehicleButton", "Free Vehicles", {180, 90}, {300, 90});
    RectTransform::Of(free.gameObject()).SetAnchors({0, 0}, {0, 0});
    Image& badge = UI::CreateImage(free.gameObject(), "ExclamationMark", Color::FromRGBA8(226, 60, 60), {140, 40},
                                   {44, 44}, UI::CircleSprite());
    UI::CreateText(badge.gameObject(), "Text", "!", 30, Color::white());
    badge.gameObject().SetActive(false);
    free.onClick += [&saveDate] { saveDate.FreeVehicle_open(); };

    GameObject& language = UI::CreateStretched(root, "LanguagePopUp").gameObject();
    language.SetActive(false);
    Image& loading = UI::CreatePanel(root, "Loading", Color(0, 0, 0, 0.75f));
    UI::CreateText(loading.gameObject(), "LoadingText", "Loading...", 40, Color::white());
    loading.gameObject().SetActive(false);

    // The free-vehicle popup: a row per waiting-time unlock, with its countdown and claim button.
    Image& popup = UI::CreatePanel(root, "FreeVehiclePopup", Color(0, 0, 0, 0.6f));
    Image& card = UI::CreateImage(popup.gameObject(), "Card", Color(0.97f, 0.97f, 0.99f), {0, 0}, {920, 600},
                                  UI::RoundedSprite());
    UI::CreateText(card.gameObject(), "Heading", "Free Vehicles", 44, kInk, TextAnchor::MiddleCenter, {0, 245},
                   {700, 70});
    void (SaveDate::*claims[])() = {&SaveDate::ToiletVehicle_Claimed, &SaveDate::Skartboard_Claimed,
                                    &SaveDate::Jcb_Claimed, &SaveDate::GoKart_Claimed, &SaveDate::Dashcar_Claimed};
    for (int slot = 0; slot < static_cast<int>(SaveDate::Timers.size()); ++slot) {
        float y = 150.0f - 85.0f * static_cast<float>(slot);
        const char* vehicle = SaveDate::Timers[slot].vehicle;
        RectTransform& row = UI::CreateRect(card.gameObject(), vehicle, {0, y}, {840, 70});
        UI::CreateText(row.gameObject(), "Name", vehicle, 32, kInk, TextAnchor::MiddleLeft, {-290, 0}, {240, 60});
        saveDate._timerDispplay_txt.emplace_back(UI::CreateText(row.gameObject(), "Timer", "", 30, kInk,
                                                                TextAnchor::MiddleCenter, {35, 0}, {400, 60}));
        Button& claim = UI::CreateButton(row.gameObject(), "ClaimButton", "Claim", {335, 0}, {150, 60}, kGold);
        auto handler = claims[slot];
        claim.onClick += [&saveDate, handler] { (saveDate.*handler)(); };
    }
    Button& back = UI::CreateButton(card.gameObject(), "BackButton", "Back", {0, -255}, {200, 64});
    back.onClick += [&saveDate] { saveDate.backBtn(); };
    popup.gameObject().SetActive(false);

    saveDate._freeVehicle_popup = &popup.gameObject();
    saveDate._exclamationmark = &badge.gameObject();
    saveDate.LanguagePopUp = &language;
    saveDate.Loading = &loading.gameObject();

    // Cross-promotion: the menu house ad, the more-games icon and slider, the video house-ad box.
    AddPromotionToMenu(scene);
}

SceneRegistration menu("menu", 1, BuildMenuScene);
}  // namespace
