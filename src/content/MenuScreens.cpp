/*
 * Builds the menu's backdrop, its two hopping figures and its popups. Each popup builder makes a
 * card with S::PopupCard, adds a handler component to the panel around that card, wires the
 * buttons to the handler's methods, hands it the objects it works on, and returns the panel
 * switched off. A caller therefore opens a popup by activating the returned object. Settings also
 * builds the credits and the rate-or-share popup inside its own panel. The language board has to
 * exist before Settings or LanguageButton can refer to it, and it reads the language table while
 * it is being built.
 */
#include "content/MenuScreens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ScreenStyle.h"
#include "localization/LanguageSelection.h"
#include "localization/Localize.h"
#include "localization/TextReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "plugin/core/PluginManager.h"
#include "showroom/FirstBonus.h"
#include "showroom/Rate.h"
#include "showroom/SettingsHandler.h"
#include "showroom/StoreHandler.h"

namespace qv::MenuScreens {
namespace S = qv::ScreenStyle;

namespace {
// Every text of these screens, in one place (the keys of the language table are these English texts).
struct ScreenTexts {
    // These strings double as lookup keys, so rewording one also means renaming its key in the
    // language table, or the translations no longer match. Several are repeated in the menu
    // scene's own list of texts and have to be changed in both places.
    const char* settings = "Settings";
    const char* sound = "Sound";
    const char* credits = "Credits";
    const char* moreGames = "More Games";
    const char* privacy = "Privacy Policy";
    const char* promoCode = "Promo Code";
    const char* rateShare = "Rate & Share";
    const char* creditsMaker = "A Vorlint game";
    const char* creditsTeam = "Design, code, sound and art by the Quorvanta team";
    const char* fonts = "Fonts";
    const char* fontNames = "DejaVu, Noto";
    const char* voices = "Voices";
    const char* voiceNames = "eSpeak NG";
    const char* close = "Close";
    const char* store = "Store";
    const char* balance = "Your balance";
    const char* freeCash = "Free Cash";
    // The 500 is plain wording. Nothing in this builder ties it to the sum that is paid, so a
    // change to the reward needs a change here as well.
    const char* freeCashBody = "Watch a video and get 500 cash";
    const char* watch = "Watch";
    const char* enjoy = "Do you enjoy Quorvanta?";
    const char* yes = "Yes";
    const char* no = "No";
    const char* rateUs = "Rate us 5 stars!";
    const char* rateUsBody = "Your stars help other riders find the game.";
    const char* rateNow = "Rate Now";
    const char* notNow = "Not Now";
    const char* rateOrShare = "Rate or Share";
    const char* rate = "Rate";
    const char* share = "Share";
    const char* firstTitle = "Welcome Gift";
    const char* firstBody = "A little something to start your stunt career.";
    // Shown on the welcome gift as text only. The claim handler is not given this value, so the
    // two amounts have to be kept equal by hand.
    const char* firstCash = "200";
    const char* claim = "Claim";
    const char* starTitle = "How was the ride?";
    const char* starBody = "Tap a star to rate Quorvanta";
    const char* rateButton = "Rate";
    const char* thankYou = "Thank You";
    const char* later = "Later";
    const char* language = "Language";
    // The key whose text in each language is that language's own name.
    const char* languageName = "English";
} const T;

// Relies on the card being a direct child of its panel. The handlers go on that panel and the
// popups are opened and closed through it, because switching off the card alone would leave the
// rest of the panel on screen.
GameObject& PanelOf(Image& card) {
    return card.gameObject().transform().parent()->gameObject();
}

// Positions are measured from the card's centre, so size must be the size the card was created
// with. For the 620 by 710 settings card the centre lands at (274, 319); the 64-wide button then
// ends at x = 306, 4 units inside the card's edge at 310.
Button& CloseButton(Image& card, Vector2 size) {
    return S::IconButton(card.gameObject(), "CloseButton", "", "close", {size.x / 2 - 36, size.y / 2 - 36},
                         {64, 64}, Color::FromRGBA8(226, 72, 72));
}
}  // namespace

// Sets up the common base of a screen and returns the canvas root for the caller to fill. It does
// not call Localization::LocalizeTree itself; in the menu scene that runs last, once all the texts
// have been created.
GameObject& BackdropScreen(Scene& scene) {
    Localization::EnsureLanguageObjects(scene);
    Camera& camera = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = S::Sky;
    GameObject& root = UI::CreateCanvas(scene, "Canvas", 0).gameObject();
    Backdrop(root);
    return root;
}

// The images are added from back to front: sky, clouds, ground, ramp. Call this before adding
// other content to the parent, or the backdrop covers it. All of its images have raycastTarget
// off, so clicks are not caught by the scenery.
void Backdrop(GameObject& parent) {
    GameObject& back = UI::CreateStretched(parent, "Backdrop").gameObject();
    Image& upper = UI::CreateImage(back, "SkyTop", Color::FromRGBA8(40, 92, 170));
    RectTransform::Of(upper.gameObject()).SetAnchors({0, 0.55f}, {1, 1});
    // With the anchors spread apart, sizeDelta is added to the anchored area. Zero makes the image
    // fill exactly the top 45% of the parent at any screen size; the ground below uses the same
    // rule for its 22%.
    RectTransform::Of(upper.gameObject()).sizeDelta = {0, 0};
    upper.raycastTarget = false;
    const Vector2 clouds[] = {{-500, 150}, {500, 90}, {-330, 40}, {380, 210}};
    int i = 0;
    for (Vector2 c : clouds) {
        Image& cloud = UI::CreateImage(back, "Cloud" + std::to_string(i++), Color(1, 1, 1, 0.55f), c,
                                       {220, 70}, UI::RoundedSprite());
        cloud.raycastTarget = false;
    }
    Image& ground = UI::CreateImage(back, "Ground", Color::FromRGBA8(84, 170, 92));
    RectTransform::Of(ground.gameObject()).SetAnchors({0, 0}, {1, 0.22f});
    RectTransform::Of(ground.gameObject()).sizeDelta = {0, 0};
    ground.raycastTarget = false;
    Image& ramp = UI::CreateImage(back, "Ramp", Color::FromRGBA8(230, 150, 60), {330, -150}, {520, 40},
                                  UI::RoundedSprite());
    ramp.raycastTarget = false;
    ramp.gameObject().transform().SetLocalEulerAngles({0, 0, 16});
}

namespace {
// Makes a fixed root, anchored to the parent's bottom right corner, with a Figure child that
// carries the drawn parts. The animation moves only the child, so the position given in at is
// never overwritten. The parts ignore raycasts and so do not block buttons beneath them.
GameObject& Character(GameObject& parent, const std::string& name, Vector2 at, Color outfit, Color hair,
                      float period, void (MenuCharaExpr::*callOut)()) {
    RectTransform& root = UI::CreateRect(parent, name, at, {110, 200}, {1, 0}, {1, 0});
    GameObject& figure = UI::CreateRect(root.gameObject(), "Figure", {}, {110, 200}).gameObject();
    UI::CreateImage(figure, "Shadow", Color(0, 0, 0, 0.25f), {0, -98}, {90, 18}, UI::CircleSprite())
        .raycastTarget = false;
    UI::CreateImage(figure, "Body", outfit, {0, -35}, {74, 120}, UI::RoundedSprite()).raycastTarget = false;
    UI::CreateImage(figure, "Head", Color::FromRGBA8(246, 204, 168), {0, 52}, {72, 72}, UI::CircleSprite())
        .raycastTarget = false;
    UI::CreateImage(figure, "Hair", hair, {0, 74}, {78, 36}, UI::RoundedSprite()).raycastTarget = false;
    auto& expr = root.gameObject().AddComponent<MenuCharaExpr>();
    auto& anim = root.gameObject().AddComponent<Animator>();
    // The clip's sampler is stored and runs later, so it holds a checked Ref rather than a bare
    // reference and does nothing once the figure is gone.
    Ref<GameObject> ref(&figure);
    AnimationClip clip;
    clip.length = period;
    clip.loop = true;
    // A hop in the last half second of each cycle, with the call-out at its top.
    clip.sample = [ref, period](float t) {
        if (!ref) return;
        // t is the fraction of the cycle, so t * period is seconds, and s counts from the start of
        // the final half second. With a period of 7, s is negative until 6.5 s and y stays 0; at
        // 6.75 s, s is 0.25 and the sine gives the full 60 units; at 7 s the figure is back at 0,
        // so the loop restarts without a jump.
        const float s = t * period - (period - 0.5f);
        const float y = s > 0 ? 60.0f * std::sin(s / 0.5f * 3.14159265f) : 0.0f;
        RectTransform::Of(*ref).anchoredPosition = {0, y};
    };
    // The event time is in seconds, not a fraction. A quarter second before the end matches the
    // peak of the half-second hop, so changing the hop's length means changing this offset too.
    clip.events = {{period - 0.25f, "CallOut", Animator::Call(expr, callOut)}};
    anim.AddState("Idle", clip);
    return root.gameObject();
}
}  // namespace

// The x offsets are negative because they run left from the right edge. With cycles of 7 and 9
// seconds started together, the two hops coincide only every 63 seconds.
void MenuCharacters(GameObject& parent) {
    Character(parent, "Rose", {-230, 390}, Color::FromRGBA8(236, 84, 140), Color::FromRGBA8(240, 190, 80),
              7.0f, &MenuCharaExpr::UWillBePaid);
    Character(parent, "Max", {-110, 385}, Color::FromRGBA8(60, 150, 220), Color::FromRGBA8(60, 40, 30), 9.0f,
              &MenuCharaExpr::Huhuhu);
}

// languageBoard may be null, in which case the language row is left out and the buttons below use
// the roomier layout. A board that is passed in is only opened from here; it is not made a child
// of this panel.
GameObject& Settings(GameObject& parent, GameObject* languageBoard) {
    const Vector2 size{620, 710};
    Image& card = S::PopupCard(parent, "SettingsBg", size);
    GameObject& panel = PanelOf(card);
    auto& h = panel.AddComponent<SettingsHandler>();
    // Read once while the panel is built. The qv:: prefix marks the stored settings, as opposed to
    // this builder of the same name.
    h.PrivacyPolicyURL = qv::Settings::GetString("SettingsHandler.PrivacyPolicyURL");
    Text& title = S::Title(card.gameObject(), "Title", T.settings, {0, 300}, {500, 70}, 48);
    Text& soundLabel = S::Body(card.gameObject(), "SoundLabel", T.sound, {-110, 225}, {240, 60}, 34, S::Ink,
                               TextAnchor::MiddleLeft);
    // Both volume buttons occupy the same spot, so only one should be active at a time. Both start
    // active here, and the handler receives both objects through VolumeOn and VolumeOff.
    Button& on = S::IconButton(card.gameObject(), "VolumeOn", "", "sound_on", {170, 225}, {120, 76}, S::Good);
    Button& off = S::IconButton(card.gameObject(), "VolumeOff", "", "sound_off", {170, 225}, {120, 76},
                                Color::FromRGBA8(170, 170, 180));
    // The click callbacks hold the handler by reference. That works because the handler sits on
    // the panel that contains the buttons, so it has to stay there for as long as they can be
    // clicked.
    on.onClick += [&h] { h.OnVolumeOnClick(); };
    off.onClick += [&h] { h.OnMuteButtonClick(); };
    h.VolumeOn = &on.gameObject();
    h.VolumeOff = &off.gameObject();
    // Stays empty without a language board, so the insert into h.anims further down then adds
    // nothing.
    std::vector<GameObject*> languageRow;
    if (languageBoard) {
        Text& languageLabel = S::Body(card.gameObject(), "LanguageLabel", T.language, {-110, 145}, {240, 60},
                                      34, S::Ink, TextAnchor::MiddleLeft);
        Button& choose = LanguageButton(card.gameObject(), *languageBoard, {120, 145}, {220, 70});
        languageRow = {&languageLabel.gameObject(), &choose.gameObject()};
    }
    // With the language row the buttons below sit a little closer.
    const float top = languageBoard ? 60.0f : 125.0f, step = languageBoard ? 82.0f : 90.0f;
    const Vector2 rowSize{460, languageBoard ? 70.0f : 76.0f};
    // Row 0 is the topmost button and higher rows go down. With the language row, the five rows
    // sit at 60, -22, -104, -186 and -268, each 70 high with a gap of 12; without it they sit at
    // 125, 35, -55, -145 and -235, each 76 high with a gap of 14.
    auto rowAt = [&](int i) { return Vector2{0, top - step * static_cast<float>(i)}; };

    Button& credits =
        S::IconButton(card.gameObject(), "CreditsButton", T.credits, "info", rowAt(0), rowSize, S::Secondary);
    Button& more = S::IconButton(card.gameObject(), "MoreGamesButton", T.moreGames, "games", rowAt(1),
                                 rowSize, S::Secondary);
    Button& privacy = S::IconButton(card.gameObject(), "PrivacyButton", T.privacy, "shield", rowAt(2),
                                    rowSize, S::Secondary);
    // The maker's promo-code form (a native dialog with a text field); its answer pays the configured coins.
    Button& promo = S::IconButton(card.gameObject(), "PromoCodeButton", T.promoCode, "gift", rowAt(3),
                                  rowSize, S::Secondary);
    // The plugin manager is looked up at click time instead of being captured, so the panel can be
    // built before one exists. Without one, the click does nothing.
    promo.onClick += [] {
        if (auto* pm = PluginManager::Instance.get()) pm->ShowPromoPage("Enter PromoCode", "Apply", "Cancel");
    };
    Button& rateShare = S::IconButton(card.gameObject(), "RateShareButton", T.rateShare, "share", rowAt(4),
                                      rowSize, S::Reward);
    credits.onClick += [&h] { h.OnCreditsClick(); };
    more.onClick += [&h] { h.MoreGamesClick(); };
    privacy.onClick += [&h] { h.OnPromoCodeClick(); };
    Button& close = CloseButton(card, size);
    close.onClick += [&h] { h.HomeClick(); };
    h.anims = {&card.gameObject(), &title.gameObject(),   &soundLabel.gameObject(), &credits.gameObject(),
               &more.gameObject(), &privacy.gameObject(), &promo.gameObject(),      &rateShare.gameObject()};
    h.anims.insert(h.anims.end(), languageRow.begin(), languageRow.end());

    // Parented to the settings panel, not to its card, and created after the card, so it draws
    // above it. Being a child, it also disappears whenever the settings panel is switched off.
    GameObject& rns = RateNSharePanel(panel);
    rateShare.onClick += [&rns] { rns.SetActive(true); };

    const Vector2 csize{560, 520};
    Image& ccard = S::PopupCard(panel, "CreditsBg", csize);
    GameObject& cpanel = PanelOf(ccard);
    auto& c = cpanel.AddComponent<Credits>();
    Text& ctitle = S::Title(ccard.gameObject(), "Title", T.credits, {0, 200}, {440, 70}, 46);
    // The credits: the maker, the team, then the fonts and voices by their names.
    RectTransform& cbodyRect = UI::CreateRect(ccard.gameObject(), "Body", {0, -10}, {480, 320});
    GameObject& cbody = cbodyRect.gameObject();
    S::Title(cbody, "Maker", T.creditsMaker, {0, 125}, {480, 50}, 32);
    S::Body(cbody, "Team", T.creditsTeam, {0, 55}, {480, 80}, 26);
    const char* rows[][2] = {{T.fonts, T.fontNames}, {T.voices, T.voiceNames}};
    // Each row pairs a right-aligned label with left-aligned names, so the two columns meet near
    // the middle. The rows fall at y = -30 and -85; a third one at -140 would need the loop bound
    // raised as well as the array.
    for (int i = 0; i < 2; ++i) {
        const float y = -30.0f - 55.0f * static_cast<float>(i);
        S::Body(cbody, std::string(rows[i][0]) + "Label", rows[i][0], {-120, y}, {220, 46}, 26, S::Ink,
                TextAnchor::MiddleRight);
        S::Body(cbody, std::string(rows[i][0]) + "Names", rows[i][1], {125, y}, {230, 46}, 26, S::Ink,
                TextAnchor::MiddleLeft);
    }
    Button& cclose = S::IconButton(ccard.gameObject(), "CloseButton", T.close, "close", {0, -205}, {220, 72},
                                   S::Secondary);
    cclose.onClick += [&c] { c.OnCloseClick(); };
    // The body goes in as one object, so the maker, team, font and voice lines move together as
    // its children instead of one by one.
    c.anims = {&ccard.gameObject(), &ctitle.gameObject(), &cbody, &cclose.gameObject()};
    h.CreditsBg = &cpanel;
    cpanel.SetActive(false);

    panel.SetActive(false);
    return panel;
}

// Shows the balance, the free-cash offer and a link to more games. Clicks are passed straight to
// StoreHandler, and no cash is added or counted here.
GameObject& Store(GameObject& parent) {
    const Vector2 size{600, 520};
    Image& card = S::PopupCard(parent, "StoreBg", size);
    GameObject& panel = PanelOf(card);
    auto& h = panel.AddComponent<StoreHandler>();
    Text& title = S::Title(card.gameObject(), "Title", T.store, {0, 205}, {500, 70}, 48);
    S::Body(card.gameObject(), "BalanceLabel", T.balance, {0, 135}, {500, 50}, 28);
    Image& pill =
        UI::CreateImage(card.gameObject(), "Balance", S::Ink, {0, 70}, {300, 74}, UI::RoundedSprite());
    pill.type = Image::Type::Sliced;
    // The icon may be missing, in which case the pill shows the number alone. The text keeps its
    // offset to the right of the centre either way.
    if (auto coin = S::Icon("coin"))
        UI::CreateImage(pill.gameObject(), "Coin", S::Reward, {-110, 0}, {52, 52}, coin);
    // The 0 is only a starting text. The handler gets this label through TotalText, so the object
    // must not be replaced later without setting that pointer again.
    Text& total = S::Title(pill.gameObject(), "TotalText", "0", {24, 0}, {200, 64}, 40, S::Reward);
    h.TotalText = &total;

    Image& offer = UI::CreateImage(card.gameObject(), "FreeCashOffer", Color::FromRGBA8(255, 238, 200),
                                   {0, -60}, {520, 150}, UI::RoundedSprite());
    offer.type = Image::Type::Sliced;
    S::Title(offer.gameObject(), "Title", T.freeCash, {-90, 35}, {300, 50}, 34, S::Ink);
    S::Body(offer.gameObject(), "Body", T.freeCashBody, {-90, -25}, {320, 60}, 22, S::Ink);
    Button& watch =
        S::IconButton(offer.gameObject(), "FreeCashButton", T.watch, "video", {160, 0}, {180, 90}, S::Accent);
    watch.onClick += [&h] { h.OnFreCashClick(); };
    Button& more = S::IconButton(card.gameObject(), "MoreGamesButton", T.moreGames, "games", {0, -195},
                                 {300, 70}, S::Secondary);
    more.onClick += [&h] { h.OnMoreGamesClick(); };
    Button& close = CloseButton(card, size);
    close.onClick += [&h] { h.StoreBack(); };
    h.anims = {&card.gameObject(), &title.gameObject(), &pill.gameObject(), &offer.gameObject(),
               &more.gameObject()};
    panel.SetActive(false);
    return panel;
}

// Holds two steps in one panel: the question card, and the rate-us card that covers it. The same
// Rate component serves the buttons of both.
GameObject& RatePanel(GameObject& parent) {
    const Vector2 size{600, 380};
    Image& card = S::PopupCard(parent, "RateObj", size);
    GameObject& panel = PanelOf(card);
    auto& r = panel.AddComponent<Rate>();
    Text& q = S::Title(card.gameObject(), "Question", T.enjoy, {0, 80}, {540, 130}, 40);
    Button& yes =
        S::IconButton(card.gameObject(), "YesButton", T.yes, "star", {-130, -70}, {220, 90}, S::Accent);
    Button& no = S::IconButton(card.gameObject(), "NoButton", T.no, "", {130, -70}, {220, 90}, S::Secondary);
    yes.onClick += [&r] { r.OnFeedBackYesClick(); };
    no.onClick += [&r] { r.OnFeedBackNo(); };

    // Child 2 of the panel: the rate-us card shown on a yes.
    const Vector2 fsize{600, 420};
    // The holder is fully transparent and groups the second card under one object that can be
    // switched on or off. At 420 high it overlaps the 380-high question card by 20 at the top and
    // at the bottom, so the question is hidden behind it. Adding another child to the panel before
    // this one would shift its child index.
    Image& fshadow = UI::CreateImage(panel, "FinalRate", Color(0, 0, 0, 0), {}, fsize);
    Image& fcard = UI::CreateImage(fshadow.gameObject(), "Card", S::Card, {}, fsize, UI::RoundedSprite());
    fcard.type = Image::Type::Sliced;
    S::Title(fcard.gameObject(), "Title", T.rateUs, {0, 130}, {540, 70}, 44);
    RectTransform& stars = UI::CreateRect(fcard.gameObject(), "Stars", {0, 50}, {400, 70});
    // Decorative stars, centred at x = -160, -80, 0, 80 and 160, which leaves 16 between
    // neighbours of width 64. They have no click handlers, and without the icon the row just stays
    // empty.
    for (int i = 0; i < 5; ++i)
        if (auto star = S::Icon("star"))
            UI::CreateImage(stars.gameObject(), "Star" + std::to_string(i), S::Reward,
                            {-160.0f + 80.0f * i, 0}, {64, 64}, star);
    S::Body(fcard.gameObject(), "Body", T.rateUsBody, {0, -30}, {520, 60}, 26);
    Button& rateNow =
        S::IconButton(fcard.gameObject(), "RateUsYes", T.rateNow, "star", {-130, -135}, {230, 86}, S::Accent);
    Button& notNow =
        S::IconButton(fcard.gameObject(), "RateUsNotNow", T.notNow, "", {130, -135}, {230, 86}, S::Secondary);
    rateNow.onClick += [&r] { r.RateUsYes(); };
    notNow.onClick += [&r] { r.RateUsNotNow(); };
    fshadow.gameObject().SetActive(false);
    r.FinalRate = &fshadow.gameObject();
    r.anims = {&card.gameObject(), &q.gameObject(), &yes.gameObject(), &no.gameObject()};
    panel.SetActive(false);
    return panel;
}

// A small choice between rating and sharing. The handler gets the two button objects as well as
// their clicks, so it can act on the buttons themselves.
GameObject& RateNSharePanel(GameObject& parent) {
    const Vector2 size{520, 320};
    Image& card = S::PopupCard(parent, "RateNShare", size);
    GameObject& panel = PanelOf(card);
    auto& r = panel.AddComponent<RateNShare>();
    S::Title(card.gameObject(), "Title", T.rateOrShare, {0, 95}, {460, 70}, 42);
    Button& rate =
        S::IconButton(card.gameObject(), "RateButton", T.rate, "star", {-120, -30}, {210, 90}, S::Accent);
    Button& share = S::IconButton(card.gameObject(), "ShareButton", T.share, "share", {120, -30}, {210, 90},
                                  S::Secondary);
    rate.onClick += [&r] { r.RateClick(); };
    share.onClick += [&r] { r.ShareClick(); };
    Button& close = CloseButton(card, size);
    close.onClick += [&r] { r.RateClose(); };
    r.RateObj = &rate.gameObject();
    r.ShareObj = &share.gameObject();
    panel.SetActive(false);
    return panel;
}

GameObject& FirstBonusPopup(GameObject& parent) {
    const Vector2 size{560, 500};
    Image& card = S::PopupCard(parent, "FirstBonus", size);
    GameObject& panel = PanelOf(card);
    auto& f = panel.AddComponent<FirstBonus>();
    Text& title = S::Title(card.gameObject(), "Title", T.firstTitle, {0, 190}, {500, 70}, 48);
    // Stays null when the gift icon is missing; the popup then works without the picture, and the
    // list of animated objects has five entries instead of six.
    Image* gift = nullptr;
    if (auto g = S::Icon("gift"))
        gift = &UI::CreateImage(card.gameObject(), "Gift", S::Accent, {0, 75}, {120, 120}, g);
    Image& pill =
        UI::CreateImage(card.gameObject(), "Amount", S::Ink, {0, -35}, {260, 70}, UI::RoundedSprite());
    pill.type = Image::Type::Sliced;
    if (auto coin = S::Icon("coin"))
        UI::CreateImage(pill.gameObject(), "Coin", S::Reward, {-90, 0}, {48, 48}, coin);
    S::Title(pill.gameObject(), "Text", T.firstCash, {20, 0}, {160, 60}, 40, S::Reward);
    Text& body = S::Body(card.gameObject(), "Body", T.firstBody, {0, -110}, {500, 64}, 22);
    Button& claim =
        S::IconButton(card.gameObject(), "ClaimButton", T.claim, "coin", {0, -195}, {260, 84}, S::Accent);
    claim.onClick += [&f] { f.OnCliaimClick(); };
    f.anims = {&card.gameObject(), &title.gameObject(), &pill.gameObject(), &body.gameObject(),
               &claim.gameObject()};
    // Index 2 puts the gift after the card and the title, so the list keeps the top-to-bottom
    // order of the layout. Adding an entry ahead of the pill means adjusting this offset.
    if (gift) f.anims.insert(f.anims.begin() + 2, &gift->gameObject());
    panel.SetActive(false);
    return panel;
}

namespace {
// The label of a language board button: always the name its language calls itself, whatever the chosen
// language (a name, not a text to translate).
class LanguageNameLabel : public Localization::Observer {
public:
    // Position of the language in TextReader::allLanguages. The board sets it right after adding
    // the component; until then it stands for the first language.
    int index = 0;
    // The new language's name is ignored on purpose: the text is read from this button's own
    // language entry, so each change writes the same name back. An index outside the table leaves
    // the label untouched, and an entry without the key falls back to its plain name field.
    void OnLanguageChanged(const std::string&) override {
        const auto& languages = Localization::TextReader::allLanguages;
        if (index < 0 || index >= static_cast<int>(languages.size())) return;
        std::string name = languages[static_cast<size_t>(index)].ValueOfKey(T.languageName);
        if (auto* text = GetComponent<Text>())
            text->text = name.empty() ? languages[static_cast<size_t>(index)].name : name;
    }
};

// A rounded tile for the language board's buttons: filled, with a ring of a darker shade.
std::shared_ptr<Sprite> Tile(Color fill, Color ring) {
    // Drawn from distances rather than loaded from an image. radius includes the ring, so the fill
    // reaches out to 10 from the inner square and the ring takes the last 4.
    constexpr int size = 64;
    constexpr float radius = 14, ringWidth = 4;
    auto tex = std::make_shared<Texture>(size, size, Color(1, 1, 1, 0));
    tex->mipmaps = false;
    tex->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Clamping the pixel centre to the range 14 to 50 gives the nearest point of the inner
            // square, and d is the distance to it. Along a side that is a straight distance; near
            // a corner it is measured diagonally, which rounds the corner.
            const float cx = std::clamp(px, radius, size - radius),
                        cy = std::clamp(py, radius, size - radius);
            const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            const float edge = std::min({px, py, size - px, size - py});
            // On the middle of the left side, pixel x = 3 has its centre at 3.5, so d = 10.5 and
            // it belongs to the ring; x = 4 gives d = 9.5 and is filled. The ring is therefore 4
            // pixels wide.
            const bool onRing = d > radius - ringWidth || (edge < ringWidth && d <= 0);
            Color c = onRing ? ring : fill;
            // Fades the outline over one pixel for a smooth edge: alpha is 1 at d = 13.5, 0.5 at
            // 14 and 0 at 14.5. The very corner pixel has d of about 19.1 and is fully
            // transparent.
            c.a = Mathf::Clamp01(radius - d + 0.5f);
            tex->SetPixel(x, y, c);
        }
    tex->Apply();
    auto sprite = Sprite::FromTexture(tex);
    // The slice border must be at least the radius of 14, or the rounded corners would be
    // stretched with the button. At 16, a 32-pixel middle is left to stretch.
    sprite->border = {16, 16, 16, 16};
    return sprite;
}
}  // namespace

