// The entry point of every test program. Tests are headless: SDL draws offscreen and plays into the dummy
// sound driver, and files that tests leave for a person to look at go to one folder in the build tree,
// unless the caller's environment already chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VOSTREL_TEST_OUTPUT", VOSTREL_TEST_OUTPUT_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
