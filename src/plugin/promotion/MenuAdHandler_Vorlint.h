#pragma once
// Decides, when the menu comes up, whether a full-screen menu ad comes first: the house-ad picture of one
// of the maker's other games, an AdMob interstitial, or nothing. Every branch that acts continues through
// LoadGameScene, which also refreshes the more-games files when they are out of date.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;
class Image;
class Text;
class Texture;

class MenuAdHandler_Vorlint : public Component {
public:
    static inline Ref<MenuAdHandler_Vorlint> Instance;
    static inline bool isAdLoaded = false;

    int PresentAdIndex = 0;
    int TotalAdsCount = 0;
    Ref<GameObject> MenuAd;  // the full-screen panel
    Ref<Image> menuAd;       // the picture
    std::shared_ptr<Texture> menuAdTexture;
    Ref<Image> progressBar;
    Ref<Text> progressText;
    // The scene in which resuming the app with the panel up closes it.
    std::string BaseScene = "BaseScene";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void LoadMenuAd();
    void Close();
    void OnAdClick();
    void LoadGameScene();
    void GooglePlayGamesMainThread();
    void Download(const std::string& assetPackName);
    void DownloadFile(const std::string& assetPackName);
    Routine loadScene(std::string SceneName);
    void ShowInterstitial();
    void ShowRewardedVideo();
    void RequestInterstitial();
    void DisableMenuAd();

private:
    void LoadAd(int AdIndex);
    Routine LoadVorlintAd();
    Routine DelayedLoadGameScene();
};

}  // namespace qv
