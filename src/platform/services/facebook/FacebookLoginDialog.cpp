/*
 * Builds the sign-in panel in code, hides it, and turns clicks and typed keys into calls of
 * FB::AnswerLogin. Open refills the account rows and shows the panel. Update first delivers FB's
 * due results, even with the panel hidden, and then reads the keyboard while it is open. The
 * buttons and Continue just hand over a name, empty to cancel; the panel is hidden once Update
 * sees that FB has no sign-in waiting.
 */
#include "platform/services/facebook/FacebookLoginDialog.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/facebook/FB.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace qv::facebook {
namespace {

const Color kBlue(0.09f, 0.47f, 0.95f);
const Color kSheet(1.0f, 1.0f, 1.0f);
const Color kInk(0.11f, 0.12f, 0.13f);
const Color kGrey(0.40f, 0.42f, 0.45f);
const Color kRow(0.94f, 0.95f, 0.96f);
// Counted in bytes of UTF-8, so 40 plain letters fit, or 20 two-byte ones.
constexpr std::size_t kMaxTyped = 40;
constexpr int kMaxAccounts = 4;

void StyleLabel(Button& b, Color color, int size, bool bold) {
    if (auto* label = b.GetComponentInChildren<Text>(true)) {
        label->color = color;
        label->fontSize = size;
        if (bold) label->fontStyle = FontStyle::Bold;
    }
}

}  // namespace

// The search comes first so repeated calls share one overlay; a second one would call
// DeliverPending twice a frame and stack another sheet.
FacebookLoginDialog* FacebookLoginDialog::Find() {
    if (!Engine::exists()) return nullptr;
    if (auto* dialog = FindObjectOfType<FacebookLoginDialog>(true)) return dialog;
    GameObject& go = GameObject::Create("FacebookLoginDialog");
    go.layer = 5;
    auto& dialog = go.AddComponent<FacebookLoginDialog>();
    DontDestroyOnLoad(go);
    return &dialog;
}

// Builds the whole sheet once; Open later replaces just the account rows. References to the parts
// that change (panel, row holder, typed text) are kept in members, so Open and Update depend on
// this having run.
void FacebookLoginDialog::Awake() {
    GameObject& root = gameObject();
    RectTransform::Of(root);
    Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas) canvas = &root.AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;

    Image& dim = UI::CreatePanel(root, "FacebookModal", Color(0, 0, 0, 0.6f));
    modal_ = &dim.gameObject();
    Image& sheet =
        UI::CreateImage(dim.gameObject(), "Dialog", kSheet, {0, 0}, {620, 640}, UI::RoundedSprite());
    Image& bar = UI::CreateImage(sheet.gameObject(), "Header", kBlue, {0, 280}, {620, 80});
    UI::CreateText(bar.gameObject(), "Title", "facebook", 38, Color::white(), TextAnchor::MiddleLeft, {0, 0},
                   {560, 70})
        .fontStyle = FontStyle::Bold;

    std::string app = Settings::GetString("Facebook.appName", "Quorvanta");
    UI::CreateText(sheet.gameObject(), "Message",
                   app + " would like to access your public profile, email address and friend list.", 24,
                   kInk, TextAnchor::UpperLeft, {0, 180}, {560, 80});
    UI::CreateText(sheet.gameObject(), "AccountsHeading", "Continue as", 22, kGrey, TextAnchor::MiddleLeft,
                   {0, 115}, {560, 36});
    accounts_ = &UI::CreateRect(sheet.gameObject(), "Accounts", {0, 0}, {560, 200}).gameObject();

    UI::CreateText(sheet.gameObject(), "FieldHeading", "Or type a name", 22, kGrey, TextAnchor::MiddleLeft,
                   {0, -125}, {560, 36});
    Image& field = UI::CreateImage(sheet.gameObject(), "Field", kRow, {-70, -175}, {420, 56});
    Image& underline = UI::CreateImage(field.gameObject(), "Underline", kBlue, {0, -27}, {420, 3});
    underline.raycastTarget = false;
    field_ =
        &UI::CreateText(field.gameObject(), "Text", "", 26, kInk, TextAnchor::MiddleLeft, {0, 0}, {390, 50});
    Button& go =
        UI::CreateButton(sheet.gameObject(), "ContinueButton", "Continue", {215, -175}, {130, 56}, kBlue);
    StyleLabel(go, Color::white(), 20, true);
    go.onClick += [this] { Continue(); };  // the button dies with this overlay

    Button& cancel =
        UI::CreateButton(sheet.gameObject(), "CancelButton", "Cancel", {0, -265}, {560, 60}, kRow);
    StyleLabel(cancel, kInk, 24, true);
    cancel.onClick += [] { FB::AnswerLogin(""); };

    dim.gameObject().SetActive(false);
}

