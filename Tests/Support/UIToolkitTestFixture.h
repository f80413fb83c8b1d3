// The hosted runtime with Game.UI.dll and the UI toolkit's test probes (TestUI.dll) on top of a
// hosted fixture (ScriptBehaviourTest or one derived from it), with preferences of the case's
// own and a clock the test moves. UIToolkitTest has a real audio manager on a manually mixed kit.
#pragma once

#include <string>
#include <vector>
#include <utility>
// The audio fixture leaves this to the file that includes it.
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Bindings/AudioBindingsTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ShaderStateDevice.h"
#include "Tests/Support/FakeClock.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

template<class Base>
class UIToolkitHostedTest : public Base
{
protected:
    void SetUp() override
    {
        AddHostedAssembly(EngineManagedFolder() + "/Game.UI.dll");
        AddHostedAssembly(FixtureManagedFolder() + "/TestUI.dll");
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        ASSERT_TRUE(ProbeImage() != nullptr) << "the runtime of this process started before Game.UI.dll and TestUI.dll were asked for";
    }

    // One frame of behaviour work; what was destroyed during it goes at its end.
    void Frame()
    {
        this->RunFrame();
        this->m_Calls->Update(kEndOfFrame);
    }
    // The same, a frame of the given length.
    void FrameOf(double seconds)
    {
        this->m_Time->SetCurTime(this->m_Time->GetCurTime() + seconds);
        this->RunFrameWork();
        this->m_Calls->Update(kEndOfFrame);
    }

    // One frame after realSeconds of the clock; game time moves by that times the time scale.
    void FrameAfter(double realSeconds)
    {
        m_Clock.Advance(realSeconds);
        this->m_Time->SetCurTime(this->m_Time->GetCurTime() + realSeconds * this->m_Time->GetTimeScale());
        this->RunFrameWork();
        this->m_Calls->Update(kEndOfFrame);
    }

    static MonoImage* ProbeImage() { return AddedImage(FixtureManagedFolder() + "/TestUI.dll"); }

    // An assembly the set-up asked for, once loaded.
    static MonoImage* AddedImage(const std::string& file)
    {
        const HostedRuntime& runtime = TheHostedRuntime();
        for (size_t i = 0; i < runtime.addedFiles.size() && i < runtime.added.size(); i++)
        {
            if (runtime.addedFiles[i] == file)
                return runtime.added[i];
        }
        return nullptr;
    }

    // A static method of a probe class of TestUI.dll; what it raised fails the case.
    static MonoObject* Probe(const char* className, const char* methodName, std::vector<void*> arguments = {})
    {
        return ProbeIn(ProbeImage(), className, methodName, std::move(arguments));
    }
    // The same in another probe assembly.
    static MonoObject* ProbeIn(MonoImage* image, const char* className, const char* methodName, std::vector<void*> arguments = {})
    {
        MonoClass* klass = image != nullptr ? mono_class_from_name(image, "DurozTests", className) : nullptr;
        MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, int(arguments.size())) : nullptr;
        EXPECT_NE(nullptr, method) << className << "." << methodName;
        if (method == nullptr)
            return nullptr;
        MonoObject* raised = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments.empty() ? nullptr : arguments.data(), &raised);
        EXPECT_EQ(nullptr, raised) << className << "." << methodName << " threw " << (raised != nullptr ? ExceptionText(raised) : "");
        return raised == nullptr ? result : nullptr;
    }
    // A probe's result read as what it returns; nothing (a failed call) reads as the fallback.
    static std::string TextOf(MonoObject* result) { return result != nullptr ? Base::ToText(result) : ""; }
    static bool FlagOf(MonoObject* result) { return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0; }
    static int IntOf(MonoObject* result, int absent = -1) { return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : absent; }
    static std::string ProbeText(const char* className, const char* methodName, std::vector<void*> arguments = {})
    {
        return TextOf(Probe(className, methodName, arguments));
    }
    static float ProbeFloat(const char* className, const char* methodName, std::vector<void*> arguments = {})
    {
        MonoObject* result = Probe(className, methodName, arguments);
        return result != nullptr ? *static_cast<float*>(mono_object_unbox(result)) : -1.0f;
    }
    static MonoString* String(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }

    static std::string ExceptionText(MonoObject* raised)
    {
        MonoObject* inner = nullptr;
        MonoString* text = mono_object_to_string(raised, &inner);
        return text != nullptr && inner == nullptr ? Base::ToText(reinterpret_cast<MonoObject*>(text)) : "(no text)";
    }

    FakeClock m_Clock;
    CasePreferences m_Preferences;
};

using UIToolkitTest = UIToolkitHostedTest<AudioBindingsTest>;

// Batches and widgets with real materials: a device that takes any program, and the shaders the
// test names (the widgets' and their variants) in a ScriptMapper of the case, for Shader.Find.
class UIShaderTest : public UIToolkitHostedTest<ScriptBehaviourTest>
{
protected:
    void SetUpShaders(std::initializer_list<const char*> names)
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps() = GraphicsCapabilities();
        SetGfxDevice(&m_Device);
        m_DeviceSet = true;
        ShaderLab::InitGlobalState();
        m_Mapper = this->template Make<ScriptMapper>();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        for (const char* name : names)
            MakeShader(name);
    }
    void TearDown() override
    {
        if (m_Mapper != nullptr)
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        UIToolkitHostedTest<ScriptBehaviourTest>::TearDown();
        if (m_DeviceSet)
        {
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }
    }

    void MakeShader(const std::string& name)
    {
        FullLogRecorder log;
        Shader* shader = this->template Make<Shader>();
        shader->SetScript(core::string(("Shader \"" + name + "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }").c_str()));
        shader->SetName(name.c_str());
        m_Mapper->AddShader(*shader, name.c_str());
        EXPECT_TRUE(shader->IsSupported()) << name;
        EXPECT_EQ("", log.Describe()) << name;
    }

    ScriptMapper* m_Mapper = nullptr;
    ShaderStateDevice m_Device;
    GraphicsCapabilities m_SavedCaps;
    bool m_DeviceSet = false;
};

// Widgets below the panel object "Panel" under the plain root "Root", driven by the panel
// probe's command lines (Tests/Managed/UI/PanelProbe.cs), on the materials "A" and "B".
class UIPanelTest : public UIShaderTest
{
protected:
    void SetUp() override
    {
        UIShaderTest::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        SetUpShaders({ "Toolkit/Widgets" });
        // The player's screen; real time past the start, where culling begins.
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        SetRenderingSize(320, 480);
        this->m_Clock.Advance(1.0);
        Probe("PanelProbe", "Make", { String("Toolkit/Widgets") });
    }
    void TearDown() override
    {
        UIShaderTest::TearDown();
        SetRenderingSize(m_SavedWidth, m_SavedHeight);
    }
    // The answers of the script's queries, a line each.
    std::string Run(const std::string& script) { return ProbeText("PanelProbe", "Run", { String(script) }); }

    int m_SavedWidth = 0;
    int m_SavedHeight = 0;
};

// The panel's objects with the sprite probe's commands on top (Tests/Managed/UI/SpriteProbe.cs):
// atlases, sprites, cameras, screen roots and fitting components.
class UISpriteProbeTest : public UIPanelTest
{
protected:
    void SetUp() override
    {
        UIPanelTest::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        Probe("SpriteProbe", "Make");
    }
    std::string Sprites(const std::string& script) { return ProbeText("SpriteProbe", "Run", { String(script) }); }
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
};
