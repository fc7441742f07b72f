// Anchors, pivots and canvas scaling at landscape and portrait screens.
#include <SDL.h>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace qv::test {
namespace {

// Builds small canvases at chosen screen sizes and checks where rectangles, scaled boxes and lines
// of text end up. Each AnchorCase row feeds AnchorTest through GetParam, and the UiTest tests that
// follow build their own scenes. The canvas tests share one order: set the resolution where it
// matters, build the objects, run Canvas::ForceUpdateCanvases, then read the result. No frame is
// run here, so that call is what brings the layout up to date. The last test leaves the canvas out
// and asks the font directly.
struct AnchorCase {
    const char* name;
    int screenW, screenH;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // screen pixels, origin bottom-left
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AnchorCase. Failure messages then show the case name instead of a dump of raw bytes.
void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface is used rather than TestWithParam because UiTest already derives from
// testing::Test, and TestWithParam would bring in a second copy of that base.
class AnchorTest : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, RectLandsWhereAnchorsAndPivotSay) {
    const AnchorCase& c = GetParam();
    // Replaces the 1280x720 screen set by SetUp. TearDown puts that size back, so a portrait case
    // does not leak into the next test.
    Screen::SetResolution(c.screenW, c.screenH);
    Canvas& canvas = UI::CreateCanvas(scene(), "Canvas", 0, {1280, 720});
    // Halfway between matching width and matching height. At 2560x1440 both ratios are 2, so the
    // scale is 2 and the canvas measures 1280x720 units. The FullStretchDoubleScreen box is then
    // 1280 - 100 = 1180 units wide, which is 2360 pixels.
    canvas.matchWidthOrHeight = 0.5f;
    RectTransform& rt = UI::CreateRect(canvas.gameObject(), "Box");
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    // The pivot is the point of the box that anchoredPosition places. In TopRightPortrait the
    // anchor is (720, 1280), so the pivot lands on (700, 1270). With pivot (1, 1) the whole box
    // lies to the left and below, which puts its corner at (600, 1220).
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    // With equal anchors this is the size itself. With stretched anchors it is added to the span
    // between them: BottomStretchLandscape gives 1280 - 40 = 1240 wide, centred on 640, so x is
    // 640 - 620 = 20.
    rt.sizeDelta = c.sizeDelta;
    Canvas::ForceUpdateCanvases();
    Rect r = rt.screenRect();
    // Half a pixel leaves room for float rounding in the scale but still catches a shift of one
    // whole pixel.
    EXPECT_NEAR(r.x, c.expected.x, 0.5f);
    EXPECT_NEAR(r.y, c.expected.y, 0.5f);
    EXPECT_NEAR(r.width, c.expected.width, 0.5f);
    EXPECT_NEAR(r.height, c.expected.height, 0.5f);
}

// At 1280x720 the canvas scale is 1. At 720x1280 (portrait) it is sqrt(720/1280 * 1280/720) = 1, so the
// canvas is 720x1280 units; corner anchors follow the screen's corners.
INSTANTIATE_TEST_SUITE_P(TwoResolutions, AnchorTest,
                         ::testing::Values(AnchorCase{"CentreLandscape",
                                                      1280,
                                                      720,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {540, 310, 200, 100}},
                                           AnchorCase{"CentrePortrait",
                                                      720,
                                                      1280,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {260, 590, 200, 100}},
                                           AnchorCase{"TopRightLandscape",
                                                      1280,
                                                      720,
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -10},
                                                      {100, 50},
                                                      {1160, 660, 100, 50}},
                                           AnchorCase{"TopRightPortrait",
                                                      720,
                                                      1280,
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -10},
                                                      {100, 50},
                                                      {600, 1220, 100, 50}},
                                           AnchorCase{"BottomStretchLandscape",
                                                      1280,
                                                      720,
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 30},
                                                      {-40, 80},
                                                      {20, 30, 1240, 80}},
                                           AnchorCase{"BottomStretchPortrait",
                                                      720,
                                                      1280,
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 30},
                                                      {-40, 80},
                                                      {20, 30, 680, 80}},
                                           AnchorCase{"PivotLowerLeft",
                                                      1280,
                                                      720,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {10, 20},
                                                      {100, 100},
                                                      {650, 380, 100, 100}},
                                           AnchorCase{"FullStretchDoubleScreen",
                                                      2560,
                                                      1440,
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-100, -100},
                                                      {100, 100, 2360, 1240}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, CanvasScalesWithScreenAndTransformShowsScreenPixels) {
    Screen::SetResolution(2560, 1440);
    Canvas& canvas = UI::CreateCanvas(scene(), "Canvas", 0, {1280, 720});
    // The two pairs are the anchored position and the size, both in canvas units. Anchors and
    // pivot keep their defaults, which centre the box.
    RectTransform& rt = UI::CreateRect(canvas.gameObject(), "Box", {100, 50}, {10, 10});
    Canvas::ForceUpdateCanvases();
    // 2560/1280 and 1440/720 are both 2, so the result does not depend on how width and height are
    // weighted.
    EXPECT_FLOAT_EQ(canvas.ComputeScaleFactor(), 2.0f);
    // The pivot sits 100 x 50 canvas units from the centre, i.e. 200 x 100 pixels.
    Vector3 world = rt.transform().position();
    // Half of 2560 is 1280, and the 100 unit offset doubles to 200 pixels. The 10 unit width
    // doubles to 20 in the same way.
    EXPECT_NEAR(world.x, 1280 + 200, 0.01f);
    EXPECT_NEAR(world.y, 720 + 100, 0.01f);
    EXPECT_NEAR(rt.screenRect().width, 20, 0.01f);
}

