/*
 * Builds the whole riding interface in one pass, on one canvas of its own plus a slider that is
 * brought in ready-made. Each large panel gets a handler component, and its buttons call that
 * handler's methods. The pieces of a result panel that appear one by one are gathered in the
 * handler's anims list in the order they are built, so build order matters. The panels are hidden
 * once wired, and their objects are then stored in the UIHandler, which is returned. A small
 * component keeps the canvases and the promotion icon fitted to the screen's shape every frame.
 */
#include "content/LevelInterface.h"

#include <string>
#include <vector>

#include "content/PromotionPrefabs.h"
#include "localization/Localize.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "plugin/promotion/SliderMenuAdHandler.h"
#include "ride/CongratsPopUp.h"
#include "ride/LevelCompleteHandler.h"
#include "ride/PauseHandler.h"
#include "ride/StarsScr.h"
#include "ride/UIHandler.h"
#include "ride/tryAgainHandler.h"

namespace qv {
namespace {

// One accent for the main action, one for rewards, grey for the rest.
const Color kAccent = Color::FromRGBA8(64, 196, 92);
const Color kReward = Color::FromRGBA8(255, 196, 48);
const Color kGrey = Color::FromRGBA8(214, 218, 226);
const Color kInk = Color::FromRGBA8(34, 40, 64);
const Color kCard = Color::FromRGBA8(250, 248, 242);
// Partly transparent, so the ride stays visible behind an open panel.
const Color kDim(0.05f, 0.07f, 0.15f, 0.62f);

// The text box grows with the font: size 64 gives a box 88 high, size 52 one of 76. The width
// stays 760.
Text& Title(GameObject& parent, const std::string& name, const std::string& text, Vector2 pos, int size = 64,
            Color color = kInk) {
    Text& t =
        UI::CreateText(parent, name, text, size, color, TextAnchor::MiddleCenter, pos, {760, size + 24.0f});
    t.fontStyle = FontStyle::Bold;
    Localization::Localize(t);
    return t;
}

// A rounded, thick-bordered button with a drop shadow and a bold label.
Button& Btn(GameObject& parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
            Color color, int fontSize = 30, Vector2 anchor = {0.5f, 0.5f}) {
    // The shadow is made before the button so that it lies behind it, shifted 4 to the right and 6
    // down. It is a sibling of the button, not a child.
    Image& shadow = UI::CreateImage(parent, name + "Shadow", Color(0, 0, 0, 0.25f), pos + Vector2{4, -6},
                                    size, UI::RoundedSprite());
    // Shadow and button must get the same anchor or they drift apart. With anchor {0, 1} the pause
    // button sits at {70, -70} and its shadow at {74, -76}, both measured from the top left
    // corner.
    RectTransform::Of(shadow.gameObject()).SetAnchors(anchor, anchor);
    Button& b = UI::CreateButton(parent, name, label, pos, size, color);
    RectTransform::Of(b.gameObject()).SetAnchors(anchor, anchor);
    if (Image* img = b.GetComponent<Image>()) img->sprite = UI::RoundedSprite();
    // The label is looked up by its child name "Text"; without it the button keeps its default
    // look and is not localized.
    if (Transform* t = b.transform().Find("Text"))
        if (Text* text = t->gameObject().GetComponent<Text>()) {
            text->fontSize = fontSize;
            text->fontStyle = FontStyle::Bold;
            text->color = kInk;
            Localization::Localize(*text);
        }
    return b;
}

// Returns the card and not its shadow, so contents are added to the card. The shadow comes first
// to lie beneath it.
Image& Card(GameObject& panel, Vector2 size) {
    UI::CreateImage(panel, "CardShadow", Color(0, 0, 0, 0.3f), {6, -10}, size, UI::RoundedSprite());
    return UI::CreateImage(panel, "Card", kCard, {0, 0}, size, UI::RoundedSprite());
}

// A value row: a caption and a bold number in the reward colour.
Text& ValueRow(GameObject& card, const std::string& name, const std::string& caption, Vector2 pos,
               std::vector<Ref<GameObject>>& anims) {
    // The three parts are spaced so they do not overlap: the caption spans -320 to 20, the coin 30
    // to 70 and the value 90 to 320.
    RectTransform& row = UI::CreateRect(card, name, pos, {600, 60});
    Localization::Localize(UI::CreateText(row.gameObject(), "Caption", caption, 32, kInk,
                                          TextAnchor::MiddleRight, {-150, 0}, {340, 56}));
    UI::CreateImage(row.gameObject(), "Coin", kReward, {50, 0}, {40, 40}, UI::CircleSprite());
    // Only the caption is localized. The value is a number that starts at "0", and its Text is
    // returned so the caller can hand it to a handler.
    Text& value = UI::CreateText(row.gameObject(), "Value", "0", 40, Color::FromRGBA8(214, 130, 20),
                                 TextAnchor::MiddleLeft, {205, 0}, {230, 56});
    value.fontStyle = FontStyle::Bold;
    // The row goes in as one object, so caption, coin and value appear together. Its place in the
    // list is set by when this helper is called.
    anims.emplace_back(&row.gameObject());
    return value;
}

// The result panels' common lower row: share, like and more games as small grey buttons.
struct SmallRow {
    Button *share, *like, *more;
};
// Lays out three buttons 200 wide at a step of 230, which leaves gaps of 30. The row counts as one
// entry in anims, and the caller attaches the clicks through the returned pointers, since each
// result panel has its own handler.
SmallRow SmallButtons(GameObject& card, float y, std::vector<Ref<GameObject>>& anims) {
    RectTransform& row = UI::CreateRect(card, "SmallButtons", {0, y}, {700, 70});
    SmallRow r{};
    r.share = &Btn(row.gameObject(), "ShareButton", "Share", {-230, 0}, {200, 64}, kGrey, 26);
    r.like = &Btn(row.gameObject(), "LikeButton", "Like", {0, 0}, {200, 64}, kGrey, 26);
    r.more = &Btn(row.gameObject(), "MoreGamesButton", "More Games", {230, 0}, {200, 64}, kGrey, 26);
    anims.emplace_back(&row.gameObject());
    return r;
}

// Offers the more-games icon once a result panel has switched the slider on: the icon shows a promoted
// game at random and opens the slider, as on the menu.
class OfferMoreGamesIcon : public Component {
public:
    // Stays empty when the slider has no such handler; OnEnable then does nothing.
    Ref<SliderMenuAdHandler> handler;
    void OnEnable() override {
        // Runs when this component becomes enabled, and needs the handler to be active and enabled
        // by then. Whoever wakes the slider must therefore enable the handler first, or no icon is
        // offered.
        if (auto* h = handler.get(); h && h->isActiveAndEnabled()) h->ShowMenuAdIcon();
    }
};

// On a portrait screen the canvases match the screen's width to a layout just wider than the result cards
// (960), so the cards fit across it with their texts as large as they can be; on a landscape one they keep
// the 1280 x 720 layout, blending width and height as every screen does.
class FitToPortrait : public Component {
public:
    std::vector<Ref<Canvas>> canvases;
    Ref<GameObject> moreGamesIcon;  // beside the card's right edge, or above the card's corner in portrait
    // Applies the fit through the same code as the per-frame update, so the two cannot differ.
    void Start() override { Update(); }
    // Checked every frame, so turning the device during a ride refits the layout without any
    // event.
    void Update() override {
        // A square screen counts as landscape, since the comparison is strict.
        const bool portrait = Screen::width < Screen::height;
        for (auto& c : canvases)
            if (Canvas* canvas = c.get()) {
                // With 0 the scale depends on the width alone. A screen 1080 wide gives 1080 /
                // 1000 = 1.08, so a 960 card takes about 1037 pixels and fits. The two values must
                // change together, since the reference width counts only as far as the match lets
                // it.
                canvas->matchWidthOrHeight = portrait ? 0.0f : 0.5f;
                canvas->referenceResolution = portrait ? Vector2{1000, 720} : Vector2{1280, 720};
            }
        // The icon is optional: the Ref is empty if no slider handler was found, and the canvases
        // are still fitted.
        if (GameObject* icon = moreGamesIcon.get()) {
            RectTransform& rect = RectTransform::Of(*icon);
            const Vector2 anchor = portrait ? Vector2{1, 1} : Vector2{1, 0.5f};
            rect.SetAnchors(anchor, anchor);
            // In a layout 1280 wide, a 960 card leaves 160 at each side. An icon 116 wide centred
            // 78 from the edge covers 20 to 136 of that, so it clears the card.
            rect.anchoredPosition = portrait ? Vector2{-90, -260} : Vector2{-78, 30};
        }
    }
};

}  // namespace

// Call it once per scene, since each call adds another canvas and another set of panels. The
// returned component belongs to the scene's object tree, not to the caller.
UIHandler& BuildLevelInterface(Scene& scene) {
    // The panels' texts follow the player's language.
    Localization::EnsureLanguageObjects(scene);
    Canvas& canvas = UI::CreateCanvas(scene, "LevelCanvas", 10);
    GameObject& root = canvas.gameObject();
    // Added before the panels exist so the pause button can call it. Its panel fields are filled
    // further down, so nothing may open a panel through it until the build is done.
    auto& ui = root.AddComponent<UIHandler>();

    // ---- Pause button and panel ----
    Button& pauseButton = Btn(root, "PauseButton", "II", {70, -70}, {96, 96}, kGrey, 40, {0, 1});
    // Capturing a local reference by reference binds to the component itself, not to the local
    // name, so this and the similar callbacks stay valid after the function returns, for as long
    // as the component lives.
    pauseButton.onClick += [&ui] { ui.CallPauseBG(); };

    Image& pausePanel = UI::CreatePanel(root, "PauseBg", kDim);
    // The handler sits on the panel it serves, so hiding the panel also deactivates the handler.
    auto& pause = pausePanel.gameObject().AddComponent<PauseHandler>();
    Image& pauseCard = Card(pausePanel.gameObject(), {620, 580});
    Title(pauseCard.gameObject(), "Title", "Paused", {0, 220});
    Btn(pauseCard.gameObject(), "ResumeButton", "Resume", {0, 100}, {380, 88}, kAccent, 36).onClick +=
        [&pause] { pause.OnResumeClick(); };
    Btn(pauseCard.gameObject(), "RetryButton", "Retry", {0, -10}, {380, 80}, kGrey).onClick +=
        [&pause] { pause.OnRetryClick(); };
    Btn(pauseCard.gameObject(), "HomeButton", "Home", {0, -110}, {380, 80}, kGrey).onClick +=
        [&pause] { pause.OnHomeClick(); };
    Btn(pauseCard.gameObject(), "MoreGamesButton", "More Games", {0, -210}, {380, 80}, kGrey).onClick +=
        [&pause] { pause.MoreGames(); };
    pausePanel.gameObject().SetActive(false);

    // ---- Level complete ----
    Image& lcPanel = UI::CreatePanel(root, "LevelComplete", kDim);
    auto& lc = lcPanel.gameObject().AddComponent<LevelCompleteHandler>();
    Image& lcCard = Card(lcPanel.gameObject(), {960, 660});
    GameObject& lcc = lcCard.gameObject();
    // The entries go in as title, stars, reward, total, main buttons and small buttons. Moving one
    // of these blocks changes the list's order. The Next button is left out on purpose, as it has
    // a field of its own.
    lc.anims.emplace_back(&Title(lcc, "Title", "Level Complete!", {0, 265}, 60).gameObject());
    RectTransform& stars = UI::CreateRect(lcc, "Stars", {0, 160}, {520, 130});
    // Lets the loop fill three separately named fields, from left to right.
    Ref<GameObject>* slots[] = {&lc.RewardStar1, &lc.RewardStar2, &lc.RewardStart3};
    for (int i = 0; i < 3; ++i) {
        // The stars stand at x = -170, 0 and 170; the middle one is 14 higher and larger, 130
        // against 108.
        Vector2 pos{-170.0f + 170.0f * i, i == 1 ? 14.0f : 0.0f};
        int size = i == 1 ? 130 : 108;
        // Two texts share each place: this grey one stays visible as the empty slot, and the
        // coloured one made after it covers it when switched on. Position and size must match for
        // that.
        UI::CreateText(stars.gameObject(), "StarSlot" + std::to_string(i + 1), "\xE2\x98\x85", size,
                       Color::FromRGBA8(200, 200, 210), TextAnchor::MiddleCenter, pos, {160, 150});
        Text& star = UI::CreateText(stars.gameObject(), "Star" + std::to_string(i + 1), "\xE2\x98\x85", size,
                                    kReward, TextAnchor::MiddleCenter, pos, {160, 150});
        star.gameObject().AddComponent<StarsScr>();
        star.gameObject().SetActive(false);
        *slots[i] = &star.gameObject();
    }
    // The list holds the stars' common parent, so the grey slots appear as a group, while single
    // stars are switched on through the handler's three star fields.
    lc.anims.emplace_back(&stars.gameObject());
    lc.RewardCashText = &ValueRow(lcc, "Reward", "Reward", {0, 60}, lc.anims);
    lc.TotalCash = &ValueRow(lcc, "Total", "Total cash", {0, -5}, lc.anims);
    RectTransform& lcButtons = UI::CreateRect(lcc, "Buttons", {0, -110}, {900, 100});
    Button& lcDouble =
        Btn(lcButtons.gameObject(), "DoubleRewardButton", "2x Reward", {-300, 0}, {260, 88}, kReward);
    Button& lcFree =
        Btn(lcButtons.gameObject(), "FreeCashButton", "Free Cash +500", {0, 0}, {260, 88}, kReward, 26);
    Button& lcHome = Btn(lcButtons.gameObject(), "HomeButton", "Home", {300, 0}, {260, 88}, kGrey);
    lc.anims.emplace_back(&lcButtons.gameObject());
    SmallRow lcSmall = SmallButtons(lcc, -200, lc.anims);
    Button& lcNext = Btn(lcc, "NextButton", "Next", {350, -280}, {220, 84}, kAccent, 38);
    // Next starts both inactive and scaled to zero. Activating it is not enough to make it
    // visible; its scale has to be raised as well.
    lcNext.gameObject().SetActive(false);
    lcNext.transform().SetLocalScale(Vector3::zero());
    // These fields take the buttons' objects, not the Button components, so the handler can show
    // or hide them whole.
    lc.DoubleRewardButton = &lcDouble.gameObject();
    lc.PlayButton = &lcNext.gameObject();
    lcDouble.onClick += [&lc] { lc.OnDoubleRewardClick(); };
    lcFree.onClick += [&lc] { lc.OnFreeCashClick(); };
    lcHome.onClick += [&lc] { lc.OnHomeClick(); };
    lcNext.onClick += [&lc] { lc.OnNextClick(); };
    lcSmall.share->onClick += [&lc] { lc.FShare(); };
    lcSmall.like->onClick += [&lc] { lc.FLike(); };
    lcSmall.more->onClick += [&lc] { lc.OnMoreGamesClick(); };

    // The congratulations panel over it, on the first completion ever.
    Image& congrats = UI::CreatePanel(lcPanel.gameObject(), "CongratsBG", kDim);
    // This panel is a child of the level-complete panel, so it can be seen only while that one is
    // active, and it is made after the card so that it covers it.
    auto& cp = congrats.gameObject().AddComponent<CongratsPopUp>();
    Image& cCard = Card(congrats.gameObject(), {760, 460});
    cp.anims.emplace_back(&Title(cCard.gameObject(), "Title", "Congratulations!", {0, 150}, 60).gameObject());
    Text& cText = UI::CreateText(cCard.gameObject(), "Message",
                                 "Your first stunt is done! Pick another ride and throw yourself again.", 32,
                                 kInk, TextAnchor::MiddleCenter, {0, 30}, {660, 130});
    Localization::Localize(cText);
    cp.anims.emplace_back(&cText.gameObject());
    Button& letsGo = Btn(cCard.gameObject(), "LetsGoButton", "Let's Go", {0, -130}, {320, 96}, kAccent, 38);
    cp.anims.emplace_back(&letsGo.gameObject());
    letsGo.onClick += [&cp] { cp.OnLetsGoClick(); };
    // Hidden on its own as well as through its parent, so opening the level-complete panel does
    // not open this one.
    congrats.gameObject().SetActive(false);
    lc.CongratsBG = &congrats.gameObject();
    lcPanel.gameObject().SetActive(false);

    // ---- Try again ----
    Image& taPanel = UI::CreatePanel(root, "TryAgain", kDim);
    auto& ta = taPanel.gameObject().AddComponent<tryAgainHandler>();
    Image& taCard = Card(taPanel.gameObject(), {960, 620});
    GameObject& tac = taCard.gameObject();
    // The try-again panel follows the level-complete one, with a message in place of the stars.
    // Its anims order is title, message, reward, total, main buttons and small buttons.
    ta.anims.emplace_back(&Title(tac, "Title", "Try Again!", {0, 240}, 60).gameObject());
    Text& taText = UI::CreateText(tac, "Message", "Safe under the parachute, but no stunt!", 30, kInk,
                                  TextAnchor::MiddleCenter, {0, 150}, {820, 60});
    Localization::Localize(taText);
    ta.anims.emplace_back(&taText.gameObject());
    Text& taReward = ValueRow(tac, "Reward", "Reward", {0, 75}, ta.anims);
    // The amount is written once here and this Text is not stored in the handler, unlike the
    // level-complete reward. If the sum paid out changes, this string has to change with it.
    taReward.text = "100";
    ta.TotalCash = &ValueRow(tac, "Total", "Total cash", {0, 10}, ta.anims);
    RectTransform& taButtons = UI::CreateRect(tac, "Buttons", {0, -95}, {900, 100});
    Button& taDouble =
        Btn(taButtons.gameObject(), "DoubleRewardButton", "2x Reward", {-300, 0}, {260, 88}, kReward);
    Button& taFree =
        Btn(taButtons.gameObject(), "FreeCashButton", "Free Cash +500", {0, 0}, {260, 88}, kReward, 26);
    Button& taHome = Btn(taButtons.gameObject(), "HomeButton", "Home", {300, 0}, {260, 88}, kGrey);
    ta.anims.emplace_back(&taButtons.gameObject());
    SmallRow taSmall = SmallButtons(tac, -185, ta.anims);
    // Placed for this card's height: the button's lower edge is at -263 - 42 = -305, just inside
    // the card's -310. The level-complete card is 40 taller, hence its -280.
    Button& taNext = Btn(tac, "NextButton", "Next", {350, -263}, {220, 84}, kAccent, 38);
    taNext.gameObject().SetActive(false);
    // As on the level-complete panel, showing Next takes both activation and a scale above zero.
    taNext.transform().SetLocalScale(Vector3::zero());
    ta.DoubleRewardButton = &taDouble.gameObject();
    ta.PlayButton = &taNext.gameObject();
    taDouble.onClick += [&ta] { ta.OnDoubleRewardClick(); };
    taFree.onClick += [&ta] { ta.OnFreeCashClick(); };
    taHome.onClick += [&ta] { ta.OnHomeClick(); };
    taNext.onClick += [&ta] { ta.OnTryAgainNext(); };
    taSmall.share->onClick += [&ta] { ta.FShare(); };
    taSmall.like->onClick += [&ta] { ta.FLike(); };
    taSmall.more->onClick += [&ta] { ta.OnMoreGamesClick(); };
    taPanel.gameObject().SetActive(false);

    // ---- Rate and share popups ----
    auto popup = [&root](const std::string& name, const std::string& title, const std::string& message) {
        // Each call builds a separate hidden panel with a title, a message and a "Later" button.
        // The title and message are localized from the English texts passed in.
        Image& p = UI::CreatePanel(root, name, kDim);
        Image& c = Card(p.gameObject(), {700, 400});
        Title(c.gameObject(), "Title", title, {0, 120}, 52);
        Localization::Localize(UI::CreateText(c.gameObject(), "Message", message, 30, kInk,
                                              TextAnchor::MiddleCenter, {0, 20}, {600, 100}));
        // The pointer is copied into the callback, because the local reference ends with this
        // call. The button is a descendant of the panel it closes, so the panel exists whenever it
        // can be clicked.
        GameObject* self = &p.gameObject();
        Btn(c.gameObject(), "CloseButton", "Later", {0, -120}, {260, 80}, kGrey).onClick +=
            [self] { self->SetActive(false); };
        p.gameObject().SetActive(false);
        return Ref<GameObject>(&p.gameObject());
    };
    ui.RateBg = popup("RateBg", "Enjoying the ride?", "Rate us and tell your friends!");
    ui.ShareBg = popup("ShareBg", "Share the stunt", "Show your friends how far you flew!");

    // The menu's more-games button, hidden while the ride runs.
    GameObject& moreGames = UI::CreateRect(root, "MoreGames_NewSetup", {0, 0}, {10, 10}).gameObject();
    // The menu's more-games icon and slider of the maker's other games, asleep until a result panel wakes
    // it; then the icon offers a promoted game over the panel (when a saved set may be shown).
    GameObject& slider = MoreGamesPrefab(scene);
    // May be null, so the uses below are guarded; the rest of the interface is built either way.
    auto* sliderHandler = slider.GetComponent<SliderMenuAdHandler>();
    auto& offer = slider.AddComponent<OfferMoreGamesIcon>();
    offer.handler = sliderHandler;
    if (sliderHandler) {
        // The slider is held back twice: its handler and the offer component are disabled here,
        // and the whole object is deactivated below. Activating the object alone therefore runs
        // neither of them.
        sliderHandler->SetEnabled(false);
        // A smaller icon, clear of the result card (placed by FitToPortrait).
        if (GameObject* icon = sliderHandler->SliderMenuAdIcon.get()) {
            RectTransform::Of(*icon).sizeDelta = {116, 116};
            if (Transform* label = icon->transform().Find("Label")) {
                RectTransform& l = RectTransform::Of(label->gameObject());
                // The caption is 34 high and centred at -80, so its top is at -63, 5 below the
                // icon's lower edge at -58.
                l.anchoredPosition = {0, -80};
                l.sizeDelta = {150, 34};
                if (Text* text = label->gameObject().GetComponent<Text>()) text->fontSize = 22;
            }
        }
    }
    offer.SetEnabled(false);
    // Sits on the level's root and not on the slider, so it keeps running while the slider is
    // inactive and the icon is already in place when it wakes.
    auto& fit = root.AddComponent<FitToPortrait>();
    fit.canvases = {&canvas};
    // The slider has a canvas of its own. It must be scaled like the level's canvas, or the icon's
    // offsets would not line up with the result cards.
    if (auto* sliderCanvas = slider.GetComponent<Canvas>()) fit.canvases.emplace_back(sliderCanvas);
    if (sliderHandler) fit.moreGamesIcon = sliderHandler->SliderMenuAdIcon;
    slider.SetActive(false);

    // From here on the UIHandler can reach the panels; a new panel it should open needs a field
    // set here too.
    ui.PauseBg = &pausePanel.gameObject();
    ui.LevelComplete = &lcPanel.gameObject();
    ui.TryAgain = &taPanel.gameObject();
    ui.MoreGames_NewSetup = &moreGames;
    ui.sliderMenuAd_Script = &slider;
    return ui;
}

}  // namespace qv
