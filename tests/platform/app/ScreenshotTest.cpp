// The game binary's --screenshot under a display (Xvfb with Mesa's software renderer in CI), on the
// desktop GL context and on OpenGL ES 3.0 (--gl es).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ProcessRunner.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

struct ShotCase {
    const char* name;
    std::vector<std::string> extra;
    int width, height;
};
void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenshotTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ScreenshotTest, WritesAPngOfTheWindowAtTheGivenTime) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    std::string png = (dir.path() / "shot.png").string();
    std::vector<std::string> args = {"--scene",      "Demo", "--data-dir", (dir.path() / "data").string(),
                                     "--screenshot", png,    "--at",       "0.5"};
    for (auto& a : GetParam().extra) args.push_back(a);
    auto r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_NE(r.out.find("\"at\":0.500"), std::string::npos) << r.out;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, GetParam().width);
    EXPECT_EQ(s->h, GetParam().height);
    // Not a blank frame: the top row (sky) and the bottom row (ground) differ.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    auto at = [&](int x, int y) { return px + y * rgba->pitch + x * 4; };
    uint8_t* top = at(rgba->w / 2, 2);
    uint8_t* bottom = at(rgba->w / 2, rgba->h - 3);
    EXPECT_GT(std::abs(top[0] - bottom[0]) + std::abs(top[1] - bottom[1]) + std::abs(top[2] - bottom[2]), 40);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScreenshotTest,
                         ::testing::Values(ShotCase{"Landscape", {}, 1280, 720},
                                           ShotCase{"Portrait", {"--portrait"}, 720, 1280},
                                           ShotCase{"OpenGLES", {"--gl", "es"}, 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
