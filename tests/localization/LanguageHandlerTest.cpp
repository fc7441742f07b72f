#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "localization/ImageObserver.h"
#include "localization/LanguageHandler.h"
#include "localization/LanguageSelection.h"
#include "localization/Localize.h"
#include "localization/SelectLanguageHandler.h"
#include "localization/TextReader.h"
#include "localization/UITextObserver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SystemLanguage.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/native/StackManager.h"
#include "support/TestApp.h"

using namespace qv;
using Localization::Observer;
using Localization::TextReader;

namespace {

// Counts what it is told, so a test sees how often and with what an observer was filled.
class CountingObserver : public Observer {
public:
    std::vector<std::string> received;
    void OnLanguageChanged(const std::string& value) override { received.push_back(value); }
};

class LanguageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextReader::Reset();
        LanguageHandler::ResetForNewProcess();
        SystemLanguage::SetOverride("English");
        UseTable("Key\tEnglish\tFrench\tGerman\nPlay\tPlay\tJouer\tSpielen\nYes\tYes\tOui\tJa\n");
    }
    void TearDown() override {
        TextReader::Reset();
        LanguageHandler::ResetForNewProcess();
        SystemLanguage::SetOverride(std::nullopt);
        Resources::SetAssetsRoot("");
    }
    void UseTable(const std::string& table) {
        std::ofstream(assets.path() / "MultiLanguageData.tsv") << table;
        Resources::SetAssetsRoot(assets.str());
        TextReader::Reset();
    }
    // A scene with one counting observer for "Play"; the handler lives across scenes, as the game's does.
    void LoadObservedScene(const std::string& name) {
        if (!LanguageHandler::Instance()) {
            GameObject& handler = GameObject::Create("LanguageHandler");
            handler.AddComponent<LanguageHandler>();
            DontDestroyOnLoad(handler);
            app.Frames(1);
        }
        SceneManager::RegisterScene(name, 500 + static_cast<int>(name.size()), [this](Scene& scene) {
            auto& observer = scene.CreateGameObject("Observed").AddComponent<CountingObserver>();
            observer.key = "Play";
            observed = &observer;
        });
        SceneManager::LoadScene(name);
        app.Frames(2);
    }
    test::TempDir assets;
    test::TestApp app;
    CountingObserver* observed = nullptr;
};

TEST_F(LanguageHandlerTest, FirstRunDetectsTheSystemLanguageOrKeepsTheIndexAbsent) {
    struct Case {
        const char* system;
        bool stored;
        std::string shown;
    };
    const Case cases[] = {
        {"French", true, "Jouer"}, {"german", true, "Spielen"}, {"Japanese", false, "Play"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        PlayerPrefs::DeleteKey("LanguageIndex");
        SystemLanguage::SetOverride(c.system);
        LanguageHandler::SetLanguageIndex();
        EXPECT_EQ(PlayerPrefs::HasKey("LanguageIndex"), c.stored);
        EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Play"), c.shown);
    }
}

TEST_F(LanguageHandlerTest, LookupsOfMissingKeysBadIndicesAndAMissingTable) {
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Nope"), "");
    // An index past the loaded languages (a table that shrank in an update) reads as the first language.
    PlayerPrefs::SetInt("LanguageIndex", 7);
    EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 0);
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Yes"), "Yes");
    PlayerPrefs::SetInt("LanguageIndex", -1);
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Yes"), "Yes");
    // The framework's toasts read the same table.
    PlayerPrefs::SetInt("LanguageIndex", 1);
    EXPECT_EQ(LanguageSeam::GetCurrentLanguageText("Yes"), "Oui");
    EXPECT_TRUE(LanguageSeam::IsCurrentLanguageIndex(1));
    // Without a table every text is its English key.
    std::filesystem::remove(assets.path() / "MultiLanguageData.tsv");
    TextReader::Reset();
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Insufficient Cash"), "Insufficient Cash");
}

