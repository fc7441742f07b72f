// How a world's pieces are drawn: a ground piece marked so throws no shadow; a ramp's slab shows its
// riding surface from above; a forest of one look is merged into pieces of neighbouring trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/vehicles/ShapePart.h"
#include "content/worlds/WorldBuilder.h"
#include "content/worlds/WorldDefinition.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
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

// The renderer draws a triangle's front only: seen from outside the slab, every face must be a front, and
// its normals must point out. Drawn the other way round, the camera sees the slab's underside through the
// riding surface (below where the vehicles ride), and that surface darkens it in the shadow map.
TEST(WorldPieces, ARampSlabFacesOutwardSoItsRidingSurfaceIsTheOneSeenFromAbove) {
    TestApp app;
    RampDefinition ramp;
    ramp.name = "Slide";
    ramp.profile = {{-4, 6}, {0, 5.8f}, {4, 4}, {8, 1}, {12, 0.5f}, {16, 1.5f}};
    ramp.width = 10;
    ramp.thickness = 0.6f;
    GameObject& go = WorldBuilder::BuildRamp(Engine::current().activeScene(), ramp);
    const MeshRenderer* drawn = nullptr;
    for (int i = 0; i < go.transform().childCount() && !drawn; ++i)
        drawn = go.transform().GetChild(i).gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(drawn, nullptr);
    const Mesh& mesh = *drawn->mesh;
    auto heightAt = [&](float z) {
        for (size_t k = 0; k + 1 < ramp.profile.size(); ++k)
            if (z <= ramp.profile[k + 1].x + 1e-4f) {
                const Vector2 a = ramp.profile[k], b = ramp.profile[k + 1];
                return a.y + (b.y - a.y) * (z - a.x) / (b.x - a.x);
            }
        return ramp.profile.back().y;
    };
    int faces[4] = {0, 0, 0, 0};  // top, bottom, left side, right side
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        const Vector3 centre = (mesh.vertices[a] + mesh.vertices[b] + mesh.vertices[c]) * (1.0f / 3);
        // Which face of the slab the triangle lies on, and the way out of the slab there.
        Vector3 out;
        int face;
        if (std::fabs(centre.x) > ramp.width * 0.5f - 1e-3f) {
            face = centre.x < 0 ? 2 : 3;
            out = {centre.x < 0 ? -1.0f : 1.0f, 0, 0};
        } else {
            const bool top = centre.y > heightAt(centre.z) - ramp.thickness * 0.5f;
            face = top ? 0 : 1;
            out = {0, top ? 1.0f : -1.0f, 0};
        }
        ++faces[face];
        // A front turns the other way round its outward side (the renderer mirrors Z into GL's eye space).
        const Vector3 turn =
            Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        EXPECT_LT(Vector3::Dot(turn, out), 0) << "face " << face << ", triangle " << t / 3;
        for (uint32_t v : {a, b, c}) EXPECT_GT(Vector3::Dot(mesh.normals[v], out), 0.5f) << "face " << face;
    }
    for (int n : faces) EXPECT_EQ(n, 2 * static_cast<int>(ramp.profile.size() - 1));
}

TEST(WorldPieces, ALookOfManyPartsIsMergedIntoPiecesOfNeighboursAndAFewPartsIntoOne) {
    TestApp app;
    // Two rows of 150 tree crowns along 300 m, one look, and a tree trunk of another look beside them.
    std::vector<ShapePart> parts;
    for (int i = 0; i < 300; ++i) {
        ShapePart crown;
        crown.shape = "sphere";
        crown.size = {3, 3, 3};
        crown.position = {i % 2 == 0 ? -20.0f : 20.0f, 6, static_cast<float>(i / 2) * 2};
        crown.color = Color(0.2f, 0.6f, 0.2f);
        parts.push_back(crown);
    }
    ShapePart trunk;
    trunk.shape = "cylinder";
    trunk.color = Color(0.4f, 0.25f, 0.1f);
    parts.push_back(trunk);
    int oneCrown = static_cast<int>(PartMesh(parts.front())->indexCount() / 3);
    GameObject& forest = GameObject::Create("Forest");
    const int made = AttachMergedParts(forest, parts, "Forest");
    ASSERT_EQ(made, forest.transform().childCount());
    int crownTriangles = 0, crownPieces = 0, trunkPieces = 0;
    float longest = 0;  // of the crown pieces along the rows
    for (int i = 0; i < made; ++i) {
        const MeshRenderer* mr = forest.transform().GetChild(i).gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(mr, nullptr);
        if (mr->material->color.g < 0.5f) {
            ++trunkPieces;
            continue;
        }
        const int triangles = static_cast<int>(mr->mesh->indexCount() / 3);
        EXPECT_LE(triangles, 1024);
        crownTriangles += triangles;
        ++crownPieces;
        longest = std::max(longest, mr->mesh->bounds().extents().z * 2);
    }
    EXPECT_EQ(trunkPieces, 1);
    EXPECT_EQ(crownTriangles, 300 * oneCrown);  // every crown once
    EXPECT_GE(crownPieces, 300 * oneCrown / 1024);
    EXPECT_LE(crownPieces, 2 * (300 * oneCrown / 1024 + 1));
    // Each piece holds trees that stand together: none reaches along a tenth of the 300 m rows.
    EXPECT_LT(longest, 30.0f);
}

}  // namespace
}  // namespace qv::test