bool FacebookLoginDialog::isOpen() const {
    return modal_ && modal_->activeSelf();
}

void FacebookLoginDialog::Open() {
    for (auto& b : accountButtons_)
        if (b) Destroy(b.get());
    accountButtons_.clear();
    typed_.clear();
    auto users = FB::TestUsers();
    for (int i = 0; i < kMaxAccounts && i < static_cast<int>(users.size()); ++i) {
        const std::string name = users[static_cast<std::size_t>(i)].name;
        // Rows sit 50 apart with a height of 44: y is 75, 25, -25 and -75 for the four allowed. A
        // fifth would land at -125, on the heading above the text field.
        Button& b = UI::CreateButton(*accounts_, "Account" + std::to_string(i), name,
                                     {0, 75.0f - 50.0f * static_cast<float>(i)}, {560, 44}, kRow);
        StyleLabel(b, kInk, 24, false);
        // Captures its own copy of the name, since the users list ends with this method.
        b.onClick += [name] { FB::AnswerLogin(name); };
        accountButtons_.push_back(Ref<GameObject>());
        accountButtons_.back() = &b.gameObject();
    }
    openedFrame_ = Time::frameCount;
    modal_->SetActive(true);
}

void FacebookLoginDialog::Close() {
    if (modal_) modal_->SetActive(false);
}

// Spaces at both ends are dropped, so "  Ann " answers as "Ann" and a field of spaces counts as
// empty.
void FacebookLoginDialog::Continue() {
    std::string name = typed_;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.empty()) return;  // nothing typed: the dialog stays
    FB::AnswerLogin(name);
}

void FacebookLoginDialog::Update() {
    FB::DeliverPending();
    if (!isOpen()) return;
    if (!FB::IsLoginDialogOpen()) return Close();
    std::string text = Input::inputString();
    bool enter = false;
    for (char c : text) {
        // Enter is noted here and acted on after the loop, so "Ann" and Enter arriving in one
        // frame submit the full name.
        if (c == '\n') {
            enter = true;
        } else if (c == '\b') {
            // Remove one whole UTF-8 character.
            while (!typed_.empty() && (static_cast<unsigned char>(typed_.back()) & 0xC0) == 0x80)
                typed_.pop_back();
            // For "é" (bytes C3 A9) the loop above takes A9 and this takes C3; for a plain letter
            // the loop takes nothing.
            if (!typed_.empty()) typed_.pop_back();
        } else if (static_cast<unsigned char>(c) >= 0x20 && typed_.size() < kMaxTyped) {
            typed_ += c;
        }
    }
    // The bar shows for the first half of each second: drawn at 3.2, replaced by a space at 3.7.
    bool caret = std::fmod(Time::unscaledTime, 1.0) < 0.5;
    field_->text = typed_ + (caret ? "|" : " ");
    if (enter) return Continue();
    // A key press that led to the dialog opening may still read as down in that frame, so Escape
    // counts from the next frame on.
    if (Input::GetKeyDown(KeyCode::Escape) && openedFrame_ != Time::frameCount) FB::AnswerLogin("");
}

}  // namespace qv::facebook
