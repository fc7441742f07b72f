// The vehicle and world files: every packaged file loads, and a broken one names its file, its field and
// what is wrong, and is left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleLibrary.h"
#include "content/worlds/PropRegistry.h"
#include "content/worlds/WorldBuilder.h"
#include "content/worlds/WorldDefinition.h"
#include "economy/CostsManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Text.h"
#include "ride/PlayerMove.h"
#include "ride/VehicleInst.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

using namespace qv::content;

// The library and CostsManager::CarNames are compared index by index, so a file that loads but
// lands in another slot fails too. The streamed front() is evaluated only when the expectation
// fails, so an empty error list is not read.
TEST(VehicleFiles, AllTwentyTwoLoadInCatalogueOrderWithTheirEngineSound) {
    const VehicleLibrary& lib = VehicleLibrary::Get();
    EXPECT_TRUE(lib.errors().empty()) << lib.errors().front();
    // This is an ASSERT because the loop uses the library's size to index CarNames; a longer
    // library would read past the end of that list.
    ASSERT_EQ(lib.all().size(), CostsManager::CarNames.size());
    for (size_t i = 0; i < lib.all().size(); ++i) {
        const VehicleDefinition& d = lib.all()[i];
        EXPECT_EQ(d.name, CostsManager::CarNames[i]);
        EXPECT_EQ(d.engineClip, VehicleInst::EngineClipIndex(d.name)) << d.name;
        EXPECT_GE(d.wheels.size(), 4u) << d.name;
    }
}

// One row of the broken-file table. The name becomes the suffix of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct BadVehicle {
    const char* name;
    // Either a JSON merge patch or, after the prefix "RAW:", the whole text of the file. In a
    // merge patch objects merge key by key, a null removes its key and an array replaces the old
    // array whole.
    const char* patch;     // merged over a good file
    // Looked for as a substring of the first error only, so each patch has to make this the first
    // fault reported.
    const char* expected;  // in the error
};

class BrokenVehicleFile : public ::testing::TestWithParam<BadVehicle> {};

