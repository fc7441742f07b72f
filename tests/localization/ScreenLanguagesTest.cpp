// Every screen of the game in every language of the table: the start screen, the menu with its panels and
// the language board, the showroom with its unlock panels and the store, a world's level interface, the
// login screen, the Facebook friends screen signed out and with its list, and the sample scenes. A
// visible text must come from the table in the chosen language (names, numbers and symbols aside), must
// not still read in English where the language has its own text, and must fit its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../support/TestApp.h"
#include "economy/CostsManager.h"
#include "localization/LanguageHandler.h"
#include "localization/Observer.h"
#include "localization/TextReader.h"
#include "localization/UITextObserver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/services/android/DesktopNativeLibrary.h"
#include "platform/services/android/EngineMessages.h"
#include "platform/services/facebook/FB.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/TextRasterizer.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/FacebookFriendsHandler.h"
#include "plugin/social/FacebookRequestFriendsHandler.h"
#include "plugin/social/LoginHandler.h"
#include "showroom/DailyBonus.h"
#include "showroom/ThirdPersonController.h"
#include "showroom/TypedText.h"

namespace qv {
namespace {

using Localization::TextReader;

// Panels opened on each screen, by path from a root object of the scene.
struct Screen {
    const char* scene;
    std::vector<const char*> panels;
    int texts;  // at least this many texts with letters show with the panels open
};
const Screen kScreens[] = {
    {"menu",
     {"Canvas/SettingsBg", "Canvas/SettingsBg/CreditsBg", "Canvas/SettingsBg/RateNShare", "Canvas/StoreBg",
      "Canvas/RateObj", "Canvas/RateObj/FinalRate", "Canvas/FirstBonus", "Canvas/RatePopUp",
      "Canvas/FreeVehiclePopup", "Canvas/LanguageSelection"},
     40},
    {"VehicleSelection",
     {"Canvas/DustBinPanel", "Canvas/HintPanel", "Canvas/UnlockCard", "Canvas/UnlockCard/CardBody",
      "Canvas/UnlockCard/CardBody/CashOption", "Canvas/UnlockCard/ReadyMark", "Canvas/TimeLockPanel",
      "Canvas/StoreBg", "Canvas/PlayButton", "Canvas/ClaimButton", "Canvas/Loading"},
     15},
    {"Desert",
     {"LevelCanvas/PauseBg", "LevelCanvas/LevelComplete", "LevelCanvas/TryAgain", "LevelCanvas/RateBg",
      "LevelCanvas/ShareBg"},
     3},
    {"Login", {"Canvas/LanguageSelection", "Canvas/Loading"}, 12},
    {"MenuScene", {}, 7},
    {"GameScene", {"Canvas/GameCompleted_UI", "Canvas/GameFailed_UI", "Canvas/pausePage_UI"}, 14},
};

class ScreenLanguagesTest : public ::testing::Test {
protected:
    test::TestApp app;
    std::set<std::string> names;  // texts that are names: they read the same in every language

    void SetUp() override {
        TextReader::EnsureLoaded();
        ASSERT_EQ(TextReader::allLanguages.size(), 14u);
        for (const auto& vehicle : CostsManager::CarNames) names.insert(vehicle);
        for (const auto& language : TextReader::allLanguages) names.insert(language.ValueOfKey("English"));
        names.insert({"Quorvanta", "QUORVANTA MOTORS", "DejaVu, Noto", "eSpeak NG", "G", "Vorlint"});
        // The drive controls' and the pause button's glyph-like labels.
        names.insert({"GO", "CAM", "R", "II"});
        // The Facebook player and friends.
        names.insert({"Ann", "Bob", "Cleo", "Dev"});
        facebook::FB::Reset();
    }
    void TearDown() override { facebook::FB::Reset(); }

    // Whether a UTF-8 text holds a letter: an ASCII one, or a code point from U+00C0 up that is not one
    // of the symbols (punctuation, arrows, stars and other signs from U+2000 to U+2BFF).
    static bool HasLetters(const std::string& text) {
        for (size_t i = 0; i < text.size();) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
            unsigned cp = n == 1 ? c : c & (0x7F >> n);
            for (size_t k = 1; k < n && i + k < text.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            i += n;
            if (n == 1 ? std::isalpha(c) != 0 : cp >= 0xC0 && (cp < 0x2000 || cp > 0x2BFF)) return true;
        }
        return false;
    }

    // A text without letters (an amount, a time, a symbol) or a name.
    bool Exempt(const std::string& text) const {
        if (text.empty() || names.count(text)) return true;
        // Countdowns read "01d : 02h : 03m : 04s".
        const bool countdown = std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == ':' || c == 'd' ||
                   c == 'h' || c == 'm' || c == 's';
        });
        return countdown || !HasLetters(text);
    }

    // The problem with a shown text in language `index`, or the empty string.
    std::string Problem(const std::string& shown, const Localization::Observer* observer, int index) const {
        if (Exempt(shown)) return "";
        const auto& language = TextReader::allLanguages[static_cast<size_t>(index)];
        if (!observer) return "not from the language table";
        const std::string expected = language.ValueOfKey(observer->key);
        if (expected.empty()) return "the table lacks the key \"" + observer->key + "\"";
        return "";
    }

