// Test helper (GL ES 3.0): draws over the whole viewport with a GLSL ES 3.00 fragment shader that
// writes one lookup of the texture on unit 0, e.g. "texture(t, vec3(1.0, 0.0, 0.0))" with the
// sampler "samplerCube". A float uniform "r" is there for the lookup to use.
#pragma once

#include <string>
#include "Tests/Support/GLTexturedQuad.h"

class SamplingQuad
{
public:
    SamplingQuad(const char* sampler, const char* lookup)
    {
        const std::string vs = "#version 300 es\nin vec2 p; out vec2 uv;\n"
                               "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
        const std::string fs = std::string("#version 300 es\nprecision highp float; precision highp ") + sampler +
            ";\nin vec2 uv; out vec4 color; uniform " + sampler + " t; uniform float r;\nvoid main() { color = vec4(" + lookup +
            "); }\n";
        m_Program = LinkTestQuadProgram(vs.c_str(), fs.c_str());
    }
    ~SamplingQuad() { gGL.glDeleteProgram(m_Program); }
    SamplingQuad(const SamplingQuad&) = delete;
    SamplingQuad& operator=(const SamplingQuad&) = delete;

    bool Linked() const
    {
        GLint linked = 0;
        gGL.glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        return linked != 0;
    }
    void Draw(float r = 0.0f)
    {
        gGL.glUseProgram(m_Program);
        gGL.glUniform1f(gGL.glGetUniformLocation(m_Program, "r"), r);
        gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
        DrawTestQuadStrip(m_Program);
    }

private:
    GLuint m_Program;
};
