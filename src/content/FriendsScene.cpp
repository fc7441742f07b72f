// The Facebook friends screen (scene "FacebookFriends"): a sign-in button until the player is signed in
// with Facebook, then the friends list with a tick box, send and receive buttons per row, select-all and
// ask-selected; back to the menu.
#include "content/MenuScreens.h"
#include "content/ScreenStyle.h"
#include "localization/Localize.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"
#include "plugin/social/FacebookFriendsHandler.h"
#include "plugin/social/FacebookRequestFriendsHandler.h"
#include "plugin/social/UserItem.h"

namespace {
using namespace qv;
namespace S = qv::ScreenStyle;

// Each string is put into a widget first and localized there, so its English wording is what
// Localize is given to work from.
struct FriendsTexts {
    const char* title = "Friends";
    const char* login = "Sign in with Facebook";
    const char* hint = "Sign in to see your friends and their requests.";
    const char* selectAll = "Select All";
    const char* askSelected = "Ask Selected";
    const char* send = "Send";
    const char* receive = "Receive";
    const char* back = "Back";
} const T;

const Color kFacebook = Color::FromRGBA8(24, 119, 242);
// Used twice: as the list's step from row to row, and less 10 as the height of a row. A row is
// thus 86 high with a gap of 10 below it.
constexpr float kRowHeight = 96.0f;

// Restyles the label a button already has. A button without a Text beneath it is left as it is,
// untranslated too.
void Label(Button& b, Color color, int size) {
    if (auto* label = b.GetComponentInChildren<Text>(true)) {
        label->color = color;
        label->fontSize = size;
        label->fontStyle = FontStyle::Bold;
        Localization::Localize(*label);
    }
}

// One row of the list: picture, name, tick box, send and receive.
UserItem& FriendRow(GameObject& content) {
    Image& row =
        UI::CreateImage(content, "Friend", S::Card, {0, 0}, {860, kRowHeight - 10}, UI::RoundedSprite());
    row.type = Image::Type::Sliced;
    // Anchored to the top centre, so a row's position counts from the content's top edge and does
    // not shift when the content grows taller.
    RectTransform::Of(row.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    auto& item = row.gameObject().AddComponent<UserItem>();
    Image& picture = UI::CreateImage(row.gameObject(), "ProfilePicture", Color(0.8f, 0.82f, 0.86f), {-370, 0},
                                     {70, 70}, UI::CircleSprite());
    // Left empty and not localized, because a friend's name is data and not one of the screen's
    // texts.
    Text& name =
        S::Body(row.gameObject(), "Name", "", {-140, 0}, {360, 50}, 30, S::Ink, TextAnchor::MiddleLeft);
    name.fontStyle = FontStyle::Bold;
    Toggle& box = UI::CreateToggle(row.gameObject(), "CheckBox", "", false, {80, 0}, {52, 52});
    Button& send = UI::CreateButton(row.gameObject(), "SendButton", T.send, {220, 0}, {130, 56}, S::Good);
    Label(send, Color::white(), 24);
    // This button and the receive button start disabled; the row can be seen before there is
    // anything to send or receive.
    send.interactable = false;
    Button& receive =
        UI::CreateButton(row.gameObject(), "ReceiveButton", T.receive, {360, 0}, {130, 56}, S::Accent);
    Label(receive, Color::white(), 24);
    receive.interactable = false;
    item.Name = &name;
    item.ProfilePicture = &picture;
    // The tick box goes in through a setter, unlike the other widgets, which are plain fields;
    // keep using it when the row changes.
    item.SetCheckBox(box);
    item.SendButton = &send;
    item.ReceiveButton = &receive;
    // The lambda holds a raw pointer to the item, so it must not run after the item is destroyed.
    // The item and the button sit on the same row.
    send.onClick.Add(item, [i = &item] { i->Send(); });
    receive.onClick.Add(item, [i = &item] { i->Receive(); });
    // Rows are made later through ItemPrefab, so the ShrinkToFit call at the end of
    // BuildFriendsScene does not reach them and each row needs its own.
    Localization::ShrinkToFit(row.gameObject());
    return item;
}

void BuildFriendsScene(Scene& scene) {
    GameObject& root = MenuScreens::BackdropScreen(scene);
    // Two components share the root: this one takes the sign-in and ask-selected clicks, while the
    // next one fills the scroll view with rows.
    auto& screen = root.AddComponent<FacebookRequestFriendsHandler>();
    auto& list = root.AddComponent<FacebookFriendsHandler>();

    Text& title = S::Title(root, "Title", T.title, {0, -60}, {700, 90}, 64, S::Reward);
    // Anchoring to the top edge makes the -60 a distance below that edge, whatever the screen's
    // height.
    RectTransform::Of(title.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    Localization::Localize(title);
    Button& back = S::IconButton(root, "BackButton", T.back, "home", {120, -60}, {200, 72}, S::Secondary);
    RectTransform::Of(back.gameObject()).SetAnchors({0, 1}, {0, 1});
    Localization::Localize(S::ButtonLabel(back));
    back.onClick += [] { SceneManager::LoadScene("menu"); };

    // Signed out: the sign-in button and a line saying why.
    GameObject& login = UI::CreateRect(root, "LoginPanel", {0, 0}, {700, 240}).gameObject();
    Text& hint = S::Body(login, "Hint", T.hint, {0, 70}, {700, 50}, 28, Color::white());
    Localization::Localize(hint);
    Button& loginButton =
        S::IconButton(login, "FacebookLoginButton", T.login, "facebook", {0, -30}, {520, 90}, kFacebook);
    Localization::Localize(S::ButtonLabel(loginButton));
    loginButton.onClick.Add(screen, [s = &screen] { s->LoginButton(); });
    // The field gets the whole login panel, not just its button, so switching it off also hides
    // the hint.
    screen.m_FacebookLoginButton = &login;

    // Signed in: the list and its actions.
    GameObject& requests = UI::CreateStretched(root, "RequestPanel").gameObject();
    ScrollRect& scroll = UI::CreateScrollView(requests, "FriendsList", {0, -20}, {900, 470});
    Toggle& all = UI::CreateToggle(requests, "SelectAll", T.selectAll, false, {-250, -300}, {320, 50});
    // The caption is found by its child name "Label". If there is none, the tick box still works
    // but keeps its default colour and text.
    if (auto* label = all.gameObject().transform().Find("Label"))
        if (auto* text = label->gameObject().GetComponent<Text>()) {
            text->color = Color::white();
            Localization::Localize(*text);
        }
    all.interactable = false;
    Button& ask = S::IconButton(requests, "AskSelectedButton", T.askSelected, "gift", {250, -300}, {320, 76},
                                S::Accent);
    Localization::Localize(S::ButtonLabel(ask));
    ask.interactable = false;
    ask.onClick.Add(screen, [s = &screen] { s->AskSelected(); });
    // Starts hidden because the sign-in panel takes the same middle of the screen; the two are
    // meant to be shown in turn.
    requests.SetActive(false);
    screen.m_FacebookRequestButton = &requests;
    screen.SelectAll = &all;
    screen.AskSelectedButton = &ask;

    list.ScrollView = &scroll;
    // Rows become children of the scrolled content, not of the scroll view, so they move with it.
    list.Content = &scroll.content->gameObject();
    list.rowHeight = kRowHeight;
    // Stands in for a prefab: the list calls it with a parent and gets back a new, fully wired
    // row.
    list.ItemPrefab = [](GameObject& parent) -> UserItem& { return FriendRow(parent); };
    Localization::ShrinkToFit(root);
}

// The constructor of this namespace-scope object hands the builder over during static
// initialization; nothing else in this file calls BuildFriendsScene.
SceneRegistration friends("FacebookFriends", 21, BuildFriendsScene);
}  // namespace
