// UI tweens, toggle groups, canvas groups, 3D texts and sliced images.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UITweens.h"

namespace qv::test {
namespace {

// Builds widgets in a fresh scene and checks them after time has passed, a tap has landed or a
// draw list has been collected. Tweens advance as app.Run plays frames. Taps go through the UiTest
// helper, which first runs a frame for layout and then presses and releases at the widget's
// centre. The image and 3D text tests run no frames: they call UIDrawList::Build or
// RenderQueue::Collect themselves and inspect what comes out.
TEST_F(UiTest, AnchoredMoveAndFillTweensReachTheirTargets) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    RectTransform& rt = UI::CreateRect(c.gameObject(), "Row", {0, 0}, {100, 100});
    Image& bar = UI::CreateImage(c.gameObject(), "Bar");
    bar.type = Image::Type::Filled;
    bar.fillAmount = 0;
    Tweens::AnchorPosTo(rt, {-300, 50}, 1.0f)->SetEase(Ease::Linear);
    Tweens::FillAmountTo(bar, 1.0f, 2.0f)->SetEase(Ease::Linear);
    app.Run(0.5);
    // After 0.5 s the one second move is halfway, at -150, and the two second fill is a quarter
    // done, at 0.25. The tolerances allow for whole frame steps.
    EXPECT_NEAR(rt.anchoredPosition.x, -150, 3);
    EXPECT_NEAR(bar.fillAmount, 0.25f, 0.02f);
    // 2.5 s in total, past the end of both tweens, so the values must now equal their targets.
    app.Run(2.0);
    EXPECT_EQ(rt.anchoredPosition, Vector2(-300, 50));
    EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f);
    EXPECT_NEAR(rt.screenCenter().x, 640 - 300, 0.01f);  // layout follows after the frame
    // A tween of a destroyed object dies with it.
    TweenPtr orphan = Tweens::AnchorPosTo(rt, {0, 0}, 1.0f);
    Destroy(rt.gameObject());
    // The run is as long as the tween. An elapsed time below the duration therefore shows that the
    // tween was stopped early, and the held TweenPtr keeps it readable.
    app.Run(1.0);
    EXPECT_FALSE(orphan->isActive());
    EXPECT_LT(orphan->elapsed(), orphan->duration());  // killed, not run to its end
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    ToggleGroup& group = c.gameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> ts;
    // Only the first toggle starts on. The 50 unit spacing gives each its own centre, so a tap
    // reaches just one of them.
    for (int i = 0; i < 3; ++i) {
        Toggle& t =
            UI::CreateToggle(c.gameObject(), "T" + std::to_string(i), "Option", i == 0, {0, -50.0f * i});
        // The link is made on both sides: the toggle refers to its group, and the group is told
        // about the toggle.
        t.group.reset(&group);
        group.Register(&t);
        ts.push_back(&t);
    }
    Tap(*ts[2]);
    EXPECT_FALSE(ts[0]->isOn());
    EXPECT_TRUE(ts[2]->isOn());
    Tap(*ts[2]);  // the last one on stays on
    EXPECT_TRUE(ts[2]->isOn());
    group.allowSwitchOff = true;
    Tap(*ts[2]);
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(UiTest, CanvasGroupFadesLocksAndLetsThrough) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    Button& under = UI::CreateButton(c.gameObject(), "Under", "Under");
    GameObject& panel = UI::CreateStretched(c.gameObject(), "Panel").gameObject();
    Button& over = UI::CreateButton(panel, "Over", "Over");
    CanvasGroup& g = panel.AddComponent<CanvasGroup>();
    int underClicks = 0, overClicks = 0;
    under.onClick += [&] { ++underClicks; };
    over.onClick += [&] { ++overClicks; };
    // Both buttons sit at the same default place, with Over on top. A group that is not
    // interactable still catches the tap, so neither counter moves.
    g.interactable = false;
    Tap(over);
    EXPECT_EQ(overClicks + underClicks, 0);
    // Now the tap passes through the panel and reaches the button beneath. The count of 1 comes
    // from this tap alone.
    g.blocksRaycasts = false;
    Tap(over);
    EXPECT_EQ(underClicks, 1);
    g.alpha = 0.5f;
    UIDrawList list;
    UIDrawList::Build(list);
    ASSERT_FALSE(list.quads.empty());
    // Quads are in drawing order, so the topmost item is last. The ASSERT above keeps back() from
    // being called on an empty list.
    EXPECT_NEAR(list.quads.back().color.a, 0.5f, 1e-4f);  // the Over button's label, faded
}

TEST_F(UiTest, SlicedImageKeepsItsCornersAtAnySize) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    Image& img = UI::CreateImage(c.gameObject(), "Wide", Color::white(), {}, {400, 60}, UI::RoundedSprite());
    ASSERT_EQ(img.type, Image::Type::Sliced);
    UIDrawList list;
    UIDrawList::Build(list);
    // Three columns by three rows. The screen is 1280x720, so canvas units and pixels are the same
    // and can be compared with the border directly.
    ASSERT_EQ(list.quads.size(), 9u);
    // The bottom-left corner quad is as large as the sprite's border.
    EXPECT_NEAR(list.quads[0].pos[2].x - list.quads[0].pos[0].x, img.sprite->border.x, 1e-3f);
    EXPECT_NEAR(list.quads[0].pos[2].y - list.quads[0].pos[0].y, img.sprite->border.y, 1e-3f);
}

TEST_F(UiTest, Text3DMeasuresItsTextAndCanHideItsRenderer) {
    GameObject& go = scene().CreateGameObject("Speech");
    Text3D& t = go.AddComponent<Text3D>();
    t.text = "Hi";
    Vector2 small = t.worldSize();
    t.text = "Hello there, driver";
    Vector2 wide = t.worldSize();
    EXPECT_GT(small.x, 0);
    // 19 characters against 2, so a factor of three leaves ample room for letters of different
    // widths.
    EXPECT_GT(wide.x, small.x * 3);
    t.text = "two\nlines";
    EXPECT_GT(t.worldSize().y, wide.y * 1.5f);
    RenderQueue q;
    q.Collect();
    EXPECT_EQ(q.items.size(), 1u);
    t.rendererEnabled = false;
    // The same queue is collected again. It must come out empty, so Collect starts afresh instead
    // of adding to the earlier item.
    q.Collect();
    EXPECT_TRUE(q.items.empty());
    EXPECT_EQ(t.text, "two\nlines");
}

}  // namespace
}  // namespace qv::test
