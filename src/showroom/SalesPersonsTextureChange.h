#pragma once
// The salesperson spawned at a locked vehicle: wears an outfit drawn at random and says one line about the
// vehicle — typed letter by letter into her speech bubble in the first language, a prepared text shown at
// once in any other.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace qv {
class Material;
class Texture;
class Text3D;
}  // namespace qv

class SalesPersonsTextureChange : public qv::Component {
public:
    std::shared_ptr<qv::Material> Mat;
    std::vector<std::shared_ptr<qv::Texture>> Tex;
    std::vector<qv::Ref<qv::GameObject>> SalesGirlsTextsInAllLanguages;
    qv::Ref<qv::Text3D> TextObj;
    qv::Ref<qv::GameObject> PlaneObj;

    bool CR_Stopped = true;
    const std::array<std::string, 22> MyString{
        "Hey start your trip with \n a funny goofy Wheelchair.",
        "Awesome !! Play with a fun \n speedy Dustbin .\n",
        "Enjoy playing on a crazy \n bathtub on ramps.\n",
        "Cool, Get extreme furious \n on a speedy dashing car.\n",
        "Get excited on a Go Kart for some \n high-octane fun around the ramps.",
        "Enjoy on a noisy Luggage trolley\n to jump and drift.\n",
        "Drive on a huge powerful \n excavator JCB.\n",
        "Get fascinated with childhood \n memories on a kid kart.\n",
        " Go on a crazy window shopping \n with a shopping cart.\n",
        "Get wired and Travel on a High Five\n Monster Skate Board .\n",
        "Be relaxed from silly works\n on a speed office chair .",
        "Get on a hand trolley with\n a wheelie feel.\n",
        "Go nutty round and round \n on a chair on ramps.\n",
        "Get realistic experience on \n a shop trolley.\n",
        "Enjoy insane sky view on \n a Skate board.\n",
        "Go on ramps with a Luxury \n Feel on a Sofa.\n",
        "Get on a stretcher and freak \n out yourself.\n",
        "Go on a weird screwy experience \n on a toilet.\n",
        "Have a Idiotic experience \n creepy trash cart \n",
        "Hey You Only For Rich People.\n",
        "Hey You Only For Rich People.\n",
        "Hey You Only For Rich People."};

    struct Talk {
        const char* vehicle;
        int line;      // index into MyString
        int prepared;  // index into SalesGirlsTextsInAllLanguages, -1 for none
    };
    // The line of each vehicle, and the prepared text object that stands for it in the other languages.
    static const std::array<Talk, 22> Talks;
    static constexpr float CharacterDelay = 0.125f;

    void Start() override;
    void CanTalk(const std::string& GotString);
    qv::Routine Speak(int index);
    void PlaneObjOff();
};
