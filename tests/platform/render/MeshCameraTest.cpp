// Procedural meshes, shared materials, the choice of the drawing camera and projections.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// The maker is a plain function pointer, so the lambdas in the list below can't capture anything.
// The mesh is built only when its test runs.
struct MeshCase {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
    Vector3 min, max;
};

// GoogleTest finds this by its name and argument types and uses it to print the case. Without it,
// a failure would show the struct's raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveTest : public ::testing::TestWithParam<MeshCase> {};

// Every primitive has its documented bounds, valid indices, unit normals, and triangles that all turn
// the same way around their normals (the renderer culls the others).
TEST_P(PrimitiveTest, BoundsIndicesAndWinding) {
    auto m = GetParam().make();
    // An empty mesh would pass the loops below with nothing checked. The size checks that follow
    // must also stop the test, since one index is used for both vertices and normals.
    ASSERT_FALSE(m->triangles.empty());
    ASSERT_EQ(m->vertices.size(), m->normals.size());
    ASSERT_EQ(m->vertices.size(), m->uv.size());
    Vector3 lo = m->boundsMin(), hi = m->boundsMax();
    for (int i = 0; i < 3; ++i) {
        // The tolerance leaves room for round shapes, which are built from flat pieces and may not
        // have a vertex exactly at their widest point.
        EXPECT_NEAR(lo[i], GetParam().min[i], 0.02f) << "axis " << i;
        EXPECT_NEAR(hi[i], GetParam().max[i], 0.02f) << "axis " << i;
    }
    // Stops at the first bad index, because the triangle loop below uses these indices without
    // checking them again.
    for (uint32_t t : m->triangles) ASSERT_LT(t, m->vertices.size());
    for (auto& n : m->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f);
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        Vector3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
                c = m->vertices[m->triangles[t + 2]];
        // The cross product's length is twice the triangle's area, so a near-zero length means the
        // triangle has no usable direction.
        Vector3 face = Vector3::Cross(b - a, c - a);
        if (face.magnitude() < 1e-7f) continue;  // degenerate (a pole)
        // Only the sign of the dot product matters, so the three normals are added without
        // dividing or normalising. The sum also suits smooth shapes, where the corners' normals
        // differ.
        Vector3 n =
            m->normals[m->triangles[t]] + m->normals[m->triangles[t + 1]] + m->normals[m->triangles[t + 2]];
        // The cross product must point against the normals. For the corners (0,0,0), (1,0,0),
        // (0,1,0) it is (0,0,1), so their normals have to point to -Z.
        ASSERT_LT(Vector3::Dot(face, n), 0) << "triangle " << t / 3;
    }
}

