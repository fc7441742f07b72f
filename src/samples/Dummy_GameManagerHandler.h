#pragma once
// The sample's timer game: fifteen seconds on the clock end in the completed page; a fail button, a pause
// page and a rewarded video for coins show how a game calls the framework's ads around its levels.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;
class Text;

class Dummy_GameManagerHandler : public Component {
public:
    static constexpr float kGameSeconds = 15.0f;

    // Set in the scene editor.
    Ref<Text> text;
    Ref<Text> coins_text;
    std::vector<Ref<GameObject>> UI;
    int totalcoins = 0;

    float timeValue = 0;
    bool isTimeStart = false;

    void Start() override;
    void Update() override;

    void StartGame();
    void StartTimer();
    void StopTimer();
    void GameCompleted();
    void GameFailed();
    void ShowInterstitialAd();
    void ShowRewardVideo();
    void ShowPopup(const std::string& pageName);
    void Pause();
    void Home();
    void playAgain();
    // Shows `text`, or the coin total when it is empty.
    void ShowCoins(const std::string& text = "");

private:
    void StartSteps();
    void ShowTime();
};

}  // namespace qv
