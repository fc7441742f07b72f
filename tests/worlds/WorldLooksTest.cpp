// How a world's pieces are drawn: a ground piece marked so throws no shadow.
#include <gtest/gtest.h>

#include "content/worlds/WorldBuilder.h"
#include "content/worlds/WorldDefinition.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

using namespace qv::content;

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
