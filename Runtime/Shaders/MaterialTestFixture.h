// Test support for materials: shader assets made from text on a recording device, found by
// name through a script mapper, and the colour space under the test's control.
#pragma once

#include <string>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/ShaderStateDevice.h"

// Records the global keyword set whenever a pass sets its blend state.
class MaterialKeywordDevice : public ShaderStateDevice
{
public:
    void SetBlendState(const DeviceBlendState* state, float ref) override
    {
        ++blendSets;
        keywordsAtBlend = g_ShaderKeywords;
        ShaderStateDevice::SetBlendState(state, ref);
    }

    int blendSets = 0;
    ShaderKeywordSet keywordsAtBlend;
};

class MaterialTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps() = GraphicsCapabilities();
        SetGfxDevice(&device);
        Shader::InitializeClass();
        Duroz::Material::InitializeClass();
        m_Mapper = Create<ScriptMapper>();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        ObjectModelTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        SetPlayerColorSpaceQuery(nullptr);
        SetSRGBReadWriteQuery(nullptr);
        g_ShaderKeywords.Reset();
    }

    Shader* MakeShader(const std::string& text, const char* mappedName = nullptr)
    {
        Shader* shader = Create<Shader>();
        shader->SetScript(core::string(text.c_str()));
        if (mappedName != nullptr)
            m_Mapper->AddShader(*shader, mappedName);
        return shader;
    }
    // A shader of one pass with the given properties and pass body.
    Shader* MakeShaderWith(const std::string& properties, const std::string& pass = "")
    {
        return MakeShader("Shader \"MaterialTest" + std::to_string(++m_ShaderCount) + "\" { Properties { " + properties +
                          " } SubShader { Pass { " + pass + " } } }");
    }
    static void UseLinearColorSpace()
    {
        SetPlayerColorSpaceQuery([]() { return (int)kLinearColorSpace; });
        SetSRGBReadWriteQuery([]() { return true; });
    }

    MaterialKeywordDevice device;
    ScriptMapper* m_Mapper = nullptr;

private:
    GraphicsCapabilities m_SavedCaps;
    int m_ShaderCount = 0;
};
