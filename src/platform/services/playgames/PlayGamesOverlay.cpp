/*
 * Builds one panel in code and fills it with either achievements or scores from PlayGamesPlatform.
 * A Show method opens the panel empty with a loading status and asks the platform; the answer then
 * fills the rows or changes the status. request_ ties an answer to its opening: both Open and
 * Close raise it, and an answer carrying an older number is dropped. rowObjects_ and rowTexts_
 * grow together, row by row, and are cleared together.
 */
#include "platform/services/playgames/PlayGamesOverlay.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace qv::playgames {
namespace {

const Color kPanel(0.08f, 0.10f, 0.14f, 1.0f);
const Color kRow(0.16f, 0.19f, 0.25f, 1.0f);
const Color kUnlocked(0.35f, 0.85f, 0.45f);
const Color kLocked(0.70f, 0.72f, 0.76f);

// Rounds to a whole number: 42.6 becomes "43%".
std::string Percent(double progress) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", progress);
    return text;
}

}  // namespace

// An existing overlay is reused, so a new request replaces what the current screen shows instead
// of stacking a second panel.
PlayGamesOverlay* PlayGamesOverlay::Find() {
    if (!Engine::exists()) return nullptr;
    if (auto* overlay = FindObjectOfType<PlayGamesOverlay>(true)) return overlay;
    GameObject& go = GameObject::Create("PlayGamesOverlay");
    go.layer = 5;
    auto& overlay = go.AddComponent<PlayGamesOverlay>();
    DontDestroyOnLoad(go);
    return &overlay;
}

// Builds the fixed parts once and keeps references to them. Open, SetStatus and the Fill methods
// use those without checking, so this must have run first.
void PlayGamesOverlay::Awake() {
    GameObject& root = gameObject();
    RectTransform::Of(root);
    Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas) canvas = &root.AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;

    GameObject& panel = UI::CreatePanel(root, "PlayGamesPanel", kPanel).gameObject();
    Text& title =
        UI::CreateText(panel, "Title", "", 40, Color::white(), TextAnchor::MiddleCenter, {0, -52}, {900, 60});
    RectTransform::Of(title.gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    title.fontStyle = FontStyle::Bold;
    title_ = &title;

    Text& status =
        UI::CreateText(panel, "Status", "", 28, kLocked, TextAnchor::MiddleCenter, {0, 0}, {900, 50});
    status_ = &status;

    list_ = &UI::CreateStretched(panel, "List").gameObject();

    Button& close = UI::CreateButton(panel, "CloseButton", "X", {-52, -52}, {72, 72}, Color(1, 1, 1, 0.9f));
    // Anchored to the top right corner, so the offset of -52, -52 keeps the button there at any
    // panel size.
    RectTransform::Of(close.gameObject()).SetAnchors({1, 1}, {1, 1});
    close.onClick += [this] { Close(); };  // the button dies with this overlay
    close_ = &close;

    panel.SetActive(false);
    panel_ = &panel;
}

bool PlayGamesOverlay::isOpen() const {
    return panel_ && panel_->activeSelf();
}
std::string PlayGamesOverlay::title() const {
    return title_ ? title_->text : "";
}
std::vector<std::string> PlayGamesOverlay::rows() const {
    return rowTexts_;
}

void PlayGamesOverlay::Open(const std::string& title) {
    ++request_;
    ClearRows();
    title_->text = title;
    SetStatus("Loading...");
    panel_->SetActive(true);
}

void PlayGamesOverlay::Close() {
    ++request_;
    ClearRows();
    if (panel_) panel_->SetActive(false);
}

void PlayGamesOverlay::SetStatus(const std::string& status) {
    status_->text = status;
    // An empty status hides the text, which is how a filled list clears "Loading...".
    status_->gameObject().SetActive(!status.empty());
}

void PlayGamesOverlay::ClearRows() {
    for (auto& row : rowObjects_)
        if (row) Destroy(row.get());
    rowObjects_.clear();
    rowTexts_.clear();
}

void PlayGamesOverlay::ShowAchievements() {
    Open("Achievements");
    // Read after Open has raised it. If this opening is 1, closing makes it 2 and the next opening
    // 3, so a late answer to 1 is ignored.
    int request = request_;
    // The answer may come after the overlay is gone, so the callback holds a Ref and tests it
    // rather than capturing this.
    Ref<PlayGamesOverlay> self;
    self = this;
    PlayGamesPlatform::Instance().LoadAchievements(
        [self, request](bool ok, const std::vector<AchievementState>& list) {
            auto* overlay = self.get();
            if (!overlay || overlay->request_ != request) return;
            if (!ok) return overlay->SetStatus("Play Games cannot be reached. Try again later.");
            overlay->FillAchievements(list);
        });
}