// A temporary folder gets a good Sofa, the shared base.json and a damaged Toilet, and a separate
// library is loaded from it with just those two names. Sofa has to survive, which shows that one
// bad file does not stop the others.
TEST_P(BrokenVehicleFile, IsLeftOutWithFileFieldAndReason) {
    TempDir dir;
    const std::string src = std::string(QUORVANTA_ASSETS_DIR) + "/vehicles/";
    std::filesystem::copy_file(src + "base.json", dir.path() / "base.json");
    std::filesystem::copy_file(src + "Sofa.json", dir.path() / "Sofa.json");
    std::ifstream in(src + "Toilet.json");
    nlohmann::json toilet = nlohmann::json::parse(in);
    std::string patch = GetParam().patch;
    std::string text;
    // rfind with start 0 is a "starts with" test, and substr(4) drops the prefix. The raw path
    // exists because a text that is not valid JSON could not pass through parse and dump.
    if (patch.rfind("RAW:", 0) == 0) {
        text = patch.substr(4);
    } else {
        // {"body": {"mass": null}} removes just the mass and keeps the rest of the body, while
        // {"parts": []} empties the whole list.
        toilet.merge_patch(nlohmann::json::parse(patch));
        text = toilet.dump();
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load reads the file.
    std::ofstream(dir.path() / "Toilet.json") << text;
    VehicleLibrary lib = VehicleLibrary::Load(dir.str(), {"Sofa", "Toilet"});
    // The count is checked first because the next line reads element 0.
    ASSERT_EQ(lib.all().size(), 1u);
    EXPECT_EQ(lib.all()[0].name, "Sofa") << "the good file still loads";
    ASSERT_FALSE(lib.errors().empty());
    const std::string& e = lib.errors().front();
    EXPECT_NE(e.find("Toilet.json"), std::string::npos) << e;
    EXPECT_NE(e.find(GetParam().expected), std::string::npos) << e;
}

// Rows that patch an array must supply all of it. NegativeRadius therefore lists four wheels, so
// that the count rule is met and the radius of wheel 0 is what fails, while ThreeWheels has good
// radii and fails on the count alone.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, BrokenVehicleFile,
    ::testing::Values(
        BadVehicle{"NotJson", "RAW:{\"name\": \"Toilet\",", "(file): is not valid JSON"},
        BadVehicle{"WrongName", R"({"name": "Toilett"})", "name: must be \"Toilet\""},
        BadVehicle{"NoParts", R"({"parts": []})", "parts: must list at least one part"},
        BadVehicle{"BadShape", R"({"parts": [{"shape": "blob", "size": [1, 1, 1]}]})",
                   "parts[0].shape: unknown shape \"blob\""},
        BadVehicle{"FlatPart", R"({"parts": [{"shape": "box", "size": [1, 0, 1]}]})",
                   "parts[0].size: every side must be > 0"},
        BadVehicle{"BadColour", R"({"parts": [{"shape": "box", "size": [1, 1, 1], "color": "red"}]})",
                   "parts[0].color: must be"},
        BadVehicle{
            "ThreeWheels",
            R"({"wheels": [{"position": [0,0.1,0], "radius": 0.1}, {"position": [0,0.1,0], "radius": 0.1}, {"position": [0,0.1,0], "radius": 0.1}]})",
            "wheels: needs at least four wheels"},
        BadVehicle{
            "NegativeRadius",
            R"({"wheels": [{"position": [0,0.1,0], "radius": -1}, {"position": [0,0.1,0], "radius": 0.1}, {"position": [0,0.1,0], "radius": 0.1}, {"position": [0,0.1,0], "radius": 0.1}]})",
            "wheels[0].radius: must be > 0"},
        BadVehicle{"NoMass", R"({"body": {"mass": null}})", "body.mass: missing"},
        BadVehicle{"Sign", R"({"OneRMinusOne": 2})", "OneRMinusOne: must be 1 or -1"},
        BadVehicle{"Clip", R"({"engineClip": 9})", "engineClip: must be a clip index 0..7"},
        BadVehicle{"Pose", R"({"seat": {"pose": "dance"}})", "seat.pose: unknown pose \"dance\""},
        BadVehicle{"Vector", R"({"collider": {"size": [1, 2]}})", "collider.size: must be [x, y, z]"}),
    [](const auto& info) { return std::string(info.param.name); });

// One definition is built twice in the same scene. The ride build must carry the tag, the physics
// and the player script; the showroom build must have no Rigidbody, wheel collider, box collider
// or rider.
TEST(VehicleBuilder, RideAndShowroomShareTheHierarchy) {
    TestApp app;
    const VehicleDefinition* def = VehicleLibrary::Get().Find("OfficeChair");
    ASSERT_NE(def, nullptr);
    GameObject& ride = BuildVehicle(Engine::current().activeScene(), *def, VehicleUse::Ride);
    VehicleBuildOptions bare;
    bare.withRider = false;
    GameObject& shown = BuildVehicle(Engine::current().activeScene(), *def, VehicleUse::Showroom, bare);
    EXPECT_EQ(ride.tag, "Player");
    // The body has to be child 0, not merely some child, so a builder that adds another child
    // first breaks this.
    EXPECT_EQ(ride.transform().GetChild(0).gameObject().name, "Body");
    auto* pm = ride.GetComponent<PlayerMove>();
    ASSERT_NE(pm, nullptr);
    // OfficeChair has five wheels, one above the minimum of four. PlayerMove must get as many
    // meshes as wheel colliders.
    EXPECT_EQ(pm->wheels.size(), 5u);
    EXPECT_EQ(pm->Meshes.size(), 5u);
    EXPECT_NE(pm->MainChar.get(), nullptr);
    auto* box = ride.GetComponentInChildren<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->gameObject().name, "Collider");
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FLOAT_EQ(ride.GetComponent<Rigidbody>()->mass, def->body.mass);
    EXPECT_EQ(shown.GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(shown.GetComponentsInChildren<WheelCollider>(true).empty());
    EXPECT_TRUE(shown.GetComponentsInChildren<BoxCollider>(true).empty());
    for (Transform* t : shown.transform().children()) EXPECT_NE(t->gameObject().name, "MainChar");
}

