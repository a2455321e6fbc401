// The entry point of every test program. Tests are headless: SDL draws offscreen and plays into the dummy
// sound driver, and files that tests leave for a person to look at go to one folder in the build tree,
// unless the caller's environment already chose otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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

// LeakSanitizer's exit-time check stops every thread of the process to scan their stacks, and now and then
// crashes doing so on the GL driver's worker threads (a crash of the checker, after every test passed). A
// test that drew with the driver therefore ends without that check; every test that never loaded it, and
// every ASan and UBSan check in those that did, still runs.
static bool gl_driver_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("_dri.so") != std::string::npos || line.find("libgallium") != std::string::npos)
            return true;
    return false;
}
#endif

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VOSTREL_TEST_OUTPUT", VOSTREL_TEST_OUTPUT_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef VOSTREL_LSAN_SUPPRESSIONS
    if (gl_driver_loaded()) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
#endif
    return result;
}
