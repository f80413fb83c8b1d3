// What texture environments need of textures and materials, which sit in higher layers. The
// textures area and the material code fill the table at start-up; a missing entry answers as
// if no texture (or no material) were there.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;
namespace Duroz
{
    class Material;
}

namespace ShaderLab
{
    class TexEnv;

    struct TexEnvHooks
    {
        // The texture's user list: adding sets the environment's texture and user index,
        // removing clears them.
        void (*addTexEnvUser)(Texture* texture, TexEnv* env);
        void (*removeTexEnvUser)(Texture* texture, TexEnv* env, int index);
        TextureID (*getTextureID)(const Texture* texture);
        int (*getDimension)(const Texture* texture);
        // (1 / width, 1 / height) as the texture reports it.
        void (*getTexelSize)(const Texture* texture, float out[2]);
        int (*getGLWidth)(const Texture* texture);
        int (*getGLHeight)(const Texture* texture);
        void (*getUVScale)(const Texture* texture, float out[2]);
        float (*getMipBias)(const Texture* texture);
        // The built-in default texture of a dimension (the default 2D texture for "any").
        TextureID (*getDefaultTextureID)(int dimension);
        // Raises the material's changed-properties flag.
        void (*markMaterialChanged)(Duroz::Material* material);
    };

    // Returns the table that was installed before; null installs the empty table.
    const TexEnvHooks* SetTexEnvHooks(const TexEnvHooks* hooks);
    const TexEnvHooks& GetTexEnvHooks();
}
