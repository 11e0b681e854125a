#pragma once
// The fixed-function state a pass draws with. Every pass (and every phase of one) sets all of it at
// its start, so that nothing depends on what the pass before it left.
#include <epoxy/gl.h>

namespace engine::gl {

struct PassState {
    int width = 1, height = 1;  // the viewport, from the target's corner
    bool depthTest = true;      // GL_LEQUAL: the sky at the far plane still passes
    bool depthWrite = true;
    bool blend = false;         // straight alpha over, the target's alpha kept as coverage
    bool cull = false;          // back faces
};

inline void applyState(const PassState& s) {
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (s.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.blend) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (s.cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // The world is left-handed (x right, y up, z forward) and the view turns it into GL's right-handed
    // eye space: a mirror, so faces wound counter-clockwise seen from outside reach the screen
    // clockwise.
    glFrontFace(GL_CW);
}

}  // namespace engine::gl
