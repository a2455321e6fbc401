# Helpers shared by every module's CMakeLists.

# Warnings are errors on our own code; third-party headers come in as system includes.
function(vostrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# vostrel_library(name SOURCES a.cpp b.cpp DEPS public_libs... PRIVATE_DEPS libs...)
function(vostrel_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    vostrel_warnings(${name})
    # Not on tests: clang 14's coverage tables fail to assemble for some coroutine-heavy test files.
    if(VOSTREL_FUZZ)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# vostrel_test(name SOURCES a_test.cpp ... DEPS libs...): one GoogleTest executable, each test case
# registered with CTest. Tests never need a display or a sound device: the shared entry point
# (tests/support/test_main.cpp) sets the headless defaults and the folder for the pictures tests save, and
# in a sanitized build the sanitizers' defaults. vostrel_tests builds every test program.
function(vostrel_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT TARGET vostrel_test_main)
        add_library(vostrel_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
        target_link_libraries(vostrel_test_main PUBLIC GTest::gtest)
        target_compile_definitions(vostrel_test_main
            PRIVATE VOSTREL_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test_output")
        if(VOSTREL_SANITIZE)
            target_compile_definitions(vostrel_test_main
                PRIVATE VOSTREL_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
        endif()
        vostrel_warnings(vostrel_test_main)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vostrel_test_main GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    vostrel_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
    add_dependencies(vostrel_tests ${name})
endfunction()