// Lays out one button per loaded language, three to a row, and sizes the card to fit. The layout
// is worked out once, so languages added to the table afterwards get no button.
GameObject& LanguageBoard(GameObject& parent) {
    // Must come before the table is read: the number of languages decides the rows, the card size
    // and the buttons.
    Localization::TextReader::EnsureLoaded();
    const auto& languages = Localization::TextReader::allLanguages;
    const int count = static_cast<int>(languages.size());
    constexpr int columns = 3;
    // Rounds up, so 10 languages give (10 + 2) / 3 = 4 rows. The minimum of 1 keeps a sensible
    // card height when the table is empty.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const Vector2 tile{270, 64};
    const float rowStep = 76;
    // The literal 3 here and in the board's width, and the -1 in the column offset below, all
    // assume three columns; changing columns alone would misplace the buttons. Four rows give a
    // card of 930 by 474.
    const Vector2 size{3 * tile.x + 120, rowStep * static_cast<float>(rows) + 170};
    Image& card = S::PopupCard(parent, "LanguageSelection", size);
    GameObject& panel = PanelOf(card);
    auto& selection = panel.AddComponent<LanguageSelection>();
    selection.normaltx = Tile(Color::white(), Color::FromRGBA8(200, 204, 216));
    selection.hilighttx = Tile(S::Reward, Color::FromRGBA8(214, 140, 20));
    S::Title(card.gameObject(), "Title", T.language, {0, size.y / 2 - 55}, {size.x - 160, 64}, 44);
    RectTransform& board = UI::CreateRect(card.gameObject(), "Board", {0, -25},
                                          {3 * tile.x, rowStep * static_cast<float>(rows)});
    selection.Board = &board.gameObject();
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        // Centres the grid on the board. The columns fall at x = -280, 0 and 280; with four rows,
        // row 0 is at 1.5 * 76 = 114 and row 3 at -114, so the list reads from top to bottom.
        const Vector2 at{(static_cast<float>(column) - 1) * (tile.x + 10),
                         (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * rowStep};
        // Each button names its language as that language writes it (a name: it does not follow the
        // chosen language).
        std::string name = languages[static_cast<size_t>(i)].ValueOfKey(T.languageName);
        if (name.empty()) name = languages[static_cast<size_t>(i)].name;
        Button& b = UI::CreateButton(board.gameObject(), "Language" + std::to_string(i), name, at,
                                     {tile.x - 10, tile.y}, Color::white());
        Text& label = *b.GetComponentInChildren<Text>(true);
        label.color = S::Ink;
        label.fontStyle = FontStyle::Bold;
        // A long name shrinks to fit its tile, down to size 14. Capping the maximum at the label's
        // current size stops short names from growing.
        label.resizeTextForBestFit = true;
        label.resizeTextMaxSize = label.fontSize;
        label.resizeTextMinSize = 14;
        label.gameObject().AddComponent<LanguageNameLabel>().index = i;
        // Every button starts with the normal tile, so the current language is not marked at this
        // point. The selection component holds both tiles and has the board for reaching the
        // buttons.
        b.GetComponent<Image>()->sprite = selection.normaltx;
        b.GetComponent<Image>()->type = Image::Type::Sliced;
        // The callback captures i by value, so each button keeps its own index. That index refers
        // to allLanguages, so the buttons must be created in table order.
        Ref<LanguageSelection> self(selection);
        b.onClick += [self, i] {
            if (auto* s = self.get()) s->OnLanguageSelect(i);
        };
    }
    Button& close = CloseButton(card, size);
    Ref<LanguageSelection> self(selection);
    close.onClick += [self] {
        if (auto* s = self.get()) s->OnCloseClick();
    };
    panel.SetActive(false);
    return panel;
}

