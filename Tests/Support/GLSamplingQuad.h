// Test helper (GL ES 3.0): draws over the whole viewport with a GLSL ES 3.00 fragment shader that
// writes one lookup of the texture on unit 0, e.g. "texture(t, vec3(1.0, 0.0, 0.0))" with the
// sampler "samplerCube". A float uniform "r" is there for the lookup to use.
#pragma once

#include <string>
#include "Platform/Graphics/GLApi.h"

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
        m_Program = gGL.glCreateProgram();
        const std::string* sources[2] = { &vs, &fs };
        const GLenum types[2] = { GL_VERTEX_SHADER, GL_FRAGMENT_SHADER };
        for (int i = 0; i < 2; ++i)
        {
            GLuint shader = gGL.glCreateShader(types[i]);
            const char* text = sources[i]->c_str();
            gGL.glShaderSource(shader, 1, &text, nullptr);
            gGL.glCompileShader(shader);
            gGL.glAttachShader(m_Program, shader);
            gGL.glDeleteShader(shader);
        }
        gGL.glBindAttribLocation(m_Program, 0, "p");
        gGL.glLinkProgram(m_Program);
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
        static const float corners[8] = { -1, -1, 1, -1, -1, 1, 1, 1 };
        gGL.glUseProgram(m_Program);
        gGL.glUniform1i(gGL.glGetUniformLocation(m_Program, "t"), 0);
        gGL.glUniform1f(gGL.glGetUniformLocation(m_Program, "r"), r);
        gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gGL.glEnableVertexAttribArray(0);
        gGL.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gGL.glDisableVertexAttribArray(0);
        gGL.glUseProgram(0);
    }

private:
    GLuint m_Program;
};
