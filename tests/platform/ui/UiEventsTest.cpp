// Pointer delivery: the top-most target wins, non-interactable controls swallow without acting, a modal
// canvas blocks everything beneath it; toggles, drop-downs, scroll views and the joystick.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIDrawList.h"

namespace qv::test {
namespace {

struct Counter {
    int clicks = 0, downs = 0, ups = 0;
    void Bind(Button& b) {
        b.onClick += [this] { ++clicks; };
        b.onPointerDown += [this] { ++downs; };
        b.onPointerUp += [this] { ++ups; };
    }
};

TEST_F(UiTest, TopMostTargetTakesTheTap) {
    Canvas& low = UI::CreateCanvas(scene(), "High", 5);  // created first, but drawn above
    Canvas& base = UI::CreateCanvas(scene(), "Base", 0);
    Button& under = UI::CreateButton(base.gameObject(), "Under", "Under");
    Button& over = UI::CreateButton(base.gameObject(), "Over", "Over");  // later sibling: on top
    Counter cu, co;
    cu.Bind(under);
    co.Bind(over);
    Tap(over);
    EXPECT_EQ(co.clicks, 1);
    EXPECT_EQ(cu.clicks, 0);

    // A button of a canvas with a higher sorting order wins whatever the creation order.
    Button& top = UI::CreateButton(low.gameObject(), "Top", "Top");
    Counter ct;
    ct.Bind(top);
    Tap(top);
    EXPECT_EQ(ct.clicks, 1);
    EXPECT_EQ(co.clicks, 1);

    // Pointer-down and pointer-up reach the button at press and at release.
    Press(RectTransform::Of(top.gameObject()).screenCenter());
    EXPECT_EQ(ct.downs, 2);
    EXPECT_EQ(ct.ups, 1);
    Release(RectTransform::Of(top.gameObject()).screenCenter());
    EXPECT_EQ(ct.ups, 2);
    EXPECT_EQ(ct.clicks, 2);
}

TEST_F(UiTest, ReleaseElsewhereIsNoClickAndLabelsDoNotBlock) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    Button& b = UI::CreateButton(c.gameObject(), "B", "Label over the button", {0, 0}, {300, 80});
    Counter cb;
    cb.Bind(b);
    app.Frame();
    Vector2 centre = RectTransform::Of(b.gameObject()).screenCenter();
    Press(centre);
    Release({10, 10});
    EXPECT_EQ(cb.downs, 1);
    EXPECT_EQ(cb.ups, 1);
    EXPECT_EQ(cb.clicks, 0);
    Tap(centre);  // the centre is covered by the label text
    EXPECT_EQ(cb.clicks, 1);
}

TEST_F(UiTest, NonInteractableButtonSwallowsTheTapWithoutActing) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    Button& under = UI::CreateButton(c.gameObject(), "Under", "Under");
    Button& over = UI::CreateButton(c.gameObject(), "Over", "Over");
    Counter cu, co;
    cu.Bind(under);
    co.Bind(over);
    over.interactable = false;
    Tap(over);
    EXPECT_EQ(co.clicks + co.downs + co.ups, 0);
    EXPECT_EQ(cu.clicks, 0);  // blocked, not passed through
    app.Frame();
    EXPECT_EQ(over.targetGraphic->stateTint, over.disabledColor);  // dimmed
    // Switching raycasts off on the top image lets the tap through to the one beneath.
    over.GetComponent<Image>()->raycastTarget = false;
    Tap(under);
    EXPECT_EQ(cu.clicks, 1);
}

TEST_F(UiTest, ModalCanvasTakesEveryPointerEventBeneathIt) {
    Canvas& c = UI::CreateCanvas(scene(), "Game");
    Button& play = UI::CreateButton(c.gameObject(), "Play", "Play", {-400, 0});
    Counter cp;
    cp.Bind(play);
    Canvas& overlay = UI::CreateCanvas(scene(), "AdOverlay", 100);
    overlay.modal = true;
    Button& close = UI::CreateButton(overlay.gameObject(), "Close", "X", {500, 300}, {60, 60});
    Counter cc;
    cc.Bind(close);
    Tap(play);  // nothing of the overlay is drawn there, yet it takes the tap
    EXPECT_EQ(cp.clicks + cp.downs, 0);
    bool blocked = false;
    EXPECT_EQ(
        EventSystem::current().RaycastTop(RectTransform::Of(play.gameObject()).screenCenter(), &blocked),
        nullptr);
    EXPECT_TRUE(blocked);
    Tap(close);
    EXPECT_EQ(cc.clicks, 1);
    overlay.gameObject().SetActive(false);
    Tap(play);
    EXPECT_EQ(cp.clicks, 1);
}

TEST_F(UiTest, ToggleFlipsAndReportsEachChange) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    Toggle& t = UI::CreateToggle(c.gameObject(), "Sound", "Sound", true);
    std::vector<bool> seen;
    t.onValueChanged += [&](bool on) { seen.push_back(on); };
    Tap(t);
    Tap(t);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(t.graphic->enabled());
    t.SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(t.graphic->enabled());
    t.interactable = false;
    Tap(t);
    EXPECT_FALSE(t.isOn());
}