    static std::string Path(const GameObject& go) {
        std::string path = go.name;
        for (Transform* t = go.transform().parent(); t; t = t->parent())
            path = t->gameObject().name + "/" + path;
        return path;
    }

    // Whether the laid-out text spills out of its box.
    static bool Overflows(Text& text) {
        auto font = text.font ? text.font : Font::Default(text.fontStyle);
        if (!font || text.text.empty()) return false;
        const int size = text.effectiveFontSize();
        const Rect r = text.rectTransform().rect();
        const bool wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
        const auto lines = TextRasterizer::WrapLines(*font, text.text, size, wrap ? r.width : 0);
        for (const auto& line : lines)
            if (static_cast<float>(font->MeasureWidth(line, size)) > r.width + 1) return true;
        const float height =
            static_cast<float>(TextRasterizer::LineAdvance(*font, size, text.lineSpacing) * lines.size());
        return lines.size() > 1 && height > r.height + 1;
    }

    // Returns how many texts with letters it looked at.
    int CheckScene(int index, std::vector<std::string>& findings) {
        int checked = 0;
        Scene& scene = SceneManager::GetActiveScene();
        const auto& language = TextReader::allLanguages[static_cast<size_t>(index)];
        const auto& english = TextReader::allLanguages.front();
        for (GameObject* root : scene.GetRootGameObjects()) {
            for (Text* text : root->GetComponentsInChildren<Text>(false)) {
                if (!Exempt(text->text)) ++checked;
                const auto* observer = text->GetComponent<Localization::Observer>();
                std::string problem = Problem(text->text, observer, index);
                // A label the table re-texts shows its key's text (the language board's names are
                // labels of their own kind and are names).
                const auto* label = dynamic_cast<const Localization::UITextObserver*>(observer);
                if (problem.empty() && label && !Exempt(text->text)) {
                    const std::string expected = language.ValueOfKey(label->key);
                    if (text->text != expected)
                        problem = "shows \"" + text->text + "\" instead of \"" + expected + "\"";
                    else if (index != 0 && text->text == english.ValueOfKey(label->key) &&
                             expected != label->key)
                        problem = "still in English";
                }
                if (problem.empty() && Overflows(*text))
                    problem = "overflows its box (" + std::to_string(text->effectiveFontSize()) + " px in " +
                              std::to_string(static_cast<int>(text->rectTransform().rect().width)) + " wide)";
                if (!problem.empty())
                    findings.push_back(language.name + " " + scene.name() + " " + Path(text->gameObject()) +
                                       " \"" + text->text + "\": " + problem);
            }
            for (Text3D* text : root->GetComponentsInChildren<Text3D>(false)) {
                const auto* observer = text->GetComponent<Localization::Observer>();
                const std::string problem = Problem(text->text, observer, index);
                if (!problem.empty())
                    findings.push_back(language.name + " " + scene.name() + " " + Path(text->gameObject()) +
                                       " \"" + text->text + "\": " + problem);
            }
        }
        return checked;
    }

    void Open(const std::string& path) {
        const auto slash = path.find('/');
        for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects()) {
            if (root->name != path.substr(0, slash)) continue;
            Transform* found = root->transform().Find(path.substr(slash + 1));
            ASSERT_NE(found, nullptr) << path;
            // Its parents too, so the panel shows.
            for (Transform* t = found; t; t = t->parent()) t->gameObject().SetActive(true);
            return;
        }
        FAIL() << "no root object for " << path;
    }

    void Load(const std::string& scene) {
        app.Frame();
        app.engine().LoadSceneNow(scene);
        app.Frames(3);
    }
};

