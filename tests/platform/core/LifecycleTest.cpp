// Lifecycle order, deferred destruction and weak references, scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "support/TestApp.h"

using namespace qv;

namespace {
// Shared by the recorders, the spawner and the scene event handlers, so a single list shows how
// their calls interleave. Comparing the whole list also catches calls that are missing or come
// twice.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    std::string id;
    // The id is set in the constructor because Awake may run inside AddComponent, before the
    // caller could assign it.
    explicit Recorder(std::string i = "") : id(std::move(i)) {}
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void Update() override { journal.push_back(id + ".Update"); }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

// Creates a child object with a recorder during its first Update.
class Spawner : public Component {
public:
    bool spawned = false;
    void Update() override {
        // Without this flag every Update would create another object, and the journal of the
        // second frame would hold more than the first one's Start and Update.
        if (spawned) return;
        spawned = true;
        GameObject::Create("Spawned").AddComponent<Recorder>("S");
        // Written after AddComponent returns, so entries of the new recorder that stand before it
        // were made inside that call.
        journal.push_back("spawned");
    }
};

// Returns what was recorded since the last call and empties the journal. Tests also call it and
// ignore the result, to drop the entries made by their setup.
std::vector<std::string> Take() {
    auto j = journal;
    journal.clear();
    return j;
}

struct LifecycleTest : ::testing::Test {
    // The journal outlives each test, so entries left by an earlier one, or made while app was
    // constructed, have to go first.
    void SetUp() override { journal.clear(); }
    test::TestApp app;
};
}  // namespace

TEST_F(LifecycleTest, SceneObjectsAwakeAndEnableBeforeAnyStartThenUpdateEachFrame) {
    SceneManager::RegisterScene("LifeA", 500, [](Scene& s) {
        s.CreateGameObject("A").AddComponent<Recorder>("A");
        GameObject& b = s.CreateGameObject("B");
        b.AddComponent<Recorder>("B");
        GameObject& hidden = s.CreateGameObject("Hidden");
        hidden.AddComponent<Recorder>("H");
        // The recorder is added while the object is still active, yet no H.Awake is expected from
        // the load: waking waits until the builder has returned, and by then the object is
        // inactive.
        hidden.SetActive(false);
    });
    SceneManager::sceneLoaded += [](Scene& s, LoadSceneMode) { journal.push_back("loaded " + s.name()); };
    app.engine().LoadSceneNow("LifeA");
    app.Frame();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "loaded LifeA",
                                        "A.Start", "B.Start", "A.Update", "B.Update"}));
    // An object created inactive wakes at its first activation, and starts before its first Update.
    GameObject::Find("A");  // still findable
    GameObject* hidden = nullptr;
    // Find skips inactive objects, so the hidden one has to be picked out of the engine's full
    // list by name.
    for (auto* go : app.engine().AllObjects())
        if (go->name == "Hidden") hidden = go;
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "Find only sees active objects";
    hidden->SetActive(true);
    // Both calls happen inside SetActive, before any frame runs.
    EXPECT_EQ(Take(), (std::vector<std::string>{"H.Awake", "H.OnEnable"}));
    app.Frame();
    // The late H.Start comes before every Update of the frame, including those of A and B, which
    // started long ago.
    EXPECT_EQ(Take(), (std::vector<std::string>{"H.Start", "A.Update", "B.Update", "H.Update"}));
}