TEST_F(LanguageHandlerTest, ObserverEnabledWhileLoadingWaitsForTheOneUpdateAfterTheLoad) {
    PlayerPrefs::SetInt("LanguageIndex", 1);
    LoadObservedScene("LanguageFirst");
    ASSERT_NE(observed, nullptr);
    EXPECT_EQ(observed->received, std::vector<std::string>{"Jouer"});

    // Enabled once the scene is up: filled at once.
    auto& late = GameObject::Create("Late").AddComponent<CountingObserver>();
    late.key = "Yes";
    late.SetEnabled(false);
    late.SetEnabled(true);
    EXPECT_EQ(late.received.back(), "Oui");

    // A change of language re-texts every live observer; a disabled one is left alone.
    late.SetEnabled(false);
    size_t lateCount = late.received.size();
    LanguageHandler::SetLanguageByPosition(2);
    EXPECT_EQ(observed->received.back(), "Spielen");
    EXPECT_EQ(late.received.size(), lateCount);

    // The next scene's observers are filled once again, by its own load.
    LoadObservedScene("LanguageSecond");
    EXPECT_EQ(observed->received, std::vector<std::string>{"Spielen"});
}

TEST_F(LanguageHandlerTest, LabelLocalizedOnAShowingObjectShowsItsTextAtOnce) {
    PlayerPrefs::SetInt("LanguageIndex", 1);
    LoadObservedScene("LanguageRows");
    // A row made after the load, its label localized while it already shows, as a list's rows are.
    GameObject& row = GameObject::Create("Row");
    Text& label = row.AddComponent<Text>();
    label.text = "Yes";
    ASSERT_NE(Localization::Localize(label), nullptr);
    EXPECT_EQ(label.text, "Oui");
    LanguageHandler::SetLanguageByPosition(2);
    EXPECT_EQ(label.text, "Ja");
}

TEST_F(LanguageHandlerTest, SelectorsChooseByCaptionAndByPosition) {
    LoadObservedScene("LanguageSelectors");
    GameObject& listObject = GameObject::Create("Languages");
    auto& list = listObject.AddComponent<Dropdown>();
    list.AddOptions({"English", "French", "German"});
    auto& selector = listObject.AddComponent<SelectLanguageHandler>();
    selector.dropdown = &list;
    app.Frames(1);
    list.SetValue(2);
    EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 2);
    EXPECT_EQ(observed->received.back(), "Spielen");

    GameObject& panel = GameObject::Create("LanguagePopUp");
    GameObject& board = GameObject::Create("Board", &panel.transform());
    std::vector<Image*> buttons;
    for (int i = 0; i < 3; ++i)
        buttons.push_back(&GameObject::Create("B", &board.transform()).AddComponent<Image>());
    auto& stack = GameObject::Create("Stack").AddComponent<StackManager>();
    panel.SetActive(false);
    auto& selection = panel.AddComponent<LanguageSelection>();
    selection.Board = &board;
    selection.hilighttx = std::make_shared<Sprite>();
    selection.normaltx = std::make_shared<Sprite>();
    panel.SetActive(true);
    EXPECT_EQ(stack.pages.size(), 1u);  // the back key closes the board while it is up
    // The board selects by position although the header names its languages.
    selection.OnLanguageSelect(1);
    EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
    EXPECT_EQ(observed->received.back(), "Jouer");
    EXPECT_EQ(buttons[1]->sprite, selection.hilighttx);
    EXPECT_EQ(buttons[0]->sprite, selection.normaltx);
    selection.OnLanguageSelect(9);  // no such language: the choice stays
    EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
    stack.pages.back()->fun();  // the back key
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(stack.pages.empty());
}

TEST_F(LanguageHandlerTest, PictureObserverShowsTheChosenLanguagesPicture) {
    LoadObservedScene("LanguagePictures");
    GameObject& object = GameObject::Create("Flag");
    auto& image = object.AddComponent<Image>();
    auto& observer = object.AddComponent<Localization::ImageObserver>();
    observer.targetImg = &image;
    for (int i = 0; i < 3; ++i) observer.sourceSprites.push_back(std::make_shared<Sprite>());
    LanguageHandler::SetLanguageByPosition(2);
    EXPECT_EQ(image.sprite, observer.sourceSprites[2]);
}

}  // namespace