// Sizes are full lengths, so a box of {2, 1, 4} reaches 1, 0.5 and 2 from its centre. The
// capsule's height of 2 includes its round ends, and the ring reaches 1 + 0.2 = 1.2 outwards. The
// function at the end names each test after its case, so the names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(
        MeshCase{"Box",
                 [] {
                     return Mesh::Box({2, 1, 4});
                 },
                 {-1, -0.5f, -2},
                 {1, 0.5f, 2}},
        MeshCase{"Wedge",
                 [] {
                     return Mesh::Wedge({2, 1, 4});
                 },
                 {-1, -0.5f, -2},
                 {1, 0.5f, 2}},
        MeshCase{"Cylinder", [] { return Mesh::Cylinder(0.5f, 2); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        MeshCase{"Cone", [] { return Mesh::Cone(0.5f, 1); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        MeshCase{"Sphere", [] { return Mesh::Sphere(0.5f); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        MeshCase{"Capsule", [] { return Mesh::Capsule(0.5f, 2); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        MeshCase{"Plane", [] { return Mesh::Plane(10, 6); }, {-5, 0, -3}, {5, 0, 3}},
        MeshCase{"Ring", [] { return Mesh::Ring(1, 0.2f); }, {-1.2f, -0.2f, -1.2f}, {1.2f, 0.2f, 1.2f}},
        MeshCase{"Merged",
                 [] {
                     // The parts don't touch, so each limit comes from one of them: the box at -2
                     // gives the least x of -2.5, and the sphere raised by 0.5 gives the greatest
                     // x of 2.5 and the top at 1.
                     return Mesh::Merge({{Mesh::Box(), Matrix4x4::Translate({-2, 0, 0})},
                                         {Mesh::Sphere(0.5f), Matrix4x4::Translate({2, 0.5f, 0})}});
                 },
                 {-2.5f, -0.5f, -0.5f},
                 {2.5f, 1, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

class RenderSceneTest : public ::testing::Test {
protected:
    // A fixed size makes the screen centre (640, 360), which the projection test relies on.
    void SetUp() override { Screen::SetResolution(1280, 720); }
    Scene& scene() { return app.engine().activeScene(); }
    TestApp app;
};

TEST_F(RenderSceneTest, EnabledCameraWithHighestDepthDraws) {
    GameObject& a = scene().CreateGameObject("A");
    Camera& ca = a.AddComponent<Camera>();
    ca.depth = 1;
    GameObject& b = scene().CreateGameObject("B");
    Camera& cb = b.AddComponent<Camera>();
    cb.depth = 5;
    app.Frame();
    EXPECT_EQ(Camera::main(), &cb);
    // No frame runs between these changes and the checks, so the choice of camera must follow them
    // at once. A disabled component and an inactive object both take a camera out of the choice.
    cb.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &ca);
    cb.SetEnabled(true);
    b.SetActive(false);
    EXPECT_EQ(Camera::main(), &ca);
    a.SetActive(false);
    // With no usable camera left the result is null, which callers have to expect.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderSceneTest, WorldToScreenFollowsTheLeftHandedAxes) {
    GameObject& go = scene().CreateGameObject("Cam");
    Camera& cam = go.AddComponent<Camera>();
    // Looking along +Z from the origin: +X is to the right, +Y up.
    Vector3 centre = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 0.01f);
    EXPECT_NEAR(centre.y, 360, 0.01f);
    // The z of a screen point is the distance ahead of the camera in world units, not a depth from
    // 0 to 1.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 10}).x, 640);
    // Screen y grows upwards from the bottom, so a higher point has a larger y.
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 10}).y, 360);
    // A point behind the camera still gets a result. Its negative z is what tells it apart from a
    // visible one.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -10}).z, 0);
    // Turned +90 degrees about Y it looks along +X.
    go.transform().SetEulerAngles({0, 90, 0});
    Vector3 p = cam.WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(p.x, 640, 0.01f);
    // The ray through the screen centre must run along the camera's forward, which is now +X.
    auto ray = cam.ScreenPointToRay({640, 360});
    EXPECT_NEAR(ray.direction.x, 1, 1e-4f);
}

TEST_F(RenderSceneTest, SharedMaterialChangesEveryUserAndInactiveObjectsAreNotDrawn) {
    auto mat = Material::Create(Color::red());
    auto mesh = Mesh::Box();
    GameObject& a = scene().CreateGameObject("A");
    a.AddComponent<MeshRenderer>(mesh, mat);
    GameObject& b = scene().CreateGameObject("B");
    b.AddComponent<MeshRenderer>(mesh, mat);
    app.Frame();
    // Changed after both renderers were set up and a frame was drawn, so a renderer holding its
    // own copy of the material would still show red.
    mat->color = Color::blue();
    RenderQueue q;
    q.Collect();
    ASSERT_EQ(q.items.size(), 2u);
    for (auto& d : q.items) EXPECT_EQ(d.material->color, Color::blue());
    b.SetActive(false);
    // Collect starts afresh each time. If it added to the earlier items, the count would be 3 and
    // not 1.
    q.Collect();
    EXPECT_EQ(q.items.size(), 1u);
}

TEST(TextureTest, FromBytesSpritesAndPixelReplacement) {
    // A 2x1 PNG: red, then green.
    const std::vector<uint8_t> png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                      0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
                                      0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
                                      0xf0, 0x9f, 0x01, 0x00, 0x07, 0xff, 0x01, 0xff, 0x01, 0x7f, 0x89, 0xa7,
                                      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    auto t = Texture::FromBytes(png);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(t->GetPixel(0, 0), Color::red());
    EXPECT_EQ(t->GetPixel(1, 0), Color::green());
    // Data that can't be decoded gives null from FromBytes, while LoadImage returns false and
    // leaves the texture's old pixels in place.
    EXPECT_EQ(Texture::FromBytes(std::vector<uint8_t>{1, 2, 3}), nullptr);
    EXPECT_FALSE(t->LoadImage({0, 0, 0}));
    EXPECT_EQ(t->width(), 2);  // unchanged

    auto s = Sprite::Create(t, Rect(0, 0, 2, 1), Vector2(1, 0.5f));
    // The pivot is passed in pixels and stored as a fraction of the rect: 1 / 2 = 0.5 across and
    // 0.5 / 1 = 0.5 up.
    EXPECT_EQ(s->pivot, Vector2(0.5f, 0.5f));
    unsigned rev = t->revision();
    // 4 by 4 pixels of four bytes each, the layout SetPixels reads.
    std::vector<uint8_t> frame(4 * 4 * 4, 255);
    t->SetPixels(4, 4, frame.data());  // a video frame of another size
    EXPECT_EQ(t->width(), 4);
    // The revision has to grow when the pixels are replaced, so code that remembers the old number
    // can tell that its copy is out of date.
    EXPECT_GT(t->revision(), rev);
}

TEST(TextureTest, LeastAlphaFollowsThePixels) {
    EXPECT_EQ(Texture().minAlpha(), 0);  // no pixels: nothing is known to be opaque
    Texture t(4, 4, Color::white());
    EXPECT_EQ(t.minAlpha(), 255);
    t.SetPixel(2, 1, Color(1, 1, 1, 0));
    EXPECT_EQ(t.minAlpha(), 255);  // pixel edits count from Apply, as for the upload
    t.Apply();
    EXPECT_EQ(t.minAlpha(), 0);
    std::vector<uint8_t> frame(2 * 2 * 4, 255);
    // Pixel 1 starts at byte 4 and its alpha is the fourth byte, 4 + 3 = 7.
    frame[7] = 40;  // the second pixel's alpha
    t.SetPixels(2, 2, frame.data());
    // SetPixels replaces the whole image and renews the least alpha itself, with no call to Apply.
    EXPECT_EQ(t.minAlpha(), 40);
    // Writing through pixels() goes past the texture's own methods, so the least alpha stays at 40
    // until Apply scans the pixels again.
    t.pixels()[7] = 255;
    t.Apply();
    EXPECT_EQ(t.minAlpha(), 255);
}

}  // namespace
}  // namespace qv::test
