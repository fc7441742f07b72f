// The menu scene (build index 1): the balance, Play, Settings, Store, Rate, More games, achievements,
// leaderboard and sign-in; the first-run bonus, the settings, credits, store and rate screens, the star
// prompt, and the free-vehicle popup with its five countdowns.
#include "content/MenuScreens.h"
#include "content/PromotionPrefabs.h"
#include "content/ScreenStyle.h"
#include "localization/Localize.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "ride/Audio.h"
#include "showroom/FirstBonus.h"
#include "showroom/MenuHandler.h"
#include "showroom/MenuManager.h"
#include "showroom/Rate.h"
#include "showroom/SaveDate.h"
#include "showroom/SettingsHandler.h"
#include "showroom/StoreHandler.h"

namespace {
using namespace qv;
namespace S = qv::ScreenStyle;

// Every text the menu shows, in one place (the keys of the language table are these English texts).
struct MenuTexts {
    const char* title = "Quorvanta";
    const char* tagline = "Ride anything. Fly off everything.";
    const char* play = "Play";
    const char* settings = "Settings";
    const char* store = "Store";
    const char* rate = "Rate";
    const char* moreGames = "More Games";
    const char* freeVehicles = "Free Vehicles";
    const char* loading = "Loading...";
    const char* firstTitle = "Welcome Gift";
    const char* firstBody = "A little something to start your stunt career.";
    const char* claim = "Claim";
    const char* vehiclesHeading = "Free Vehicles";
    const char* back = "Back";
} const T;

void BuildMenuScene(Scene& scene) {
    Audio::Create(scene);  // the persistent sound player; a later copy removes itself
    Camera& camera = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = S::Sky;

    Canvas& canvas = UI::CreateCanvas(scene, "Canvas", 0);
    GameObject& root = canvas.gameObject();
    auto& handler = root.AddComponent<MenuHandler>();
    auto& manager = root.AddComponent<MenuManager>();
    auto& rateHandler = root.AddComponent<RatePopHandler>();

    MenuScreens::Backdrop(root);
    MenuScreens::MenuCharacters(root);
    Text& title = S::Title(root, "Title", T.title, {0, -120}, {900, 130}, 96, S::Reward);
    RectTransform::Of(title.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    Text& tagline = S::Body(root, "Tagline", T.tagline, {0, -200}, {700, 44}, 28, Color::white());
    RectTransform::Of(tagline.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    handler.TotalCash = &S::CashBadge(root, "Cash", {-150, -56});

    Button& play = S::IconButton(root, "PlayButton", T.play, "play", {0, 10}, {340, 120}, S::Accent);
    play.onClick += [&handler] { handler.PlayButtonClick(); };

    // The row of secondary buttons along the bottom.
    RectTransform& bottom = UI::CreateRect(root, "BottomBar", {0, 90}, {700, 110}, {0.5f, 0}, {0.5f, 0});
    Button& settings =
        S::IconButton(bottom.gameObject(), "SettingsButton", "", "gear", {-255, 0}, {110, 100}, S::Secondary);
    settings.onClick += [&handler] { handler.SettingsClick(); };
    Button& store =
        S::IconButton(bottom.gameObject(), "StoreButton", "", "cart", {-85, 0}, {110, 100}, S::Good);
    store.onClick += [&handler] { handler.StoreClick(); };
    Button& rate =
        S::IconButton(bottom.gameObject(), "RateButton", "", "star", {85, 0}, {110, 100}, S::Reward);
    rate.onClick += [&handler] { handler.MenuRate(); };
    // The more-games spot: the store's publisher page today; the cross-promotion fills the slider beside it.
    Button& more = S::IconButton(bottom.gameObject(), "MoreGamesButton", "", "games", {255, 0}, {110, 100},
                                 S::Secondary);
    more.onClick += [&handler] { handler.OnMoreGamesClick(); };

    // Play Games: achievements, leaderboard and sign-in, down the left edge.
    RectTransform& side = UI::CreateRect(root, "PlayGames", {80, 40}, {110, 360}, {0, 0.5f}, {0, 0.5f});
    Button& ach = S::IconButton(side.gameObject(), "AchievementsButton", "", "trophy", {0, 120}, {96, 96},
                                S::Secondary);
    ach.onClick += [&handler] { handler.AcheivementsClick(); };
    Button& lb = S::IconButton(side.gameObject(), "LeaderboardButton", "", "leaderboard", {0, 0}, {96, 96},
                               S::Secondary);
    lb.onClick += [&handler] { handler.LeaderBoardClick(); };
    Button& gplus = S::IconButton(side.gameObject(), "GoogleSignInButton", "", "gplus", {0, -120}, {96, 96},
                                  Color::FromRGBA8(219, 68, 55));
    gplus.onClick += [&handler] { handler.OnGplusButtonClick(); };

    // The free-vehicle popup's button and its badge, at the right edge.
    auto& saveDate = root.AddComponent<SaveDate>();
    Button& free =
        S::IconButton(root, "FreeVehicleButton", T.freeVehicles, "clock", {0, 225}, {340, 84}, S::Good);
    RectTransform::Of(free.gameObject()).SetAnchors({0.5f, 0}, {0.5f, 0});
    Image& badge = UI::CreateImage(free.gameObject(), "ExclamationMark", Color::FromRGBA8(226, 60, 60),
                                   {160, 36}, {44, 44}, UI::CircleSprite());
    S::Title(badge.gameObject(), "Text", "!", {0, 0}, {44, 44}, 30, Color::white());
    badge.gameObject().SetActive(false);
    free.onClick += [&saveDate] { saveDate.FreeVehicle_open(); };

    // The spots the language pop-up and the mini more-games slider fill.
    GameObject& language =
        UI::CreateRect(root, "LanguagePopUp", {-150, -140}, {250, 70}, {1, 1}, {1, 1}).gameObject();
    GameObject& slider =
        UI::CreateRect(root, "MiniMoreGames", {200, 220}, {360, 120}, {0, 0}, {0, 0}).gameObject();

    Image& loading = UI::CreatePanel(root, "Loading", Color(0.05f, 0.07f, 0.14f, 0.9f));
    S::Title(loading.gameObject(), "LoadingText", T.loading, {0, 0}, {600, 80}, 48, Color::white());
    loading.gameObject().SetActive(false);

    // The free-vehicle popup: a row per waiting-time unlock, with its countdown and claim button.
    Image& card = S::PopupCard(root, "FreeVehiclePopup", {900, 600});
    GameObject& popup = card.gameObject().transform().parent()->gameObject();
    S::Title(card.gameObject(), "Heading", T.vehiclesHeading, {0, 245}, {700, 70}, 44);
    void (SaveDate::*claims[])() = {&SaveDate::ToiletVehicle_Claimed, &SaveDate::Skartboard_Claimed,
                                    &SaveDate::Jcb_Claimed, &SaveDate::GoKart_Claimed,
                                    &SaveDate::Dashcar_Claimed};
    for (int slot = 0; slot < static_cast<int>(SaveDate::Timers.size()); ++slot) {
        float y = 150.0f - 85.0f * static_cast<float>(slot);
        const char* vehicle = SaveDate::Timers[slot].vehicle;
        RectTransform& row = UI::CreateRect(card.gameObject(), vehicle, {0, y}, {840, 70});
        S::Body(row.gameObject(), "Name", vehicle, {-290, 0}, {240, 60}, 30, S::Ink, TextAnchor::MiddleLeft);
        saveDate._timerDispplay_txt.emplace_back(
            S::Body(row.gameObject(), "Timer", "", {35, 0}, {400, 60}, 30, S::Ink));
        Button& claim =
            S::IconButton(row.gameObject(), "ClaimButton", T.claim, "", {335, 0}, {150, 60}, S::Accent);
        auto handlerFn = claims[slot];
        claim.onClick += [&saveDate, handlerFn] { (saveDate.*handlerFn)(); };
    }
    Button& back =
        S::IconButton(card.gameObject(), "BackButton", T.back, "", {0, -255}, {200, 64}, S::Secondary);
    back.onClick += [&saveDate] { saveDate.backBtn(); };
    popup.SetActive(false);

    saveDate._freeVehicle_popup = &popup;
    saveDate._exclamationmark = &badge.gameObject();
    saveDate.LanguagePopUp = &language;
    saveDate.Loading = &loading.gameObject();

    // The screens over the menu.
    // The language board opens from the menu's language button and from the settings; it sits over both.
    GameObject& languageBoard = MenuScreens::LanguageBoard(root);
    MenuScreens::LanguageButton(language, languageBoard, {}, {250, 70});
    GameObject& settingsBg = MenuScreens::Settings(root, &languageBoard);
    GameObject& storeBg = MenuScreens::Store(root);
    GameObject& rateObj = MenuScreens::RatePanel(root);
    GameObject& firstBonus = MenuScreens::FirstBonusPopup(root);
    GameObject& starPrompt = MenuScreens::StarPrompt(root);

    handler.SettingsBg = &settingsBg;
    handler.StoreBg = &storeBg;
    handler.Loading = &loading.gameObject();
    handler.RateObj = &rateObj;
    handler.LanguagePopUp = &language;
    manager.FirstBonus = &firstBonus;
    manager._miniMoreGames = &slider;
    manager.anims = {&title.gameObject(), &play.gameObject(), &settings.gameObject(), &store.gameObject(),
                     &rate.gameObject(),  &more.gameObject(), &free.gameObject()};
    rateHandler.RatePopObj = &starPrompt;

    // Cross-promotion: the menu house ad, the more-games icon and slider, the video house-ad box.
    AddPromotionToMenu(scene);
    languageBoard.transform().SetAsLastSibling();

    // Every text of the menu follows the chosen language.
    Localization::EnsureLanguageObjects(scene);
    for (GameObject* top : scene.GetRootGameObjects()) Localization::LocalizeTree(*top);
}

SceneRegistration menu("menu", 1, BuildMenuScene);
}  // namespace
