// The render state of one pass: every value a literal or a property, resolved per material key
// into the device's immutable state objects, with up to five GPU programs whose variants are
// chosen for the enabled keywords when the pass is applied.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Parser/FloatVal.h"

class Shader;
class VertexChannelBindings;

namespace ShaderLab
{
    class PropertySheet;
    class Program;
    class SubProgram;
    struct ParserState;
    struct ParserStencilOp;

    // Compare function, then pass, fail and depth-fail operations.
    struct StencilOpVal
    {
        FloatVal comp, pass, fail, zFail;

        StencilOpVal()
            : comp(8.0f) {}
        // Compare literal Always and every operation literal Keep: no stencil for the face.
        bool IsDefault() const;
    };

    // Property names a pass reads, sorted, with the bytes their values take.
    struct UsedProperties
    {
        dynamic_array<int> names;
        uint32_t byteTotal;

        UsedProperties()
            : names(kMemShader)
            , byteTotal(0) {}
        bool Contains(int name) const;
    };

    // Ordinary names only: the set takes a name once (adding size), the list too.
    void AddPropertyReference(dynamic_array<FastPropertyName>& list, UsedProperties& set, FastPropertyName name, float size);

    struct TextureStage
    {
        FastPropertyName texture;
        FastPropertyName matrix;
        uint32_t colorCombiner;
        uint32_t alphaCombiner;
        ColorVal constantColor;
        bool hasConstantColor;

        TextureStage()
            : colorCombiner(0)
            , alphaCombiner(0)
            , hasConstantColor(false) {}
    };

    enum
    {
        kPassProgramSlots = 6
    };

    class PassState
    {
    public:
        // The resolved descriptions are kept beside the device's objects (the null device makes none).
        struct StateObjects
        {
            uint32_t key;
            GfxBlendState blendDesc;
            GfxDepthState depthDesc;
            GfxRasterState rasterDesc;
            GfxStencilState stencilDesc;
            DeviceBlendState* blend;
            DeviceDepthState* depth;
            DeviceRasterState* raster;
            DeviceStencilState* stencil;
        };

        PassState();
        ~PassState();
        PassState(const PassState&) = delete;
        PassState& operator=(const PassState&) = delete;

        void InitFromParsedState(const ParserState& state, dynamic_array<FastPropertyName>& names, UsedProperties& used);
        // Answers the mesh channels the program reads; 0 for none or one that cannot run.
        uint32_t SetProgram(int type, Program* program);
        const StateObjects& GetOrCreateStateObjects(uint32_t key, const PropertySheet* sheet);
        void CollectStatePropertyReferences(const PropertySheet& defaults, dynamic_array<FastPropertyName>& shaderNames);
        bool IsBlendSupported() const;
        // False when a fragment-only GLSL variant found no error shader programs to draw with.
        bool ChooseSubPrograms(Shader* shader, SubProgram* out[kPassProgramSlots]) const;
        // The chosen vertex variant's channel bindings, or null.
        // canDraw turns false when the variants cannot draw and no error shader stands in.
        const VertexChannelBindings* Apply(uint32_t key, const PropertySheet* sheet, Shader* shader, bool* canDraw = nullptr);
        bool UsesShadowKeywords() const;
        // Drops the programs (GPU resources); the state stays usable for its render state.
        void ReleasePrograms();

        Program* GetProgram(int type) const { return m_Programs[type]; }
        bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
        const dynamic_array<StateObjects>& GetStateObjectsList() const { return m_StateObjects; }
        const dynamic_array<int>& GetStatePropertyIDs() const { return m_StatePropertyIDs; }
        bool DependsOnUndeclaredProperties() const { return m_DependsOnUndeclaredProperties; }

        FloatVal alphaTestRef;
        FloatVal shininess;
        ColorVal constantColor;
        ColorVal diffuse, ambient, specular, emission;
        FloatVal stencilRef;
        bool lighting;
        bool separateSpecular;
        FloatVal fogStart, fogEnd, fogDensity;
        ColorVal fogColor;
        int32_t fogMode;
        int32_t colorMaterial;
        FloatVal srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
        FloatVal blendOp, blendOpAlpha;
        FloatVal colorMask;
        FloatVal alphaTest;
        FloatVal alphaToMask;
        FloatVal zWrite;
        FloatVal zTest;
        FloatVal cull;
        FloatVal offsetUnits;
        FloatVal offsetFactor;
        FloatVal stencilReadMask, stencilWriteMask;
        StencilOpVal stencilOp, stencilOpFront, stencilOpBack;

    private:
        void BindPrograms(SubProgram* chosen[kPassProgramSlots], const PropertySheet* sheet);

        dynamic_array<StateObjects> m_StateObjects;
        Program* m_Programs[kPassProgramSlots];
        bool m_HasUnsupportedProgram;
        dynamic_array<int> m_StatePropertyIDs;
        bool m_DependsOnUndeclaredProperties;
    };

    // Value to the int range clamped first, then truncated: text may hold any magnitude.
    int ClampToInt(float value, int minimum, int maximum);
}
