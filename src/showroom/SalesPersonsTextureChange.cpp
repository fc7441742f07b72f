/*
 * Dresses the salesperson and makes her speak about the vehicle named in
 * ThirdPersonController::SString. CanTalk finds that name in Talks and branches on the stored
 * LanguageIndex: 0 starts the Speak coroutine, which types into the bubble and later hides it,
 * while any other value switches on a prepared text object.
 */
#include "showroom/SalesPersonsTextureChange.h"

#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text3D.h"
#include "showroom/ThirdPersonController.h"
#include "showroom/TypedText.h"

using namespace qv;

// Every vehicle has its own prepared text in the other languages (the DustBin, the OfficeChair and the
// TrashBoxLarge included: 19, 20 and 21); the three "rich people" vehicles share one.
const std::array<SalesPersonsTextureChange::Talk, 22> SalesPersonsTextureChange::Talks{{
    {"WheelChair", 0, -1},
    {"DustBin", 1, 19},
    {"BathTub", 2, 2},
    {"DashingCar", 3, 3},
    {"GoKarting", 4, 4},
    {"GrillBody", 5, 5},
    {"JCB", 6, 6},
    {"KidKart", 7, 7},
    {"MarketTrolly", 8, 8},
    {"MonsterSkateBoard", 9, 9},
    {"OfficeChair", 10, 20},
    {"RodeBody", 11, 11},
    {"RoundChair", 12, 12},
    {"ShopTrolly", 13, 13},
    {"SkateBoard", 14, 14},
    {"Sofa", 15, 15},
    {"Stretcher", 16, 16},
    {"Toilet", 17, 17},
    {"TrashBoxLarge", 18, 21},
    {"Train", 19, 18},
    {"WoodenBody", 20, 18},
    {"TrashCart", 21, 18},
}};

void SalesPersonsTextureChange::Start() {
    // The index relies on Range leaving out its upper bound.
    if (Mat && !Tex.empty()) Mat->mainTexture = Tex[Random::Range(0, static_cast<int>(Tex.size()))];
    CanTalk(ThirdPersonController::SString);
}

// The name must match a table entry exactly; an unknown one only enables the text renderer and
// nothing is said.
void SalesPersonsTextureChange::CanTalk(const std::string& GotString) {
    if (TextObj) TextObj->rendererEnabled = true;
    for (const Talk& t : Talks) {
        if (GotString != t.vehicle) continue;
        if (PlayerPrefs::GetInt("LanguageIndex") != 0) {
            // An entry of -1 fails the first test, and an index past the end of the scene's list
            // fails the second; in both cases no text appears.
            if (t.prepared >= 0 && t.prepared < static_cast<int>(SalesGirlsTextsInAllLanguages.size()))
                if (auto* obj = SalesGirlsTextsInAllLanguages[t.prepared].get()) obj->SetActive(true);
        } else {
            StartCoroutine(Speak(t.line));
        }
        return;
    }
}

Routine SalesPersonsTextureChange::Speak(int index) {
    CR_Stopped = false;
    if (PlaneObj) PlaneObj->SetActive(true);
    // Goes by whole UTF-8 characters, because adding single bytes could show a broken character
    // between two steps. At 0.125 seconds each, the 29 characters of the last line take about 3.6
    // seconds.
    for (const std::string& ch : Utf8Characters(MyString[index])) {
        if (TextObj) TextObj->text += ch;
        co_await Seconds(CharacterDelay);
    }
    // Marks the end of the typing, not of the bubble, which stays for one more second.
    CR_Stopped = true;
    QV_INVOKE(PlaneObjOff, 1.0f);
}

void SalesPersonsTextureChange::PlaneObjOff() {
    if (PlaneObj) PlaneObj->SetActive(false);
}