TEST_F(UiTest, DropdownOpensAListAndReportsTheChosenItem) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    Dropdown& d = UI::CreateDropdown(c.gameObject(), "Language", {"English", "Deutsch", "Espa\xC3\xB1ol"});
    std::vector<int> seen;
    d.onValueChanged += [&](int v) { seen.push_back(v); };
    app.Frame();
    EXPECT_EQ(d.captionText->text, "English");
    Tap(d);
    ASSERT_TRUE(d.isExpanded());
    GameObject* item = c.transform().Find("Dropdown List/Item 2")
                           ? &c.transform().Find("Dropdown List/Item 2")->gameObject()
                           : nullptr;
    ASSERT_NE(item, nullptr);
    Tap(*item->GetComponent<Button>());
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.captionText->text, "Espa\xC3\xB1ol");
    // Opening again and tapping outside closes without a change.
    Tap(d);
    ASSERT_TRUE(d.isExpanded());
    Tap(Vector2{5, 5});
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(seen.size(), 1u);
    d.SetValue(7);  // clamped
    EXPECT_EQ(d.value(), 2);
    d.SetValue(0);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST_F(UiTest, ScrollViewDragsContentWithinBoundsAndClipsHits) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    ScrollRect& sr = UI::CreateScrollView(c.gameObject(), "List", {}, {300, 200}, false, true);
    sr.content->sizeDelta = {0, 600};
    Button& first = UI::CreateButton(sr.content->gameObject(), "Row0", "Row 0", {0, -25}, {280, 50});
    RectTransform::Of(first.gameObject()).anchorMin =
        RectTransform::Of(first.gameObject()).anchorMax = {0.5f, 1};
    Button& far = UI::CreateButton(sr.content->gameObject(), "Row9", "Row 9", {0, -575}, {280, 50});
    RectTransform::Of(far.gameObject()).anchorMin = RectTransform::Of(far.gameObject()).anchorMax = {0.5f, 1};
    Counter cfar, cfirst;
    cfar.Bind(far);
    cfirst.Bind(first);
    app.Frame();
    // Row 9 lies below the viewport: a tap where it is drawn outside the mask does not reach it.
    Tap(RectTransform::Of(far.gameObject()).screenCenter());
    EXPECT_EQ(cfar.clicks, 0);
    EXPECT_NEAR(sr.normalizedPosition().y, 1.0f, 1e-3f);
    // Drag up by 1000 px: clamped to the bottom of the content (400 units of travel).
    Vector2 start = RectTransform::Of(sr.gameObject()).screenCenter();
    Press(start);
    for (int i = 1; i <= 10; ++i) {
        Input::InjectMouseMove(start + Vector2{0, 100.0f * i});
        app.Frame();
    }
    Release(start + Vector2{0, 1000});
    EXPECT_NEAR(sr.content->anchoredPosition.y, 400, 0.5f);
    EXPECT_NEAR(sr.normalizedPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(cfirst.clicks, 0);  // a drag is not a click
    Tap(RectTransform::Of(far.gameObject()).screenCenter());
    EXPECT_EQ(cfar.clicks, 1);
}

TEST_F(UiTest, JoystickGivesTheHandleOffsetAndReturnsToZero) {
    Canvas& c = UI::CreateCanvas(scene(), "Canvas");
    Joystick& j = UI::CreateJoystick(c.gameObject(), "Stick", {0, 0}, {200, 200});
    app.Frame();
    Vector2 centre = RectTransform::Of(j.gameObject()).screenCenter();
    Press(centre + Vector2{50, 0});
    EXPECT_NEAR(j.Horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(j.Vertical(), 0.0f, 1e-3f);
    Input::InjectMouseMove(centre + Vector2{0, 400});
    app.Frame();
    EXPECT_NEAR(j.Vertical(), 1.0f, 1e-3f);  // clamped to the rim
    Release(centre + Vector2{0, 400});
    EXPECT_EQ(j.value(), Vector2(0, 0));
}

TEST_F(UiTest, DrawListFollowsSortingOrderAndFill) {
    Canvas& top = UI::CreateCanvas(scene(), "Top", 10);
    Canvas& bottom = UI::CreateCanvas(scene(), "Bottom", 0);
    Image& a = UI::CreateImage(top.gameObject(), "A", Color::red(), {}, {100, 100});
    Image& b = UI::CreateImage(bottom.gameObject(), "B", Color::blue(), {}, {100, 100});
    b.type = Image::Type::Filled;
    b.fillAmount = 0.25f;
    UIDrawList list;
    UIDrawList::Build(list);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_EQ(list.quads[0].color, Color::blue());
    EXPECT_NEAR(list.quads[0].pos[2].x - list.quads[0].pos[0].x, 25, 0.01f);  // a quarter of the width
    EXPECT_EQ(list.quads[1].color, a.color);
}

}  // namespace
}  // namespace qv::test