TEST_F(LifecycleTest, DeactivationAndDisablingCallBackInOrderWithoutSecondAwakeOrStart) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    auto& p = parent.AddComponent<Recorder>("P");
    child.AddComponent<Recorder>("C");
    app.Frame();
    Take();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // activeSelf is the child's own flag, which the parent does not touch; activeInHierarchy also
    // depends on the parent.
    EXPECT_TRUE(child.activeSelf());
    app.Frame();
    // The parent is told before the child, and the frame that ran in between adds no Update for
    // either.
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
    child.SetActive(false);
    parent.SetActive(true);  // the child keeps its own flag
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnEnable"}));
    // Disabling the component gives the same OnDisable as deactivating its object, and the
    // following frame again brings no Update.
    p.SetEnabled(false);
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnDisable"}));
    p.SetEnabled(true);
    child.SetActive(true);
    app.Frame();
    // Neither Awake nor Start appears again; coming back costs only an OnEnable.
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnEnable", "C.OnEnable", "P.Update", "C.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject::Create("Spawner").AddComponent<Spawner>();
    app.Frame();
    // The spawner's object is born in the middle of the updates, so its Start and first Update
    // wait for the next frame, although Awake and OnEnable have already run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"S.Awake", "S.OnEnable", "spawned"}));
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"S.Start", "S.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    parent.AddComponent<Recorder>("P");
    child.AddComponent<Recorder>("C");
    app.Frame();
    Take();
    // These references do not keep their targets alive. They turn false once the target is
    // destroyed, so they may be tested after the frame, when parent and child themselves must no
    // longer be used.
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Recorder> rec(child.GetComponent<Recorder>());
    Destroy(parent);
    EXPECT_TRUE(parentRef) << "still alive until the frame ends";
    EXPECT_NE(GameObject::Find("Parent"), nullptr);
    app.Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(rec);
    EXPECT_EQ(rec.get(), nullptr);
    // Both objects still get their Update in the last frame. Then the whole subtree is disabled
    // before the first OnDestroy, so no object is destroyed while its parent or child is still
    // enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.Update", "C.Update", "P.OnDisable", "C.OnDisable",
                                                "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Parent"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyAndComponentDestroy) {
    GameObject& go = GameObject::Create("Timed");
    auto& r = go.AddComponent<Recorder>("T");
    Ref<Recorder> rr(r);
    Ref<GameObject> ref(go);
    // Destroys the component alone: after the frame its reference is false while the one to the
    // object still holds. The variable r dangles from then on.
    Destroy(r);
    app.Frame();
    EXPECT_FALSE(rr);
    EXPECT_TRUE(ref);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    Destroy(go, 1.0f);
    app.Run(0.9);
    EXPECT_TRUE(ref);
    // With the 0.9 s before, this makes 1.1 s, past the delay of 1 s.
    app.Run(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SingleLoadSwitchesAtTheNextFrameAndKeepsDontDestroyOnLoadObjects) {
    SceneManager::RegisterScene("First", 501, [](Scene& s) {
        s.CreateGameObject("Old").AddComponent<Recorder>("Old");
        GameObject& keep = s.CreateGameObject("Keeper");
        keep.AddComponent<Recorder>("Keep");
        // The child is never passed to DontDestroyOnLoad itself; it has to survive because its
        // parent does.
        GameObject::Create("KeeperChild", &keep.transform());
        DontDestroyOnLoad(keep);
    });
    SceneManager::RegisterScene("Second", 502,
                                [](Scene& s) { s.CreateGameObject("New").AddComponent<Recorder>("New"); });
    SceneManager::sceneUnloaded += [](Scene& s) { journal.push_back("unloaded " + s.name()); };
    SceneManager::sceneLoaded += [](Scene& s, LoadSceneMode) { journal.push_back("loaded " + s.name()); };
    app.engine().LoadSceneNow("First");
    app.Frame();
    // Drops the entries of the first load, so that index 0 below is the first call of the switch.
    Take();
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First") << "the switch waits for the next frame";
    app.Frame();
    auto j = Take();
    // Start of the new scene's objects comes after the loaded event; the kept object just goes on updating.
    EXPECT_EQ(j[0], "Old.OnDisable");
    // The old scene is disabled, destroyed and reported as unloaded before the first object of the
    // new one wakes. Only these six entries are checked by position; what follows the loaded event
    // is left open.
    EXPECT_EQ(j[1], "Old.OnDestroy");
    EXPECT_EQ(j[2], "unloaded First");
    EXPECT_EQ(j[3], "New.Awake");
    EXPECT_EQ(j[4], "New.OnEnable");
    EXPECT_EQ(j[5], "loaded Second");
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keep.OnDestroy"), 0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 502);
    ASSERT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper/KeeperChild"), nullptr);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::RegisterScene("AsyncTarget", 503, [](Scene& s) { s.CreateGameObject("Arrived"); });
    auto op = SceneManager::LoadSceneAsync("AsyncTarget");
    // Set before any frame runs, so the load cannot finish first.
    op->allowSceneActivation = false;
    app.Frames(20);
    // Progress stops at 0.9 however many frames pass, and the old scene stays active meanwhile.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(SceneManager::GetActiveScene().name(), "AsyncTarget");
    op->allowSceneActivation = true;
    // One frame is enough once activation is allowed, as the rest of the load was already done.
    app.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "AsyncTarget");
    EXPECT_NE(GameObject::Find("Arrived"), nullptr);
}

TEST_F(LifecycleTest, FindByTagAndPathAndGetComponentInChildren) {
    GameObject& root = GameObject::Create("Canvas");
    GameObject& panel = GameObject::Create("Panel", &root.transform());
    GameObject& label = GameObject::Create("Label", &panel.transform());
    label.tag = "Player";
    label.AddComponent<Recorder>("L");
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Label"), &label);
    EXPECT_EQ(GameObject::FindWithTag("Player"), &label);
    // The label lies two levels below the root, so the search must go deeper than direct children.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), label.GetComponent<Recorder>());
    // The search upwards begins with the object itself, not with its parent.
    EXPECT_EQ(label.GetComponentInParent<Recorder>(), label.GetComponent<Recorder>());
    // The label's own flag stays on; it drops out of the lookups because an ancestor is inactive.
    panel.SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    // The argument true takes inactive objects into the search.
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, InstantiateWiresThePrefabBeforeAwake) {
    struct Wired : Component {
        int value = 0;
        // Separates the ways to fail: -1 means Awake never ran, 0 means it ran before the value
        // was wired, and 7 is the expected result.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Prefab prefab = [](Scene& s) -> GameObject& {
        GameObject& go = s.CreateGameObject("Thing");
        go.AddComponent<Wired>().value = 7;  // wired after AddComponent, as a scene editor would have it
        return go;
    };
    GameObject& go = Instantiate(prefab, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(go.GetComponent<Wired>()->seenInAwake, 7);
    EXPECT_EQ(go.transform().position(), Vector3(1, 2, 3));
}
