// Golden frames: each script of tests/scripts is played by the headless
// driver, which writes its last picture; it must equal the picture in
// tests/golden pixel for pixel. To remake a golden after a change that is
// meant to alter the picture, and then look at it before committing:
//   (cat tests/scripts/NAME.txt; echo frame tests/golden/NAME.png) | miravolt-headless
#include <SDL_image.h>

#include <array>
#include <memory>

#include "tests/headless_run.h"
#include "tests/rgb_picture.h"

namespace {

class GoldenFrame : public HeadlessTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenFrame, DriverDrawsTheGoldenPicture) {
    const std::string name = GetParam();
    const std::string script = slurp(std::string(MIRAVOLT_SCRIPTS_DIR) + "/" + name + ".txt");
    ASSERT_FALSE(script.empty()) << "no script " << name;
    const std::string frame = (dir / "frame.png").string();

    const HeadlessRun r = run(script + "\nframe " + frame + "\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const Surface want = loadRgb(std::string(MIRAVOLT_GOLDEN_DIR) + "/" + name + ".png");
    const Surface got = loadRgb(frame);
    ASSERT_TRUE(want) << "golden " << name << ".png: " << IMG_GetError();
    ASSERT_TRUE(got) << "driver's frame: " << IMG_GetError();
    ASSERT_EQ((std::array{got->w, got->h}), (std::array{94, 72}));
    ASSERT_EQ((std::array{want->w, want->h}), (std::array{94, 72}));
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 94; ++x) {
            const Uint32 g = pixelAt(*got, x, y), w = pixelAt(*want, x, y);
            ASSERT_EQ(g, w) << "first differing pixel at (" << x << ", " << y << "): got " << std::hex << g
                            << ", golden " << w;
        }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenFrame,
                         ::testing::Values("title", "first_tick", "marker", "reel_spin_end", "time_over"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
