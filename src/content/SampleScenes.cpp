// The sample scenes: "MenuScene" (play, more games, share, rate, Facebook sign-in and score) and
// "GameScene" (a fifteen-second timer game with completed, failed and pause pages and a rewarded video for
// coins). They show how a game calls the framework; the game's own flow does not pass through them.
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
#include "samples/Dummy_GameManagerHandler.h"
#include "samples/Dummy_MenuPageHandler.h"

namespace {
using namespace qv;
namespace S = qv::ScreenStyle;

// Both scenes take their wording from this one constant, so "Play Again" and "Home" read the same
// on every page that has them. The strings are starting texts: each goes into a Text first, and
// that Text is then handed to Localization::Localize.
struct SampleTexts {
    const char* menuTitle = "Sample Menu";
    const char* play = "Play";
    const char* moreGames = "More Games";
    const char* share = "Share";
    const char* rate = "Rate";
    const char* facebookLogin = "Facebook Login";
    const char* facebookScore = "Facebook Score";
    const char* gameTitle = "Sample Game";
    const char* fail = "Fail";
    const char* pause = "Pause";
    const char* interstitial = "Interstitial";
    const char* reward = "Watch Video";
    const char* completed = "Level Completed";
    const char* failed = "Level Failed";
    const char* paused = "Paused";
    const char* again = "Play Again";
    const char* home = "Home";
    const char* resume = "Resume";
} const T;

const Color kBackground = Color::FromRGBA8(44, 52, 84);

// Both builders start here, because the language objects have to be in the scene before the first
// text is localised. The object of the returned canvas becomes the root that carries the handler
// and all the widgets.
Canvas& SampleCanvas(Scene& scene) {
    Localization::EnsureLanguageObjects(scene);
    Camera& camera = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = kBackground;
    return UI::CreateCanvas(scene, "Canvas", 0);
}

// Localize comes after IconButton, since the label does not exist before it. IconButton picks the
// font size from the length of the label passed in here, so a text put in later is not measured by
// it. The Button is returned for the caller to attach its click action.
Button& SampleButton(GameObject& parent, const std::string& name, const char* label, const std::string& icon,
                     Vector2 at, Color color, Vector2 size = {300, 84}) {
    Button& b = S::IconButton(parent, name, label, icon, at, size, color);
    Localization::Localize(S::ButtonLabel(b));
    return b;
}

void BuildSampleMenu(Scene& scene) {
    GameObject& root = SampleCanvas(scene).gameObject();
    auto& menu = root.AddComponent<Dummy_MenuPageHandler>();
    Text& title = S::Title(root, "Title", T.menuTitle, {0, 230}, {800, 100}, 64, S::Reward);
    Localization::Localize(title);
    // The click lambdas outlive this function, so they hold this pointer by value. The handler
    // sits on the canvas object, above the buttons that call it.
    auto* m = &menu;
    SampleButton(root, "PlayButton", T.play, "play", {0, 100}, S::Accent, {360, 100}).onClick.Add(menu, [m] {
        m->Play();
    });
    // The three buttons of this row are 300 wide and 330 apart, which leaves gaps of 30. The
    // Facebook pair below is 320 wide at -170 and 170, which leaves 20.
    SampleButton(root, "MoreGamesButton", T.moreGames, "games", {-330, -40}, S::Secondary)
        .onClick.Add(menu, [m] { m->MoreGames(); });
    SampleButton(root, "ShareButton", T.share, "share", {0, -40}, S::Secondary).onClick.Add(menu, [m] {
        m->Share();
    });
    SampleButton(root, "RateButton", T.rate, "star", {330, -40}, S::Secondary).onClick.Add(menu, [m] {
        m->RatePopup(1);
    });
    SampleButton(root, "FacebookLoginButton", T.facebookLogin, "facebook", {-170, -160},
                 Color::FromRGBA8(24, 119, 242), {320, 84})
        .onClick.Add(menu, [m] { m->FacebookLogin(); });
    SampleButton(root, "FacebookScoreButton", T.facebookScore, "trophy", {170, -160},
                 Color::FromRGBA8(24, 119, 242), {320, 84})
        .onClick.Add(menu, [m] { m->FacebookScore(); });
    // This runs last, when every text under the root has been built and localised.
    Localization::ShrinkToFit(root);
}

// A page of the game: a card with a heading and its buttons, hidden until shown by name.
GameObject& Page(GameObject& root, const std::string& name, const char* heading) {
    // PopupCard returns the card, but the name belongs to its parent, the dimmed panel. Hiding the
    // panel takes the dimming and the card away together, while the card is what the caller gets,
    // so that buttons are placed from the card's centre.
    Image& card = S::PopupCard(root, name, {620, 380});
    GameObject& page = card.gameObject().transform().parent()->gameObject();
    Text& title = S::Title(card.gameObject(), "Title", heading, {0, 120}, {560, 80}, 52);
    Localization::Localize(title);
    page.SetActive(false);
    return card.gameObject();
}

void BuildSampleGame(Scene& scene) {
    GameObject& root = SampleCanvas(scene).gameObject();
    auto& game = root.AddComponent<Dummy_GameManagerHandler>();
    // The starting balance comes from the settings, with 500 as the fallback.
    game.totalcoins = Settings::GetInt("Dummy_GameManagerHandler.totalcoins", 500);
    auto* g = &game;

    Text& title = S::Title(root, "Title", T.gameTitle, {0, 270}, {800, 80}, 52, Color::white());
    Localization::Localize(title);
    // The handler keeps pointers to the timer and the coin text. Both hold numbers, so unlike the
    // headings they are not localised.
    game.text = &S::Title(root, "Timer", "0.0", {0, 120}, {500, 180}, 150, S::Reward);
    game.coins_text = &S::CashBadge(root, "Coins", {-150, -56});

    SampleButton(root, "FailButton", T.fail, "close", {-330, -120}, S::Secondary).onClick.Add(game, [g] {
        g->GameFailed();
    });
    SampleButton(root, "PauseButton", T.pause, "clock", {0, -120}, S::Secondary).onClick.Add(game, [g] {
        g->Pause();
    });
    SampleButton(root, "InterstitialButton", T.interstitial, "video", {330, -120}, S::Secondary)
        .onClick.Add(game, [g] { g->ShowInterstitialAd(); });
    SampleButton(root, "RewardButton", T.reward, "video", {0, -240}, S::Good, {360, 84})
        .onClick.Add(game, [g] { g->ShowRewardVideo(); });

    // The two 260-wide buttons at -140 and 140 span -270 to 270, inside the 620-wide card.
    GameObject& completed = Page(root, "GameCompleted_UI", T.completed);
    SampleButton(completed, "PlayAgainButton", T.again, "play", {-140, -80}, S::Accent, {260, 84})
        .onClick.Add(game, [g] { g->playAgain(); });
    SampleButton(completed, "HomeButton", T.home, "home", {140, -80}, S::Secondary, {260, 84})
        .onClick.Add(game, [g] { g->Home(); });
    GameObject& failed = Page(root, "GameFailed_UI", T.failed);
    SampleButton(failed, "PlayAgainButton", T.again, "play", {-140, -80}, S::Accent, {260, 84})
        .onClick.Add(game, [g] { g->playAgain(); });
    SampleButton(failed, "HomeButton", T.home, "home", {140, -80}, S::Secondary, {260, 84})
        .onClick.Add(game, [g] { g->Home(); });
    GameObject& paused = Page(root, "pausePage_UI", T.paused);
    // Resume calls the same Pause() as the pause button, so that one method serves both
    // directions.
    SampleButton(paused, "ResumeButton", T.resume, "play", {-140, -80}, S::Accent, {260, 84})
        .onClick.Add(game, [g] { g->Pause(); });
    SampleButton(paused, "HomeButton", T.home, "home", {140, -80}, S::Secondary, {260, 84})
        .onClick.Add(game, [g] { g->Home(); });
    // Going to the parent leads from each card back to the panel that Page switched off. The
    // panels are appended in the order completed, failed, paused.
    for (GameObject* card : {&completed, &failed, &paused})
        game.UI.emplace_back(&card->transform().parent()->gameObject());
    Localization::ShrinkToFit(root);
}

// The builders are only handed over here, during static initialisation. Nothing outside refers to
// these two objects, so the file must be linked in whole for the scenes to be known.
SceneRegistration sampleMenu("MenuScene", 22, BuildSampleMenu);
SceneRegistration sampleGame("GameScene", 23, BuildSampleGame);
}  // namespace
