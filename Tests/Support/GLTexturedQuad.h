// Test helper: draws the texture bound to unit 0 over the whole viewport with a minimal program.
#pragma once

#include "Platform/Graphics/GLApi.h"

class TexturedQuad
{
public:
    TexturedQuad()
    {
        const char* vs = "attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }";
        const char* fs = "precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv); }";
        m_Program = gGL.glCreateProgram();
        const char* sources[2] = { vs, fs };
        const GLenum types[2] = { GL_VERTEX_SHADER, GL_FRAGMENT_SHADER };
        for (int i = 0; i < 2; ++i)
        {
            GLuint shader = gGL.glCreateShader(types[i]);
            gGL.glShaderSource(shader, 1, &sources[i], nullptr);
            gGL.glCompileShader(shader);
            gGL.glAttachShader(m_Program, shader);
            gGL.glDeleteShader(shader);
        }
        gGL.glBindAttribLocation(m_Program, 0, "p");
        gGL.glLinkProgram(m_Program);
    }
    ~TexturedQuad() { gGL.glDeleteProgram(m_Program); }
    TexturedQuad(const TexturedQuad&) = delete;
    TexturedQuad& operator=(const TexturedQuad&) = delete;
    void Draw()
    {
        static const float corners[8] = { -1, -1, 1, -1, -1, 1, 1, 1 };
        gGL.glUseProgram(m_Program);
        gGL.glUniform1i(gGL.glGetUniformLocation(m_Program, "t"), 0);
        gGL.glEnableVertexAttribArray(0);
        gGL.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gGL.glDisableVertexAttribArray(0);
        gGL.glUseProgram(0);
    }

private:
    GLuint m_Program;
};
