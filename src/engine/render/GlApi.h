#pragma once
// The browser gives WebGL 2 (OpenGL ES 3.0) with no loader to call; the desktop loads GL 3.3
// core through epoxy. Shaders are written once in the common subset and take this header line.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define MINTLINE_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#include <epoxy/gl.h>
#define MINTLINE_GLSL_HEADER "#version 330 core\n"
#endif
