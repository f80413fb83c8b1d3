// Test helper: draws the texture bound to unit 0 over the whole viewport with a minimal program.
#pragma once

#include "Platform/Graphics/GLApi.h"

// The two quad helpers' shared steps: a program of two sources with the position at
// attribute 0, and a strip over the viewport sampling unit 0 through the uniform "t".
inline GLuint LinkTestQuadProgram(const char* vs, const char* fs)
{
    const GLuint program = gGL.glCreateProgram();
    const char* sources[2] = { vs, fs };
    const GLenum types[2] = { GL_VERTEX_SHADER, GL_FRAGMENT_SHADER };
    for (int i = 0; i < 2; ++i)
    {
        GLuint shader = gGL.glCreateShader(types[i]);
        gGL.glShaderSource(shader, 1, &sources[i], nullptr);
        gGL.glCompileShader(shader);
        gGL.glAttachShader(program, shader);
        gGL.glDeleteShader(shader);
    }
    gGL.glBindAttribLocation(program, 0, "p");
    gGL.glLinkProgram(program);
    return program;
}

// With the program current, so a caller may set its own uniforms first; the corners are client
// memory, so no array buffer may be bound.
inline void DrawTestQuadStrip(GLuint program)
{
    static const float corners[8] = { -1, -1, 1, -1, -1, 1, 1, 1 };
    gGL.glUniform1i(gGL.glGetUniformLocation(program, "t"), 0);
    gGL.glEnableVertexAttribArray(0);
    gGL.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gGL.glDisableVertexAttribArray(0);
    gGL.glUseProgram(0);
}

class TexturedQuad
{
public:
    TexturedQuad()
        : m_Program(LinkTestQuadProgram(
              "attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }",
              "precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv); }"))
    {
    }
    ~TexturedQuad() { gGL.glDeleteProgram(m_Program); }
    TexturedQuad(const TexturedQuad&) = delete;
    TexturedQuad& operator=(const TexturedQuad&) = delete;
    void Draw()
    {
        gGL.glUseProgram(m_Program);
        DrawTestQuadStrip(m_Program);
    }

private:
    GLuint m_Program;
};
