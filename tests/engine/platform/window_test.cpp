/*
 * Opens windows through SDL and watches runs_without_display, which turns false while a window or
 * a ScopedDisplayPresent exists. That answer is shared by the whole process, so a window test must
 * leave it true for the next one. The last test checks the feature tags and a budget of a desktop
 * build.
 */
#include "engine/platform/window.hpp"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/features.hpp"

namespace engine {
namespace {

TEST(Window, OpensOffscreenResizesAndTellsWhetherADisplayIsThere) {
    // The final 0 keeps a driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EXPECT_TRUE(runs_without_display());
    Window window;
    WindowSettings settings;
    settings.width = 200;
    settings.height = 150;
    settings.hidden = true;
    if (!window.open(settings)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    EXPECT_FALSE(runs_without_display());
    EXPECT_EQ(window.width(), 200);
    EXPECT_EQ(window.height(), 150);
    std::vector<std::pair<int, int>> sizes;
    // Connected before set_size and read after poll_events, so the signal may come from either
    // call.
    window.resized.connect(&window, [&](int w, int h) { sizes.emplace_back(w, h); });
    window.set_size(320, 240);
    std::vector<InputEvent> input;
    window.poll_events(input);
    // ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), std::make_pair(320, 240));
    EXPECT_EQ(window.width(), 320);
    EXPECT_FALSE(window.close_requested());
    window.close();
    EXPECT_TRUE(runs_without_display());
    EXPECT_FALSE(window.is_open());
}

TEST(Window, ADisplayScopeAnswersAsIfAWindowWereOpenUntilTheLastScopeEnds) {
    ASSERT_TRUE(runs_without_display());
    {
        ScopedDisplayPresent outer;
        EXPECT_FALSE(runs_without_display());
        {
            ScopedDisplayPresent inner;
            EXPECT_FALSE(runs_without_display());
        }
        // The inner scope has ended but the outer one still counts; a plain flag would have been
        // reset by now.
        EXPECT_FALSE(runs_without_display());
    }
    EXPECT_TRUE(runs_without_display());
}

TEST(Window, TheDummyDriverMeansNoDisplay) {
    // A machine without any display: opening fails cleanly and the program runs headless.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied, because setenv may invalidate the string that getenv returned.
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window window;
    // EXPECT does not leave the test, so the variable is restored below even after a failure.
    EXPECT_FALSE(window.open());
    EXPECT_TRUE(runs_without_display());
    // A variable that was not set is removed again, since an empty one is not the same as none.
    if (before != nullptr) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

TEST(Features, DesktopTagsAndBudgets) {
    EXPECT_TRUE(has_feature("desktop"));
    EXPECT_FALSE(has_feature("web"));
    EXPECT_FALSE(has_feature("android"));
    EXPECT_FALSE(has_feature("ios"));
    EXPECT_EQ(platform_budgets().grass_blades, 64000);
}

}  // namespace
}  // namespace engine
