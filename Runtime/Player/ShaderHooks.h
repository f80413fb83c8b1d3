// What the player loop asks of shaders, as a hook the shader system fills; empty is skipped.
#pragma once

class Object;

struct ShaderHooks
{
    // Shader::ProcessPendingResets: shaders that fell back to the error programs during the
    // frame get the error shader's state, then every material refreshes its shader data.
    void (*processPendingResets)();
    // Material::GetBuiltinDiffuseMaterial: the shared material of the "Diffuse" shader (the error
    // shader when there is none).
    Object* (*getDefaultDiffuseMaterial)();
};

// Filled by the shaders and materials subsystem.
ShaderHooks& GetShaderHooks();