void PlayGamesOverlay::ShowLeaderboard(const std::string& leaderboardId) {
    Open("Leaderboard");
    int request = request_;
    Ref<PlayGamesOverlay> self;
    self = this;
    PlayGamesPlatform::Instance().LoadScores(
        leaderboardId, 10, [self, request](bool ok, const std::vector<LeaderboardEntry>& scores) {
            auto* overlay = self.get();
            if (!overlay || overlay->request_ != request) return;
            if (!ok) return overlay->SetStatus("Play Games cannot be reached. Try again later.");
            overlay->FillScores(scores);
        });
}

void PlayGamesOverlay::FillAchievements(const std::vector<AchievementState>& achievements) {
    int unlocked = 0;
    for (const auto& a : achievements) unlocked += a.unlocked() ? 1 : 0;
    title_->text = "Achievements  " + std::to_string(unlocked) + " / " + std::to_string(achievements.size());
    SetStatus(achievements.empty() ? "No achievements yet." : "");
    // Two columns of up to eight rows.
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        const auto& a = achievements[i];
        // Index 9, for example, is the second row on the right: x 300, y 220 - 62 = 158, placed at
        // 138. Columns 570 wide at -300 and 300 leave a gap of 30.
        float x = i < 8 ? -300.0f : 300.0f;
        float y = 220.0f - 62.0f * static_cast<float>(i % 8);
        Image& row = UI::CreateImage(*list_, "Achievement" + std::to_string(i), kRow, {x, y - 20}, {570, 54},
                                     UI::RoundedSprite());
        std::string state = a.unlocked() ? "Unlocked" : a.progress > 0 ? Percent(a.progress) : "Locked";
        // A step count replaces the percentage until the achievement is unlocked: progress 40 with
        // 12 steps reads "12 steps", with 0 steps "40%".
        if (!a.unlocked() && a.steps > 0) state = std::to_string(a.steps) + " steps";
        Color tint = a.unlocked() ? kUnlocked : kLocked;
        UI::CreateText(row.gameObject(), "Title", a.title, 26, a.unlocked() ? Color::white() : kLocked,
                       TextAnchor::MiddleLeft, {-55, 0}, {420, 50});
        UI::CreateText(row.gameObject(), "State", state, 24, tint, TextAnchor::MiddleRight, {200, 0},
                       {140, 50});
        rowObjects_.push_back(Ref<GameObject>());
        rowObjects_.back() = &row.gameObject();
        rowTexts_.push_back(a.title + ": " + state);
    }
}

// Keeps the order the platform delivers, without sorting; the rank drawn is the one in the entry,
// not the row's index.
void PlayGamesOverlay::FillScores(const std::vector<LeaderboardEntry>& scores) {
    SetStatus(scores.empty() ? "No scores yet. Be the first!" : "");
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto& s = scores[i];
        // The ten entries asked for fit: the last has y 220 - 504 = -284, placed at -304, and its
        // lower edge at -329 is inside a 720 high screen.
        float y = 220.0f - 56.0f * static_cast<float>(i);
        Image& row = UI::CreateImage(*list_, "Score" + std::to_string(i), kRow, {0, y - 20}, {820, 50},
                                     UI::RoundedSprite());
        // Goes by rank, so players tied at rank 1 are all gold.
        Color tint = s.rank == 1 ? Color(1, 0.85f, 0.25f) : Color::white();
        UI::CreateText(row.gameObject(), "Rank", std::to_string(s.rank), 26, tint, TextAnchor::MiddleCenter,
                       {-360, 0}, {70, 46});
        UI::CreateText(row.gameObject(), "Name", s.name, 26, tint, TextAnchor::MiddleLeft, {-60, 0},
                       {500, 46});
        UI::CreateText(row.gameObject(), "Score", std::to_string(s.score), 26, tint, TextAnchor::MiddleRight,
                       {290, 0}, {200, 46});
        rowObjects_.push_back(Ref<GameObject>());
        rowObjects_.back() = &row.gameObject();
        rowTexts_.push_back(std::to_string(s.rank) + ". " + s.name + " " + std::to_string(s.score));
    }
}

}  // namespace qv::playgames
