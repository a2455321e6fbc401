// The entry point of every test program. Tests are headless: SDL draws offscreen and plays into the dummy
// sound driver, and files that tests leave for a person to look at go to one folder in the build tree,
// unless the caller's environment already chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef VOSTREL_LSAN_SUPPRESSIONS
// In a sanitized build the runtimes ask for their defaults here, so that a test program run by hand behaves
// as under CTest; *SAN_OPTIONS in the environment still add to them or override them. The suppressions
// name only the system's window and GL driver libraries, whose memory lives until the process ends.
extern "C" [[gnu::visibility("default"), gnu::used]] const char* __lsan_default_options() {
    return "suppressions=" VOSTREL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" [[gnu::visibility("default"), gnu::used]] const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}
// SDL and the GL loader unload the driver when the last window closes. LeakSanitizer looks at the heap
// only at exit, when the driver's code is gone, and then cannot tell which library a block came from, so
// the suppressions cannot match it. Libraries stay loaded in a sanitized test program instead.
extern "C" [[gnu::visibility("default"), gnu::used]] int dlclose(void*) { return 0; }
#endif

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VOSTREL_TEST_OUTPUT", VOSTREL_TEST_OUTPUT_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
