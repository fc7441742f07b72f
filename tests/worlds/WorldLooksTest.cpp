// How a world's looks are drawn: look-only scenery is merged per look within each square of ground, and a
// ground piece marked so throws no shadow.
#include <gtest/gtest.h>

#include "content/worlds/PropRegistry.h"
#include "content/worlds/WorldBuilder.h"
#include "content/worlds/WorldDefinition.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

using namespace qv::content;

struct SceneryCase {
    const char* name;
    const char* cell;                  // the "cell" setting (empty: the default)
    std::vector<int> meshesPerSquare;  // looks drawn in each square, in order
    const char* error;                 // expected error (empty: none)
};
class SceneryTest : public ::testing::TestWithParam<SceneryCase> {};

TEST_P(SceneryTest, MergesEachLookWithinEachSquare) {
    TestApp app;
    WorldDefinition w;
    ContentErrors errors("test.json");
    GameObject& root = GameObject::Create("Props");
    PropContext ctx{Engine::current().activeScene(), w, root, errors};
    // Two red boxes and a green one near the start, one red box 100 m on.
    std::string settings = R"({"type": "Scenery", "name": "Scenery", )";
    if (*GetParam().cell) settings += std::string(R"("cell": )") + GetParam().cell + ", ";
    settings += R"("parts": [
        {"shape": "box", "size": [1, 1, 1], "position": [1, 0, 2], "color": "#ff0000"},
        {"shape": "box", "size": [1, 1, 1], "position": [2, 0, 30], "color": "#00ff00"},
        {"shape": "box", "size": [1, 1, 1], "position": [5, 0, 3], "color": "#ff0000"},
        {"shape": "box", "size": [1, 1, 1], "position": [3, 0, 100], "color": "#ff0000"}]})";
    (*PropRegistry::Find("Scenery"))(ctx, nlohmann::json::parse(settings), "props[0]");
    if (*GetParam().error) {
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.messages().front(), std::string("test.json: ") + GetParam().error);
        return;
    }
    EXPECT_TRUE(errors.empty()) << errors.messages().front();
    ASSERT_EQ(root.transform().childCount(), 1);
    Transform& scenery = root.transform().GetChild(0);
    std::vector<int> meshes;
    for (int i = 0; i < scenery.childCount(); ++i) {
        Transform& square = scenery.GetChild(i);
        for (int k = 0; k < square.childCount(); ++k)
            EXPECT_NE(square.GetChild(k).gameObject().GetComponent<MeshRenderer>(), nullptr);
        meshes.push_back(square.childCount());
    }
    EXPECT_EQ(meshes, GetParam().meshesPerSquare);
}

INSTANTIATE_TEST_SUITE_P(Squares, SceneryTest,
                         ::testing::Values(SceneryCase{"DefaultFortyMetres", "", {2, 1}, ""},
                                           SceneryCase{"LargeSquaresHoldEverything", "500", {2}, ""},
                                           SceneryCase{"SmallSquares", "10", {1, 1, 1}, ""},
                                           SceneryCase{
                                               "NoSquareSize", "0", {}, "props[0].cell: must be > 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldPieces, AGroundMarkedSoThrowsNoShadowAndEveryOtherPieceDoes) {
    TestApp app;
    for (bool casts : {true, false}) {
        PieceDefinition piece;
        piece.name = "Ground";
        piece.look.shape = "box";
        piece.look.size = {90, 2, 280};
        piece.castShadows = casts;
        GameObject& go = WorldBuilder::BuildPiece(Engine::current().activeScene(), piece);
        int drawn = 0;
        for (int i = 0; i < go.transform().childCount(); ++i)
            if (auto* mr = go.transform().GetChild(i).gameObject().GetComponent<MeshRenderer>()) {
                EXPECT_EQ(mr->castShadows, casts);
                EXPECT_TRUE(mr->receiveShadows);
                ++drawn;
            }
        EXPECT_EQ(drawn, 1);
    }
    // The shipped worlds' ground is marked in the file.
    ContentErrors errors("Jungle.json");
    auto w = LoadWorldFile(std::string(QUORVANTA_ASSETS_DIR) + "/worlds/Jungle.json", "Jungle", errors);
    ASSERT_TRUE(w.has_value());
    ASSERT_FALSE(w->pieces.empty());
    EXPECT_EQ(w->pieces.front().name, "Sand");
    EXPECT_FALSE(w->pieces.front().castShadows);
}

}  // namespace
}  // namespace qv::test
