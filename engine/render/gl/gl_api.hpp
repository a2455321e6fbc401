// The OpenGL entry points of the GL back end: libepoxy on the desktop (OpenGL 3.3 core), the GLES 3
// headers on the web (WebGL 2). Only files of engine/render/gl include this.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define VOSTREL_GLES 1
#else
#include <epoxy/gl.h>
#endif
