// Objects and components leave their lists in constant time without disturbing the order of the rest;
// per-scene registries keep joining order across scenes and follow an object into another scene; every
// new engine puts process-wide run state back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Time.h"
#include "support/TestApp.h"

using namespace qv;

namespace {
// Object names in the order in which their tickers were updated.
std::vector<std::string> updates;

struct Ticker : Component {
    void Update() override { updates.push_back(name()); }
};

// Being enabled is what puts a member on the list. An inactive one is therefore missing, and one
// that comes back joins at the end instead of at its old place.
struct Member : Component {
    void OnEnable() override { SceneRegistry<Member>::Add(this); }
    void OnDisable() override { SceneRegistry<Member>::Remove(this); }
};

std::vector<std::string> Names(const std::vector<Member*>& members) {
    std::vector<std::string> out;
    for (auto* m : members) out.push_back(m->name());
    return out;
}

struct SceneSlotsTest : ::testing::Test {
    void SetUp() override { updates.clear(); }
    test::TestApp app;
};
}  // namespace

TEST_F(SceneSlotsTest, RemovalsKeepTheOrderOfObjectsAndComponents) {
    for (const char* n : {"A", "B", "C", "D", "E"}) GameObject::Create(n).AddComponent<Ticker>();
    Destroy(GameObject::Find("B"));
    // Only the component goes here, while B goes as a whole. From now on the order of updates and
    // the order of objects can differ.
    Destroy(*GameObject::Find("D")->GetComponent<Ticker>());
    app.Frame();
    // Drops the updates of the frame in which the destruction took place.
    updates.clear();
    GameObject::Create("F").AddComponent<Ticker>();
    // The new ticker joins after F's, so D is updated last, although its object keeps its place
    // between C and E. Two frames show that the order holds.
    GameObject::Find("D")->AddComponent<Ticker>();
    app.Frames(2);
    EXPECT_EQ(updates, (std::vector<std::string>{"A", "C", "E", "F", "D", "A", "C", "E", "F", "D"}));
    std::vector<std::string> objects;
    for (auto& o : app.engine().activeScene().objects()) objects.push_back(o->name);
    EXPECT_EQ(objects, (std::vector<std::string>{"A", "C", "D", "E", "F"}));
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(GameObject::Find("F")->name, "F");
}

TEST_F(SceneSlotsTest, RegistriesListInJoiningOrderAndFollowAnObjectIntoAnotherScene) {
    SceneManager::RegisterScene("SlotsFirst", 9201, [](Scene& s) {
        GameObject& kept = s.CreateGameObject("Kept");
        kept.AddComponent<Member>();
        // Moves the object out of the scene being built, and its registry entry has to go with it.
        // It must still be listed ahead of Left, which joins later.
        DontDestroyOnLoad(kept);
        s.CreateGameObject("Left").AddComponent<Member>();
    });
    SceneManager::RegisterScene("SlotsSecond", 9202,
                                [](Scene& s) { s.CreateGameObject("Next").AddComponent<Member>(); });
    app.engine().LoadSceneNow("SlotsFirst");
    EXPECT_EQ(Names(SceneRegistry<Member>::All()), (std::vector<std::string>{"Kept", "Left"}));
    app.engine().LoadSceneNow("SlotsSecond");
    // Left went with its scene, and Next joined behind Kept although the two are in different
    // scenes.
    EXPECT_EQ(Names(SceneRegistry<Member>::All()), (std::vector<std::string>{"Kept", "Next"}));

    GameObject* kept = GameObject::Find("Kept");
    ASSERT_NE(kept, nullptr);
    kept->SetActive(false);
    EXPECT_EQ(Names(SceneRegistry<Member>::All()), (std::vector<std::string>{"Next"}));
    kept->SetActive(true);  // joins again, last
    EXPECT_EQ(Names(SceneRegistry<Member>::All()), (std::vector<std::string>{"Next", "Kept"}));
    // All lists the members of every scene together, so the persistent scene's own registry is
    // asked to show that the entry really moved there.
    auto* reg = app.engine().persistentScene().GetExtension<SceneRegistry<Member>>();
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->Contains(kept->GetComponent<Member>()));
}

TEST(ProcessStateTest, EveryNewEngineResetsRegisteredStateAndALaterRegistrationReplaces) {
    // Static because the registered callbacks outlive this test and later engines run them; a
    // local variable would be gone by then.
    static int value = 0;
    ProcessState::Register("test value", [] { value = 1; });
    // The same name replaces the first callback, so a reset gives 2, and the name is listed once.
    ProcessState::Register("test value", [] { value = 2; });
    value = 7;
    Time::timeScale = 0.25f;
    {
        test::TestApp app;
        EXPECT_EQ(value, 2);
        EXPECT_EQ(Time::timeScale, 1.0f);
        // Spoiled again, so that the second engine has to do its own reset for the check after it
        // to pass.
        value = 7;
    }
    test::TestApp again;
    EXPECT_EQ(value, 2);
    auto names = ProcessState::Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test value"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Time"), 1);
}

TEST_F(SceneSlotsTest, ADestroyPendingWhenASceneIsLoadedAtOnceIsDroppedWithItsObject) {
    SceneManager::RegisterScene("SlotsPending", 9203, [](Scene& s) { s.CreateGameObject("After"); });
    GameObject& gone = GameObject::Create("Gone");
    gone.AddComponent<Ticker>();
    GameObject& partly = GameObject::Create("Partly");
    Destroy(gone);
    // Unlike the object above, this one has only its component waiting to be destroyed; the next
    // line adds a destruction with a delay.
    Destroy(partly.AddComponent<Ticker>());
    Destroy(GameObject::Create("Later"), 0.5f);
    // The load removes these objects before the end of a frame has carried out any of the three
    // requests. The requests have to be dropped with them, or the frames that follow would act on
    // objects that no longer exist.
    app.engine().LoadSceneNow("SlotsPending");
    app.Frames(40);
    EXPECT_NE(GameObject::Find("After"), nullptr);
    EXPECT_EQ(GameObject::Find("Gone"), nullptr);
    // No frame ran before the load, so neither ticker may ever have been updated.
    EXPECT_TRUE(updates.empty());
}