TEST_F(ScreenLanguagesTest, EveryScreenShowsItsTextsInEachLanguageAndWithinTheirBoxes) {
    std::vector<std::string> findings;
    PlayerPrefs::SetInt("FirstBonus", 1);
    PlayerPrefs::SetInt("DailyBonus", 1);
    PlayerPrefs::SetInt("LCCount", 5);  // past the first ride's own ending
    PlayerPrefs::SetInt("LanguageIndex", 0);
    ThirdPersonController::currentVehicleName = "WheelChair";
    // The Facebook stand-in signs in as Ann at once; she has three friends, two of whom sent requests.
    Settings::Override("Facebook.loginAnswer", "Ann");
    Settings::Override("Facebook.testUsers", R"([{"id":"101","name":"Ann"}])");
    Settings::Override("Facebook.friends",
                       R"([{"id":"102","name":"Bob"},{"id":"103","name":"Cleo"},{"id":"104","name":"Dev"}])");
    Settings::Override("Facebook.appRequests", R"([{"id":"r1","from":{"id":"102","name":"Bob"},"data":"ask"},
                                                 {"id":"r2","from":{"id":"103","name":"Cleo"},"data":"give"}])");
    // The start screen, then the framework's start-up, which ends in the menu.
    Load("Start");
    EXPECT_GE(CheckScene(0, findings), 1);
    ASSERT_TRUE(app.RunUntil([] { return SceneManager::GetActiveScene().name() == "menu"; }, 60));
    for (int index = 0; index < 14; ++index) {
        SCOPED_TRACE(TextReader::allLanguages[static_cast<size_t>(index)].name);
        // The player picks the language on the board, then walks through the screens.
        LanguageHandler::SetLanguageByPosition(index);
        ASSERT_EQ(LanguageHandler::currentLanguageIndex(), index);
        for (const Screen& screen : kScreens) {
            Load(screen.scene);
            CheckScene(index, findings);
            for (const char* panel : screen.panels) Open(panel);
            app.Run(2.0);  // the panels' entrance
            EXPECT_GE(CheckScene(index, findings), screen.texts) << screen.scene << " with its panels";
        }
        // The friends screen signed out, then signed in with Facebook and listing the friends, each row
        // with its send and receive buttons; signed out again for the next language's login screen.
        Load("FacebookFriends");
        EXPECT_GE(CheckScene(index, findings), 4) << "FacebookFriends signed out";
        auto* screen = FacebookRequestFriendsHandler::Instance.get();
        ASSERT_NE(screen, nullptr);
        // The game's own server is not running here; the Facebook stand-in needs no network.
        PluginManager::Instance->isInternetAvailable = true;
        screen->LoginButton();
        ASSERT_TRUE(app.RunUntil(
            [] {
                auto* list = FacebookFriendsHandler::Instance.get();
                return list && list->rows().size() == 3;
            },
            10));
        app.Frames(3);
        EXPECT_GE(CheckScene(index, findings), 10) << "FacebookFriends with its list";
        ASSERT_NE(LoginHandler::Instance.get(), nullptr);
        LoginHandler::Instance->SignOut();
        app.Frames(2);
    }
    std::string all;
    for (const auto& f : findings) all += f + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << all;
}

TEST_F(ScreenLanguagesTest, DialogsToastsAndSpeechSpeakTheChosenLanguage) {
    using android::DesktopNativeLibrary;
    DesktopNativeLibrary::Reset();
    DesktopNativeLibrary::Register();
    PlayerPrefs::SetInt("FirstBonus", 1);
    PlayerPrefs::SetInt("LanguageIndex", 0);
    Load("Start");
    ASSERT_TRUE(app.RunUntil([] { return SceneManager::GetActiveScene().name() == "menu"; }, 60));
    auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            app.Frame();
            android::EngineMessages::DeliverPending();
        }
    };
    struct Case {
        int language;
        const char* cash;  // the 500 cash toast
        const char* rose;  // Rose's second line, as typed
    };
    const Case cases[] = {
        {0, "500 Cash Added Successfully", "Hey Max go collect your \n daily bonus to start the game."},
        {1, "Argent ajouté : 500", "Hé Max, prends ton bonus\ndu jour pour commencer."},
        {10, "تمت إضافة 500 من المال", "يا ماكس، خذ مكافأتك\nاليومية لتبدأ اللعبة."},
        {11, "500 のお金を獲得しました", "ねえマックス、\nデイリーボーナスを取って始めよう。"},
    };
    DailyBonus talk;
    for (const Case& c : cases) {
        const auto& language = TextReader::allLanguages[static_cast<size_t>(c.language)];
        SCOPED_TRACE(language.name);
        LanguageHandler::SetLanguageByPosition(c.language);
        // The back key in the menu offers the native exit dialog, in the player's language.
        Input::InjectKey(KeyCode::Escape, true);
        frames(1);
        Input::InjectKey(KeyCode::Escape, false);
        frames(1);
        auto dialog = DesktopNativeLibrary::OpenDialog();
        ASSERT_TRUE(dialog.has_value());
        EXPECT_EQ(dialog->message, language.ValueOfKey("Do you want to exit"));
        EXPECT_EQ(dialog->yes, language.ValueOfKey("Yes"));
        EXPECT_EQ(dialog->no, language.ValueOfKey("No"));
        ASSERT_TRUE(DesktopNativeLibrary::AnswerDialog(false));
        frames(2);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
        // The promo-code form the settings open.
        PluginManager::Instance->ShowPromoPage("Enter PromoCode", "Apply", "Cancel");
        dialog = DesktopNativeLibrary::OpenDialog();
        ASSERT_TRUE(dialog.has_value());
        EXPECT_TRUE(dialog->promo);
        EXPECT_EQ(dialog->message, language.ValueOfKey("Enter PromoCode"));
        EXPECT_EQ(dialog->yes, language.ValueOfKey("Apply"));
        ASSERT_TRUE(DesktopNativeLibrary::AnswerDialog(false));
        frames(2);
        // A cash reward's toast and Rose's typed line; a text the table lacks stays as it is.
        EXPECT_EQ(CashAddedText(500), c.cash);
        EXPECT_EQ(SpokenLine(talk.BonusConv[2]), c.rose);
        EXPECT_EQ(LanguageSeam::TextOrSame("Toilet"), "Toilet");
    }
}

}  // namespace
}  // namespace qv
