#pragma once
// The Play Games screens drawn over the game: the achievements (each with its title and whether it is
// unlocked, or its progress) and a leaderboard (rank, name and score, best first). A full-screen panel
// above every game canvas with a close button; it fills in when the server answers and says so when it
// cannot be reached. Laid out for 1280x720 and scaled with the window.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/playgames/PlayGamesPlatform.h"

namespace qv {
class Button;
class GameObject;
class Text;
}  // namespace qv

namespace qv::playgames {

class PlayGamesOverlay : public Component {
public:
    static constexpr int kSortingOrder = 29000;  // above the game, below a full-screen ad

    // The overlay of this run, created (and kept across scene loads) on first use; nullptr without an engine.
    static PlayGamesOverlay* Find();

    void Awake() override;

    void ShowAchievements();
    void ShowLeaderboard(const std::string& leaderboardId);
    void Close();

    // What is drawn now (for tests and the automation driver).
    bool isOpen() const;
    std::string title() const;
    std::vector<std::string> rows() const;
    Button* closeButton() const { return close_.get(); }

private:
    void Open(const std::string& title);
    void SetStatus(const std::string& status);
    void FillAchievements(const std::vector<AchievementState>& achievements);
    void FillScores(const std::vector<LeaderboardEntry>& scores);
    void ClearRows();

    int request_ = 0;  // answers to an earlier opening are ignored
    Ref<GameObject> panel_;
    Ref<GameObject> list_;
    Ref<Text> title_;
    Ref<Text> status_;
    Ref<Button> close_;
    std::vector<Ref<GameObject>> rowObjects_;
    std::vector<std::string> rowTexts_;
};

}  // namespace qv::playgames
