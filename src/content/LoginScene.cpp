// The login screen (scene "Login"): play as a guest or sign in with Facebook (or Twitter, reserved) once both
// agreements are ticked; links to the privacy policy and the user agreement; the language board. The
// player's name and picture show once they load. The sign-in's outcome continues to the next scene.
#include "content/MenuScreens.h"
#include "content/ScreenStyle.h"
#include "localization/LanguageSelection.h"
#include "localization/Localize.h"
#include "localization/TextReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"
#include "plugin/social/LoginHandler.h"
#include "plugin/social/LoginSceneCalls.h"

namespace {
using namespace qv;
namespace S = qv::ScreenStyle;

// Every text the screen shows (the keys of the language table are these English texts).
struct LoginTexts {
    const char* title = "Quorvanta";
    const char* tagline = "Sign in to keep your progress and play with friends.";
    const char* guest = "Play as Guest";
    const char* facebook = "Continue with Facebook";
    const char* twitter = "Continue with Twitter";
    const char* agreePrivacy = "I agree to the";
    const char* privacy = "Privacy Policy";
    // The same English text as agreePrivacy, so both captions share one entry of the language
    // table.
    const char* agreeUser = "I agree to the";
    const char* user = "User Agreement";
    const char* language = "Language";
    const char* loading = "Loading...";
    const char* close = "Close";
} const T;

const Color kFacebook = Color::FromRGBA8(24, 119, 242);
const Color kTwitter = Color::FromRGBA8(29, 161, 242);

// One agreement: a tick box with its caption and the document's name as a link.
Toggle& Agreement(GameObject& parent, const std::string& name, const char* caption, const char* document,
                  Vector2 position, Button*& link) {
    // The box starts unticked, so agreeing takes an action by the player.
    Toggle& box = UI::CreateToggle(parent, name, caption, false, position, {560, 44});
    if (auto* label = box.gameObject().transform().Find("Label"))
        if (auto* text = label->gameObject().GetComponent<Text>()) {
            text->color = Color::white();
            Localization::Localize(*text);
        }
    // The background has an alpha of 0, so just the label shows, while the button still covers an
    // area of 260 by 44. It is a child of the tick box but has its own click.
    Button& b = UI::CreateButton(box.gameObject(), "Link", document, {70, 0}, {260, 44}, Color(1, 1, 1, 0));
    if (auto* label = b.GetComponentInChildren<Text>(true)) {
        label->color = S::Reward;
        label->fontSize = 24;
        label->fontStyle = FontStyle::Bold;
        Localization::Localize(*label);
    }
    // The link goes out through the parameter because the return value is the tick box; the caller
    // needs both.
    link = &b;
    return box;
}

// The language board: one button per language of the table, in table order.
GameObject& LanguageBoard(GameObject& root, LanguageSelection*& selection) {
    Image& card = S::PopupCard(root, "LanguageSelection", {760, 520});
    // The card's parent is the panel that covers the screen. The board's component goes on it, and
    // it is what gets hidden and returned, so the card and what surrounds it open and close
    // together.
    GameObject& panel = card.gameObject().transform().parent()->gameObject();
    Text& title = S::Title(card.gameObject(), "Title", T.language, {0, 215}, {600, 60}, 40);
    Localization::Localize(title);
    GameObject& board = UI::CreateRect(card.gameObject(), "Board", {0, -10}, {700, 360}).gameObject();
    auto& sel = panel.AddComponent<LanguageSelection>();
    sel.Board = &board;
    sel.hilighttx = UI::RoundedSprite();
    sel.normaltx = UI::RoundedSprite();
    // Must come before allLanguages is read, or the loop could find an empty table and make no
    // buttons.
    Localization::TextReader::EnsureLoaded();
    const auto& languages = Localization::TextReader::allLanguages;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // Three columns, filled row by row. Language 7 has column 7 % 3 = 1 and row 7 / 3 = 2, so
        // it lands at x = 0, y = 150 - 104 = 46.
        const float x = -240.0f + 240.0f * static_cast<float>(i % 3);
        const std::size_t row = i / 3;
        const float y = 150.0f - 52.0f * static_cast<float>(row);
        // Each button names its language as that language writes it.
        std::string name = languages[i].ValueOfKey("English");
        // A language without an entry under that key would get a blank button, so the table's own
        // name for it is used instead.
        if (name.empty()) name = languages[i].name;
        Button& b = UI::CreateButton(board, "Language" + std::to_string(i), name, {x, y}, {220, 44},
                                     Color(0.93f, 0.93f, 0.96f));
        // Copied into each callback, so every button keeps its own number. That number is the
        // position in allLanguages, so the buttons must not be sorted or filtered without mapping
        // it back.
        const int index = static_cast<int>(i);
        LanguageSelection* s = &sel;
        b.onClick.Add(sel, [s, index] { s->OnLanguageSelect(index); });
    }
    Button& close =
        S::IconButton(card.gameObject(), "CloseButton", T.close, "close", {0, -215}, {240, 70}, S::Secondary);
    Localization::Localize(S::ButtonLabel(close));
    close.onClick.Add(sel, [s = &sel] { s->OnCloseClick(); });
    selection = &sel;
    // Closed until the language button asks for it; the returned panel is the object to activate.
    panel.SetActive(false);
    return panel;
}