// The label is the language-name key itself, so once localized the button shows the name of the
// current language in that language. A click only opens the board; closing it is left to the
// board.
Button& LanguageButton(GameObject& parent, GameObject& board, Vector2 position, Vector2 size) {
    Button& b = S::IconButton(parent, "LanguageButton", T.languageName, "", position, size, S::Secondary);
    // The button and the board can sit in different parts of the scene and be destroyed
    // separately, so the board is held through a checked Ref and a click after it is gone does
    // nothing.
    Ref<GameObject> target(&board);
    b.onClick += [target] {
        if (auto* g = target.get()) g->SetActive(true);
    };
    return b;
}

// Asks for a rating with five clickable stars. Only the Later button is on at first; the handler
// gets all three buttons and the list of stars, so it can switch between them.
GameObject& StarPrompt(GameObject& parent) {
    const Vector2 size{620, 440};
    Image& card = S::PopupCard(parent, "RatePopUp", size);
    GameObject& panel = PanelOf(card);
    // The prompt's handler wakes with the panel's first activation.
    auto& p = panel.AddComponent<RatePopUp_Vorlint>();
    S::Title(card.gameObject(), "Title", T.starTitle, {0, 160}, {560, 70}, 44);
    S::Body(card.gameObject(), "Body", T.starBody, {0, 100}, {560, 50}, 26);
    RectTransform& row = UI::CreateRect(card.gameObject(), "Stars", {0, 10}, {520, 100});
    // Each star is named by its bare index, "0" to "4", and added to p.Stars in the same order, so
    // name and list position agree; keep both in step when changing the row. Unlike the decorative
    // stars of the rate panel, these are created even without an icon, since they carry the
    // buttons.
    for (int i = 0; i < 5; ++i) {
        auto sprite = S::Icon("star");
        Image& empty = UI::CreateImage(row.gameObject(), std::to_string(i), Color::FromRGBA8(200, 200, 210),
                                       {-200.0f + 100.0f * i, 0}, {88, 88}, sprite);
        // The filled star lies exactly over the empty one. With raycastTarget off, clicks pass
        // through it to the parent, which holds the button.
        UI::CreateImage(empty.gameObject(), "Filled", S::Reward, {}, {88, 88}, sprite).raycastTarget = false;
        auto& b = empty.gameObject().AddComponent<Button>();
        // This button is added by hand to an existing image, so its target graphic has to be set
        // explicitly.
        b.targetGraphic.reset(&empty);
        empty.gameObject().AddComponent<OnClickRate>();
        p.Stars.push_back(&empty.gameObject());
    }
    // Passed to each handler call so that it acts on the whole popup, not only on the button that
    // was clicked.
    GameObject* prompt = &panel;
    Button& rate =
        S::IconButton(card.gameObject(), "RateButton", T.rateButton, "star", {0, -110}, {260, 86}, S::Accent);
    rate.onClick += [&p, prompt] { p.RateButtonClicked(*prompt); };
    Button& thanks =
        S::IconButton(card.gameObject(), "ThankYouButton", T.thankYou, "", {0, -110}, {260, 86}, S::Good);
    thanks.onClick += [&p, prompt] { p.ThankYouButtonClicked(*prompt); };
    // Rate and Thank You share one spot, so they must not be active together; both start hidden.
    rate.gameObject().SetActive(false);
    thanks.gameObject().SetActive(false);
    Button& later =
        S::IconButton(card.gameObject(), "LaterButton", T.later, "", {0, -185}, {200, 60}, S::Secondary);
    later.onClick += [&p, prompt] { p.CloseButton(*prompt); };
    p.RateButton = &rate.gameObject();
    p.ThankYouButton = &thanks.gameObject();
    p.LaterButton = &later.gameObject();
    panel.SetActive(false);
    return panel;
}

}  // namespace qv::MenuScreens
