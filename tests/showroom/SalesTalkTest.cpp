// The salesperson's talk: each vehicle's line and prepared text, the typed line's timing and the bubble.
#include "ShowroomTestSupport.h"
#include "localization/LanguageHandler.h"
#include "localization/TextObserver.h"
#include "platform/render/Material.h"
#include "platform/ui/Text3D.h"
#include "showroom/SalesPersonsTextureChange.h"
#include "showroom/ThirdPersonController.h"
#include "showroom/TypedText.h"

namespace qv {
namespace {

using test::ShowroomTest;

// Spawns salespersons directly, without a contact, so each vehicle's talk can be tested alone. The
// showroom scene must be loaded first, because the prefab comes from its controller.
class SalesTalkTest : public ShowroomTest {
protected:
    SalesPersonsTextureChange& Spawn(const std::string& vehicle) {
        // The static name is how the talk learns its vehicle, so it must be set before
        // Instantiate.
        ThirdPersonController::SString = vehicle;
        auto* c = ThirdPersonController::instance.get();
        GameObject& s = Instantiate(c->SalesPersons, {0, 0, 20}, Quaternion::identity());
        return *s.GetComponent<SalesPersonsTextureChange>();
    }
    // Gives the index of the prepared text that is switched on, or -1 if none is. Empty slots are
    // skipped, and with several active the highest index is returned.
    static int ActivePrepared(SalesPersonsTextureChange& t) {
        int found = -1;
        for (size_t i = 0; i < t.SalesGirlsTextsInAllLanguages.size(); ++i)
            if (auto* o = t.SalesGirlsTextsInAllLanguages[i].get(); o && o->activeSelf())
                found = static_cast<int>(i);
        return found;
    }
};

TEST_F(SalesTalkTest, EveryVehicleHasItsLineAndItsOwnPreparedText) {
    // `line` is an index into MyString and `prepared` one into SalesGirlsTextsInAllLanguages; -1
    // means the vehicle has no prepared text.
    struct Row {
        const char* vehicle;
        int line, prepared;
    } rows[] = {{"WheelChair", 0, -1},   {"DustBin", 1, 19},        {"BathTub", 2, 2},
                {"OfficeChair", 10, 20}, {"TrashBoxLarge", 18, 21}, {"Train", 19, 18},
                {"WoodenBody", 20, 18},  {"TrashCart", 21, 18},     {"JCB", 6, 6},
                {"Sofa", 15, 15}};
    Load("VehicleSelection");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.vehicle);
        // The language is chosen before the spawn. At index 1 the prepared text replaces the typed
        // one, which must stay empty; at index 0 below it is the other way round.
        PlayerPrefs::SetInt("LanguageIndex", 1);
        auto& other = Spawn(r.vehicle);
        app.Frame();
        EXPECT_EQ(ActivePrepared(other), r.prepared);
        EXPECT_EQ(other.TextObj->text, "");
        if (r.prepared >= 0) {
            // The prepared text says the vehicle's own line in the chosen language, in two lines.
            auto* text =
                other.SalesGirlsTextsInAllLanguages[r.prepared]->GetComponentInChildren<Text3D>(true);
            // The three "rich people" vehicles share the first one's text.
            const std::string& line = other.MyString[r.prepared == 18 ? 19 : r.line];
            const std::string french = LanguageHandler::GetCurrentLanguageText(SpeechKey(line));
            EXPECT_FALSE(french.empty()) << line;
            // Comparing with the key catches a missing translation that comes back as the key
            // itself, which the check for empty text would let through.
            EXPECT_NE(french, SpeechKey(line));
            EXPECT_EQ(text->text, Localization::TextObserver::TwoLines(french));
        }
        PlayerPrefs::SetInt("LanguageIndex", 0);
        auto& first = Spawn(r.vehicle);
        app.Frame();
        EXPECT_EQ(ActivePrepared(first), -1);
        EXPECT_FALSE(first.CR_Stopped);
        EXPECT_TRUE(first.PlaneObj->activeSelf());
        // At 0.125 s per character, 8 s is enough for about 64 characters; a row with a longer
        // line needs a longer run.
        app.Run(8.0);
        EXPECT_EQ(first.TextObj->text, first.MyString[r.line]);
        Destroy(other.gameObject());
        Destroy(first.gameObject());
    }
    // No two vehicles but the three "rich people" ones share a prepared text.
    std::map<int, int> uses;
    for (const auto& t : SalesPersonsTextureChange::Talks) ++uses[t.prepared];
    // Index -1 is left out as well, because it stands for no prepared text and may be shared
    // freely.
    for (auto [index, n] : uses)
        if (index != 18 && index != -1) {
            EXPECT_EQ(n, 1) << index;
        }
}

TEST_F(SalesTalkTest, ALineIsTypedAtAnEighthOfASecondPerCharacterAndTheBubbleClosesASecondLater) {
    Load("VehicleSelection");
    auto& talk = Spawn("GoKarting");  // line 4: 66 characters
    const std::string line = talk.MyString[4];
    // 66 characters * 0.125 s = 8.25 s.
    const double typing = static_cast<double>(Utf8Characters(line).size()) * 0.125;
    app.Frame();
    app.Run(typing / 2);
    // Half the time should give half the line: with one byte per character that is 33 of 66, and
    // the bounds accept 31 to 35, which leaves room for frame timing.
    EXPECT_GT(talk.TextObj->text.size(), line.size() / 2 - 3);
    EXPECT_LT(talk.TextObj->text.size(), line.size() / 2 + 3);
    app.Run(typing / 2 + 0.05);
    EXPECT_TRUE(talk.CR_Stopped);
    EXPECT_EQ(talk.TextObj->text, line);
    EXPECT_TRUE(talk.PlaneObj->activeSelf());
    // Together with the 0.05 s above this is 0.95 s after the last letter, just short of the one
    // second the bubble stays. The next 0.15 s brings it to 1.10 s, just past it.
    app.Run(0.9);
    EXPECT_TRUE(talk.PlaneObj->activeSelf());
    app.Run(0.15);
    EXPECT_FALSE(talk.PlaneObj->activeSelf());
}

TEST_F(SalesTalkTest, AnOutfitIsDrawnFromTheTexturesAndANameNotInTheTableSaysNothing) {
    Load("VehicleSelection");
    // "Hall" names an object of the scene but no vehicle with a line, so the talk stays silent
    // while the outfit is still chosen.
    auto& talk = Spawn("Hall");
    app.Frame();
    EXPECT_TRUE(talk.TextObj->rendererEnabled);
    EXPECT_EQ(ActivePrepared(talk), -1);
    EXPECT_FALSE(talk.PlaneObj->activeSelf());
    ASSERT_FALSE(talk.Tex.empty());
    // The outfit is drawn at random, so the test asks for membership in the list and not for a
    // particular texture.
    EXPECT_NE(std::find(talk.Tex.begin(), talk.Tex.end(), talk.Mat->mainTexture), talk.Tex.end());
}

}  // namespace
}  // namespace qv