// Position flows both ways: layout places the transform from anchoredPosition, and a transform
// moved by hand must be taken over into anchoredPosition instead of being overwritten.
TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas& canvas = UI::CreateCanvas(scene(), "Canvas");
    RectTransform& rt = UI::CreateRect(canvas.gameObject(), "Box", {0, 0}, {10, 10});
    // This first pass gives the transform its laid-out position. Without it, p could be read
    // before the layout had placed the box.
    Canvas::ForceUpdateCanvases();
    Vector3 p = rt.transform().localPosition();
    // The move is relative to p, so the test holds wherever the parent's local origin lies, and z
    // is carried over unchanged.
    rt.transform().SetLocalPosition({p.x + 30, p.y - 5, p.z});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(rt.anchoredPosition, Vector2(30, -5));
}

TEST_F(UiTest, ScaleFromZeroShrinksTheRectangleAroundItsPivot) {
    Canvas& canvas = UI::CreateCanvas(scene(), "Canvas");
    RectTransform& rt = UI::CreateRect(canvas.gameObject(), "Box", {0, 0}, {200, 100});
    rt.transform().SetLocalScale({0.5f, 0.5f, 1});
    Canvas::ForceUpdateCanvases();
    Rect r = rt.screenRect();
    // The 200 unit width is halved to 100. The pivot stays at the screen centre, 640, so the left
    // edge is 640 - 50 = 590. A box scaled about its left edge would have stayed at 540.
    EXPECT_NEAR(r.width, 100, 0.01f);
    EXPECT_NEAR(r.x, 590, 0.01f);
}

TEST_F(UiTest, TextWrapsAtItsWidthAndKeepsExplicitLines) {
    Canvas& canvas = UI::CreateCanvas(scene(), "Canvas");
    Text& t = UI::CreateText(canvas.gameObject(), "Label", "one two three four five six seven eight", 24,
                             Color::black(), TextAnchor::UpperLeft, {}, {150, 400});
    Canvas::ForceUpdateCanvases();
    auto lines = t.Lines();
    // Proves that wrapping took place. If the text had stayed on one line, the width check below
    // would say little about where lines are broken.
    ASSERT_GT(lines.size(), 2u);
    for (auto& l : lines) EXPECT_LE(Font::Default()->MeasureWidth(l, 24), 150) << l;
    t.text = "first\nsecond \xC3\xBC\xC3\xA9";  // UTF-8 survives
    // Lines is read with no canvas update in between, so it has to work from the text as it is
    // now.
    lines = t.Lines();
    // Exactly two: the newline forces one break, and neither half is wide enough at 150 units to
    // be wrapped again.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "second \xC3\xBC\xC3\xA9");
    t.text = "a very long line that cannot fit";
    t.rectTransform().sizeDelta = {100, 30};
    // Best fit picks a size between the two limits set below. The label was created at size 24,
    // which lies inside the range from 6 to 30.
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 6;
    t.resizeTextMaxSize = 30;
    // With wrapping off, the only way to fit the box is a smaller font, which is what the next
    // checks measure.
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    Canvas::ForceUpdateCanvases();
    EXPECT_LT(t.effectiveFontSize(), 24);
    // The whole string is measured as one line at the chosen size, and has to fit the 100 unit
    // width of the box.
    EXPECT_LE(Font::Default()->MeasureWidth(t.text, t.effectiveFontSize()), 100);
}

TEST_F(UiTest, LettersTheFontLacksComeFromFallbackFonts) {
    auto font = Font::Default();
    const unsigned devanagariNa = 0x0928;
    // A precondition: if the default font had this letter, the rest of the test would pass without
    // touching a fallback font.
    ASSERT_FALSE(font->HasGlyph(devanagariNa, 24));
    bool haveFallback = false;
    for (auto& f : Font::Fallbacks()) haveFallback = haveFallback || f->HasGlyph(devanagariNa, 24);
    // Fallback fonts depend on the machine, so their absence skips the test instead of failing it.
    if (!haveFallback) GTEST_SKIP() << "no font with Devanagari installed";
    const std::string namaste = "\u0928\u092e\u0938\u094d\u0924\u0947";
    // The call goes to the primary font, which lacks these letters, so a width above 30 has to
    // include what the fallback fonts supply.
    EXPECT_GT(font->MeasureWidth(namaste, 24), 30);
    // Drawn letters have coverage (not empty boxes of the primary font only).
    SDL_Surface* s = font->RenderLine("Hi " + namaste, 24);
    ASSERT_NE(s, nullptr);
    // The surface must be wider than "Hi " by more than 30 pixels, so the fallback letters take up
    // room when drawn as well as when measured.
    EXPECT_GT(s->w, font->MeasureWidth("Hi ", 24) + 30);
    // The caller owns the surface. The width check is an EXPECT, which does not return on failure,
    // so this line is reached whenever there is a surface to free.
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace qv::test