void BuildLoginScene(Scene& scene) {
    GameObject& root = MenuScreens::BackdropScreen(scene);
    auto& calls = root.AddComponent<LoginSceneCalls>();
    // The second lookup is the default for the first: without a login-specific address, the one
    // from the settings screen is used. The user agreement has no such fallback.
    calls.privacyPolicyURL = Settings::GetString("LoginSceneCalls.privacyPolicyURL",
                                                 Settings::GetString("SettingsHandler.PrivacyPolicyURL"));
    calls.userAgreementURL = Settings::GetString("LoginSceneCalls.userAgreementURL");

    Text& title = S::Title(root, "Title", T.title, {0, -95}, {900, 120}, 88, S::Reward);
    RectTransform::Of(title.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    Text& tagline = S::Body(root, "Tagline", T.tagline, {0, -170}, {900, 44}, 28, Color::white());
    RectTransform::Of(tagline.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    Localization::Localize(tagline);

    // The player's picture and name, filled by the sign-in's events.
    Image& picture =
        UI::CreateImage(root, "PlayerPicture", Color::white(), {-430, 40}, {128, 128}, UI::CircleSprite());
    // Hidden at first, since without a sprite it would show as a plain white disc.
    picture.gameObject().SetActive(false);
    Text& playerName = S::Body(root, "PlayerName", "", {-430, -50}, {300, 40}, 26, Color::white());
    // LoadName and LoadPicture belong to the LoginHandler class and not to an object of this
    // screen, so they can fire after the screen is gone. The callbacks hold Refs and check them
    // first.
    Ref<Image> pictureRef(&picture);
    Ref<Text> nameRef(&playerName);
    LoginHandler::LoadName.Add(playerName, [nameRef](const std::string& name) {
        if (auto* t = nameRef.get()) t->text = name;
    });
    LoginHandler::LoadPicture.Add(picture, [pictureRef](const std::shared_ptr<Sprite>& sprite) {
        if (auto* image = pictureRef.get()) {
            image->sprite = sprite;
            // A null sprite hides the picture again instead of leaving an empty disc.
            image->gameObject().SetActive(sprite != nullptr);
        }
    });

    Button& guest = S::IconButton(root, "GuestButton", T.guest, "play", {40, 95}, {520, 88}, S::Accent);
    Localization::Localize(S::ButtonLabel(guest));
    // The buttons only forward to LoginSceneCalls; whether the agreements are ticked is not
    // checked here, so a new sign-in button must go through it as well.
    guest.onClick.Add(calls, [c = &calls] { c->Guest(); });
    Button& facebook =
        S::IconButton(root, "FacebookButton", T.facebook, "facebook", {40, -5}, {520, 88}, kFacebook);
    Localization::Localize(S::ButtonLabel(facebook));
    facebook.onClick.Add(calls, [c = &calls] { c->Facebook(); });
    Button& twitter =
        S::IconButton(root, "TwitterButton", T.twitter, "twitter", {40, -105}, {520, 88}, kTwitter);
    Localization::Localize(S::ButtonLabel(twitter));
    twitter.onClick.Add(calls, [c = &calls] { c->Twitter(); });

    // A backing plate made before the tick boxes so that it lies behind them. It spans y from -277
    // to -157 and the two boxes -267 to -168. They are its siblings, so moving the plate means
    // moving them too.
    Image& agreements = UI::CreateImage(root, "Agreements", Color(0.04f, 0.05f, 0.1f, 0.55f), {40, -217},
                                        {620, 120}, UI::RoundedSprite());
    agreements.type = Image::Type::Sliced;
    // Agreement sets its link on every path, so these are no longer null when the clicks are
    // attached below.
    Button* privacyLink = nullptr;
    Button* userLink = nullptr;
    Toggle& privacy = Agreement(root, "PrivacyPolicy", T.agreePrivacy, T.privacy, {60, -190}, privacyLink);
    Toggle& user = Agreement(root, "UserAgreement", T.agreeUser, T.user, {60, -245}, userLink);
    privacyLink->onClick.Add(calls, [c = &calls] { c->PrivacyPolicy(); });
    userLink->onClick.Add(calls, [c = &calls] { c->UserAgreements(); });
    // Handing over the tick boxes themselves lets the calls component read their current state at
    // the moment of a click.
    calls.privacyPolicyCheckbox = &privacy;
    calls.userAgreementCheckbox = &user;

    Button& language =
        S::IconButton(root, "LanguageButton", T.language, "gear", {-130, -56}, {220, 72}, S::Secondary);
    // Measured from the top right corner: with a size of 220 by 72, the offsets of -130 and -56
    // leave a margin of 20 on both sides.
    RectTransform::Of(language.gameObject()).SetAnchors({1, 1}, {1, 1});
    Localization::Localize(S::ButtonLabel(language));
    language.onClick.Add(calls, [c = &calls] { c->OnLanguageSelectionClick(); });

    LanguageSelection* selection = nullptr;
    // The board is built hidden, and the calls component gets its panel so that
    // OnLanguageSelectionClick has something to open.
    calls.LanguageSelection = &LanguageBoard(root, selection);

    // Made after all the other widgets so that it covers them, the language board included, while
    // it is shown.
    Image& loadingPanel = UI::CreatePanel(root, "Loading", S::Dim);
    Text& loading =
        S::Title(loadingPanel.gameObject(), "Text", T.loading, {0, 0}, {600, 80}, 44, Color::white());
    Localization::Localize(loading);
    loadingPanel.gameObject().SetActive(false);
    calls.Loading = &loadingPanel.gameObject();
    // Runs last, when every text above is in place; a text added to the root after this line would
    // not be covered.
    Localization::ShrinkToFit(root);
}

// Registers the builder under the name "Login" during static initialization; the name is what a
// scene load has to use.
SceneRegistration login("Login", 20, BuildLoginScene);
}  // namespace
