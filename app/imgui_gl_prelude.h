// Forced in front of Dear ImGui's OpenGL3 backend source: it then draws through epoxy on our ES 3.0
// context. Desktop-only state (polygon mode) is compiled out so that it leaves no GL errors.
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