// The vector comparison depends on order, so a reordered worlds.json fails even with the same six
// names.
TEST(WorldFiles, TheOrderAndTheShippedWorldLoad) {
    ContentErrors errors(std::string(QUORVANTA_ASSETS_DIR) + "/worlds/worlds.json");
    EXPECT_EQ(LoadWorldOrder(errors.file(), errors),
              (std::vector<std::string>{"Beach", "City", "Desert", "Flush", "Blender", "Jungle"}));
    ContentErrors beach("Beach.json");
    auto w = LoadWorldFile(std::string(QUORVANTA_ASSETS_DIR) + "/worlds/Beach.json", "Beach", beach);
    // The optional must be tested before the arrow operator below is used on it.
    ASSERT_TRUE(w.has_value()) << beach.messages().front();
    EXPECT_NE(w->FindVolume("Parachute"), nullptr);
    EXPECT_NE(w->FindVolume("OnlyRag"), nullptr);
}

struct BadWorld {
    const char* name;
    // A merge patch as for the vehicles, with one extra key, "dropVolume", which the test handles
    // itself and removes before merging.
    const char* patch;
    const char* expected;
};
class BrokenWorldFile : public ::testing::TestWithParam<BadWorld> {};

// Unlike the vehicle test, this one writes no file: the shipped Beach document is damaged in
// memory and handed straight to ReadWorldDefinition. Only the collected messages are checked; the
// returned definition is ignored.
TEST_P(BrokenWorldFile, NamesTheFieldAndWhatIsWrong) {
    std::ifstream in(std::string(QUORVANTA_ASSETS_DIR) + "/worlds/Beach.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    nlohmann::json patch = nlohmann::json::parse(GetParam().patch);
    // A merge patch can only replace an array whole, so leaving out the volumes of one kind needs
    // this filter. {"dropVolume": "Ground"} keeps every volume whose kind is not "Ground".
    if (patch.contains("dropVolume")) {
        // Starting from an explicit array leaves [] and not null if the filter drops everything.
        nlohmann::json kept = nlohmann::json::array();
        for (auto& v : doc["volumes"])
            if (v["kind"] != patch["dropVolume"]) kept.push_back(v);
        doc["volumes"] = kept;
        // Without this the helper key would be merged into the world document as a field of its
        // own.
        patch.erase("dropVolume");
    }
    doc.merge_patch(patch);
    ContentErrors errors("assets/worlds/Beach.json");
    ReadWorldDefinition(doc, "Beach", errors);
    // The two front() calls below need at least one message.
    ASSERT_FALSE(errors.empty());
    bool found = false;
    // All messages are searched because one patch can cause several faults: BadKind replaces the
    // whole volume list with a single "Lava" entry, which also takes away the CrashView and Ground
    // volumes.
    for (const auto& m : errors.messages()) found = found || m.find(GetParam().expected) != std::string::npos;
    EXPECT_TRUE(found) << errors.messages().front();
    // The prefix is the path given to ContentErrors, not the one the file was read from. rfind
    // with start 0 requires it at the very beginning.
    EXPECT_EQ(errors.messages().front().rfind("assets/worlds/Beach.json: ", 0), 0u);
}

// BackwardsRamp gives both profile points z 0, so equal values already count as not increasing,
// and the error names the second point, index 1. NothingDrawn empties pieces and ramps together.
INSTANTIATE_TEST_SUITE_P(
    Worlds, BrokenWorldFile,
    ::testing::Values(
        BadWorld{"NoCrashView", R"({"dropVolume": "CrashView"})", "volumes: needs a \"CrashView\" volume"},
        BadWorld{"NoGround", R"({"dropVolume": "Ground"})", "volumes: needs a \"Ground\" volume"},
        BadWorld{"NothingDrawn", R"({"pieces": [], "ramps": []})", "pieces: nothing to draw"},
        BadWorld{"NoCrashCamera", R"({"cameras": {"crash": null}})", "cameras.crash: missing"},
        BadWorld{"BadKind", R"({"volumes": [{"kind": "Lava", "position": [0,0,0], "size": [1,1,1]}]})",
                 "volumes[0].kind: unknown volume kind \"Lava\""},
        BadWorld{"BackwardsRamp", R"({"ramps": [{"width": 5, "profile": [[0, 1], [0, 2]]}]})",
                 "ramps[0].profile[1]: z must increase"},
        BadWorld{"PropWithoutType", R"({"props": [{"speed": 3}]})", "props[0].type: missing"},
        BadWorld{"NoStart", R"({"start": null})", "start: missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropRegistry, BuildsARegisteredPropFromItsSettings) {
    TestApp app;
    // The builder receives the entry and its path in the document. With "props[0]" as f, a fault
    // in the tag would be reported against "props[0].tag".
    PropRegistration spin("TestSpinner", [](PropContext& ctx, const nlohmann::json& s, const std::string& f) {
        GameObject& go = ctx.BuildPieces(s, f);
        go.tag = ReadString(s, "tag", f + ".tag", "", ctx.errors, true);
    });
    WorldDefinition w;
    ContentErrors errors("test.json");
    GameObject& root = GameObject::Create("Props");
    // The context carries what a builder works with: the scene, the world, the parent for new
    // objects and the error collector. The checks below find the prop under root.
    PropContext ctx{Engine::current().activeScene(), w, root, errors};
    const nlohmann::json entry =
        R"({"type": "TestSpinner", "name": "Fan", "position": [1, 2, 3], "tag": "Spin",
                                     "parts": [{"shape": "box", "size": [1, 1, 1]}]})"_json;
    (*PropRegistry::Find("TestSpinner"))(ctx, entry, "props[0]");
    EXPECT_TRUE(errors.empty());
    // Exactly one child proves that the two-part job of building and tagging made a single object,
    // and it makes GetChild(0) valid.
    ASSERT_EQ(root.transform().childCount(), 1);
    GameObject& fan = root.transform().GetChild(0).gameObject();
    EXPECT_EQ(fan.name, "Fan");
    EXPECT_EQ(fan.tag, "Spin");
    EXPECT_EQ(fan.transform().position(), (Vector3{1, 2, 3}));
    // An unknown type gives null, so a caller has to check the result before calling through it.
    EXPECT_EQ(PropRegistry::Find("NoSuchProp"), nullptr);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// No world file exists under this name. Build must still leave a usable scene whose Error text
// names the world, the file and the reason.
TEST(WorldBuilder, AWorldWhoseFileFailsBuildsABareSceneThatSaysSo) {
    TestApp app;
    content::WorldBuilder::Build(Engine::current().activeScene(), "Atlantis");
    app.Frame();
    GameObject* error = GameObject::Find("Canvas/Error");
    ASSERT_NE(error, nullptr);
    auto* text = error->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("\"Atlantis\" could not be loaded"), std::string::npos);
    // "(file)" stands where a field name would be when the fault concerns the file as a whole, as
    // in the NotJson vehicle row.
    EXPECT_NE(text->text.find("Atlantis.json: (file): cannot be read"), std::string::npos) << text->text;
    // The bare scene holds no vehicles, so code that runs in it cannot count on
    // VehicleInst::instance.
    EXPECT_EQ(VehicleInst::instance.get(), nullptr);
}

}  // namespace
}  // namespace qv::test
