# The web build, configured with `emcmake cmake -B build-web`: the libraries built for WebAssembly from
# Debian's source packages (web/deps.sh, cached outside the clone), the header-only libraries taken from
# the host's Debian packages, and the compile and link settings every web program shares.

set(VOSTREL_WEB_OUTPUT ${PROJECT_SOURCE_DIR}/web_build CACHE PATH "Where the page, script, wasm and data go")
# Optimised links run emscripten's JavaScript passes, which need Debian's acorn module.
set(VOSTREL_NODE_PATH /usr/share/nodejs CACHE PATH "Debian's Node module folder")

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${VOSTREL_NODE_PATH} bash ${PROJECT_SOURCE_DIR}/web/deps.sh
    OUTPUT_VARIABLE web_deps_output
    RESULT_VARIABLE web_deps_result)
if(NOT web_deps_result EQUAL 0)
    message(FATAL_ERROR "web/deps.sh could not provide the libraries for the web build")
endif()
string(REGEX MATCHALL "[a-z0-9]+=[^\n]+" web_deps_lines "${web_deps_output}")
foreach(line IN LISTS web_deps_lines)
    string(REGEX REPLACE "=.*" "" name "${line}")
    string(REGEX REPLACE "^[^=]*=" "" prefix "${line}")
    set(VOSTREL_WEB_PREFIX_${name} ${prefix})
    list(APPEND VOSTREL_WEB_LIBRARIES ${name})
    # The toolchain searches only below its roots: each prefix becomes one.
    list(APPEND CMAKE_FIND_ROOT_PATH ${prefix})
    list(APPEND CMAKE_PREFIX_PATH ${prefix})
endforeach()
# A library rebuilt for a new source version moves to a new prefix: forget what was found in the old one.
if(NOT "${web_deps_lines}" STREQUAL "${VOSTREL_WEB_DEPS_SEEN}")
    get_filename_component(web_cache_dir "${prefix}" DIRECTORY)
    get_cmake_property(cached_names CACHE_VARIABLES)
    foreach(cached IN LISTS cached_names)
        string(FIND "${${cached}}" "${web_cache_dir}/" at)
        if(at GREATER_EQUAL 0 OR cached MATCHES "^__pkg_config_checked_")
            unset(${cached} CACHE)
        endif()
    endforeach()
    set(VOSTREL_WEB_DEPS_SEEN "${web_deps_lines}" CACHE INTERNAL "The prefixes of the last configuration")
endif()

# emscripten's own SDL2 package stands for its download-only port: ours is the one to find.
set(SDL2_DIR ${VOSTREL_WEB_PREFIX_sdl2}/lib/cmake/SDL2 CACHE PATH "" FORCE)
set(OPENSSL_ROOT_DIR ${VOSTREL_WEB_PREFIX_openssl})
set(OPENSSL_USE_STATIC_LIBS TRUE)
# pkg-config must see the WebAssembly libraries only, never the host's.
set(web_pkgconfig_dirs)
foreach(name IN LISTS VOSTREL_WEB_LIBRARIES)
    list(APPEND web_pkgconfig_dirs ${VOSTREL_WEB_PREFIX_${name}}/lib/pkgconfig)
endforeach()
list(JOIN web_pkgconfig_dirs ":" web_pkgconfig_path)
set(ENV{PKG_CONFIG_LIBDIR} "${web_pkgconfig_path}")
set(ENV{PKG_CONFIG_PATH} "")

# Header-only libraries come from the host's Debian packages. Only their own folders are staged, so that
# no host C header can shadow the WebAssembly system headers.
set(web_include ${PROJECT_BINARY_DIR}/web_include)
file(MAKE_DIRECTORY ${web_include})
foreach(header IN ITEMS glm nlohmann stb tiny_gltf.h)
    if(EXISTS /usr/include/${header} AND NOT EXISTS ${web_include}/${header})
        file(CREATE_LINK /usr/include/${header} ${web_include}/${header} SYMBOLIC)
    endif()
endforeach()
include_directories(SYSTEM ${web_include})
# Their own CMake packages would point at /usr/include: these stand in for them.
set(VOSTREL_WEB_INCLUDE ${web_include})
set(glm_DIR ${PROJECT_SOURCE_DIR}/cmake/web CACHE PATH "" FORCE)
set(nlohmann_json_DIR ${PROJECT_SOURCE_DIR}/cmake/web CACHE PATH "" FORCE)

# Library code reports bad input by throwing (JSON, number parsing) and our code catches it in place:
# exceptions stay on, or a bad save or peer would abort the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# emscripten's JavaScript functions that are called only from script the linker cannot see. The setting
# takes one list for the whole program (the last one given wins), so every module's names are here:
#   SDL's sound resumes the page's audio context and calls back into the wasm (what emscripten's own SDL
#   port would ask for); the WebSocket client opens its sockets from script, to catch what the browser throws.
# They go through a file, one a line: a '$' on the command line would meet the shell. Every program
# links the WebSocket script library then, whether it opens sockets or not.
set(web_library_funcs "$autoResumeAudioContext" "$dynCall" "emscripten_websocket_new")
list(JOIN web_library_funcs "\n" web_library_funcs_text)
file(WRITE ${PROJECT_BINARY_DIR}/web_library_funcs.txt "${web_library_funcs_text}\n")
add_link_options("-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/web_library_funcs.txt"
    "-lwebsocket.js")
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VOSTREL_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VOSTREL_NODE_PATH})
