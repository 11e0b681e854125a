#pragma once
// The browser's OpenGL ES 3.0 (WebGL 2) under the name the renderer includes: emscripten binds every
// entry point itself, so no loader stands in between.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
