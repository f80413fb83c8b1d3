// Test helper: shaders made from text and found by name, standing in for shader assets: the
// lookup table that creation and pass application use is filled from this registry.
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Parser/ShaderCreation.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLookup.h"
#include "Tests/Support/ShaderStateDevice.h"

class ShaderLookupRegistry
{
public:
    struct Entry
    {
        std::string name;
        ShaderLab::RuntimeShader* runtime = nullptr;
    };

    ShaderLookupRegistry()
    {
        Current() = this;
        ShaderLab::ShaderLookup lookup = { Find, Runtime, Error, NoteError };
        ShaderLab::SetShaderLookup(lookup);
    }
    ~ShaderLookupRegistry()
    {
        ShaderLab::SetShaderLookup(ShaderLab::ShaderLookup{ nullptr, nullptr, nullptr, nullptr });
        Current() = nullptr;
        for (auto& entry : m_Entries)
        {
            if (entry.second->runtime != nullptr)
                DUROZ_DELETE(entry.second->runtime, kMemShader);
        }
    }
    ShaderLookupRegistry(const ShaderLookupRegistry&) = delete;
    ShaderLookupRegistry& operator=(const ShaderLookupRegistry&) = delete;

    // Creates the shader from text; registered under its name even when creation failed (a
    // shader that exists without a runtime shader).
    ShaderLab::RuntimeShader* Create(const std::string& text, int renderer = 8)
    {
        ShaderLab::ParserShader* parsed = nullptr;
        errors.Clear();
        ShaderLab::RuntimeShader* shader = ShaderLab::CreateShaderFromSource(text.data(), text.size(), nullptr, false, &parsed, errors, renderer, nullptr);
        std::string name = parsed != nullptr ? parsed->m_Name.c_str() : std::string();
        if (parsed != nullptr)
            DUROZ_DELETE(parsed, kMemShader);
        if (shader != nullptr)
            shader->ChooseActiveSubShader();
        if (!name.empty())
            Add(name, shader);
        else if (shader != nullptr)
            Add("<unnamed>" + std::to_string(m_Entries.size()), shader);
        return shader;
    }
    // Takes ownership of runtime (may be null).
    void Add(const std::string& name, ShaderLab::RuntimeShader* runtime)
    {
        std::unique_ptr<Entry>& entry = m_Entries[name];
        if (entry == nullptr)
            entry.reset(new Entry());
        else if (entry->runtime != nullptr && entry->runtime != runtime)
            DUROZ_DELETE(entry->runtime, kMemShader);
        entry->name = name;
        entry->runtime = runtime;
    }
    void SetErrorShader(ShaderLab::RuntimeShader* shader) { m_Error = shader; }
    ShaderLab::RuntimeShader* Get(const std::string& name)
    {
        auto found = m_Entries.find(name);
        return found != m_Entries.end() ? found->second->runtime : nullptr;
    }

    ShaderErrors errors;
    int drawnWithErrorShader = 0;

private:
    static ShaderLookupRegistry*& Current()
    {
        static ShaderLookupRegistry* current = nullptr;
        return current;
    }
    static Shader* Find(const char* name, const ShaderLab::ShaderDependencies*, bool)
    {
        auto found = Current()->m_Entries.find(name);
        return found != Current()->m_Entries.end() ? reinterpret_cast<Shader*>(found->second.get()) : nullptr;
    }
    static ShaderLab::RuntimeShader* Runtime(Shader* shader) { return reinterpret_cast<Entry*>(shader)->runtime; }
    static ShaderLab::RuntimeShader* Error() { return Current()->m_Error; }
    static void NoteError(Shader*) { ++Current()->drawnWithErrorShader; }

    std::map<std::string, std::unique_ptr<Entry>> m_Entries;
    ShaderLab::RuntimeShader* m_Error = nullptr;
};

// Shaders made from text on a recording device under default capabilities, restored after.
class ShaderTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps() = GraphicsCapabilities();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // A shader of a name no other case uses, so the registry never hands back an earlier one.
    ShaderLab::RuntimeShader* CreateNamed(const char* prefix, const std::string& body)
    {
        return registry.Create("Shader \"" + std::string(prefix) + std::to_string(++m_Count) + "\" { " + body + " }");
    }

    ShaderStateDevice device;
    ShaderLookupRegistry registry;

private:
    GraphicsCapabilities m_SavedCaps;
    int m_Count = 0;
};
