// The hosted runtime with Game.UI.dll, Game.dll and the plugins' test probes (TestPlugins.dll),
// the player's WWW transport, a loopback server and frames of a chosen game time: a frame turns
// the main run loop once, then runs the frame's behaviour work.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/iPhoneWWW.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

// Preferences of the case's own from before its set-up (fixtures clear keys there) until after
// its tear-down, so that no case reads or writes the user's.
class CasePreferences
{
public:
    CasePreferences()
        : m_Folder(MakeTemporaryFolder("preferences"))
    {
        UserDefaults::SetPathForTesting((m_Folder + "/UserDefaults.json").c_str());
    }
    ~CasePreferences()
    {
        UserDefaults::ResetForTesting();
        RemoveTemporaryFolder(m_Folder);
    }
    CasePreferences(const CasePreferences&) = delete;
    CasePreferences& operator=(const CasePreferences&) = delete;

private:
    std::string m_Folder;
};

class PluginBehaviourTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        // The toolkit's assembly too, as the player hosts every assembly of the build: without
        // it the fields of its classes (an atlas's sprite list) are not read and the rest of
        // such an object is read from the wrong bytes.
        AddHostedAssembly(EngineManagedFolder() + "/Game.UI.dll");
        AddHostedAssembly(EngineManagedFolder() + "/Game.dll");
        AddHostedAssembly(FixtureManagedFolder() + "/TestPlugins.dll");
        ScriptBehaviourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ToolkitImage() != nullptr && GameImage() != nullptr && ProbeImage() != nullptr)
            << "the runtime of this process started before Game.UI.dll, Game.dll and TestPlugins.dll were asked for";
        ASSERT_TRUE(m_Server.IsRunning()) << "the loopback server did not start";
        SetWWWCreateFunction(CreateiPhoneWWW);
        // No frame time before the first frame: the clock was only placed.
        m_Time->SetCurTime(m_Time->GetCurTime());
    }

    // Waits up to realSeconds for the run loop's sources, then advances game time by
    // gameSeconds times the time scale and runs the frame.
    void Frame(double gameSeconds = 0.5, double realSeconds = 0.0)
    {
        RunLoop::Main().RunOnce(realSeconds);
        m_Time->SetCurTime(m_Time->GetCurTime() + gameSeconds * m_Time->GetTimeScale());
        BeforeFrameWork();
        RunFrameWork();
        // Objects destroyed during the frame go at its end.
        m_Calls->Update(kEndOfFrame);
    }

    // Frames until done answers true (then true) or the real seconds have passed; each frame
    // waits up to frameWait for the run loop's sources.
    template<class Predicate>
    bool FramesUntil(Predicate done, double realSeconds = 10.0, double gameSeconds = 0.02, double frameWait = 0.01)
    {
        const double giveUp = GetTimeSinceStartup() + realSeconds;
        while (!done())
        {
            if (GetTimeSinceStartup() > giveUp)
                return false;
            Frame(gameSeconds, frameWait);
        }
        return true;
    }

    // What the player loop runs between the time step and the behaviours (web streams, the
    // preload step) for the cases that need it; nothing by default.
    virtual void BeforeFrameWork() {}

    // By file: a binary whose other cases host the toolkit's assembly loads that one first.
    static MonoImage* ProbeImage() { return HostedImage(FixtureManagedFolder() + "/TestPlugins.dll"); }
    static MonoImage* GameImage() { return HostedImage(EngineManagedFolder() + "/Game.dll"); }
    static MonoImage* ToolkitImage() { return HostedImage(EngineManagedFolder() + "/Game.UI.dll"); }
    static MonoImage* HostedImage(const std::string& file)
    {
        const HostedRuntime& runtime = TheHostedRuntime();
        for (size_t i = 0; i < runtime.addedFiles.size() && i < runtime.added.size(); i++)
        {
            if (runtime.addedFiles[i] == file)
                return runtime.added[i];
        }
        return nullptr;
    }

    // A static method of a probe class of TestPlugins.dll.
    static MonoObject* Probe(const char* className, const char* methodName, std::vector<void*> arguments = {})
    {
        MonoClass* klass = mono_class_from_name(ProbeImage(), "DurozTests", className);
        MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, int(arguments.size())) : nullptr;
        EXPECT_NE(nullptr, method) << className << "." << methodName;
        if (method == nullptr)
            return nullptr;
        MonoObject* raised = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments.empty() ? nullptr : arguments.data(), &raised);
        EXPECT_EQ(nullptr, raised) << className << "." << methodName << " threw";
        return result;
    }
    static std::string ProbeText(const char* className, const char* methodName, std::vector<void*> arguments = {})
    {
        return ToText(Probe(className, methodName, arguments));
    }
    static MonoString* String(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }

    // A behaviour of Game.dll on a new game object of the name.
    MonoBehaviour* AddGameBehaviour(const char* objectName, const char* className)
    {
        GameObject* holder = MakeGameObject();
        holder->SetName(objectName);
        return AddBehaviour(holder, MakeScript(className, 0, "", "Game.dll"));
    }

    // Stops the routine host's routines, then destroys every game object of the names (the
    // routine host's among them), so that what the routines made goes before the case's objects.
    void StopRoutinesAndDestroy(std::vector<std::string> names)
    {
        if (GameImage() == nullptr)
            return;
        MonoClass* host = mono_class_from_name(GameImage(), "", "CoroutineHost");
        MonoMethod* stopAll = host != nullptr ? mono_class_get_method_from_name(host, "StopAll", 0) : nullptr;
        if (stopAll != nullptr)
            mono_runtime_invoke(stopAll, nullptr, nullptr, nullptr);
        Frame();
        names.push_back("CoroutineHost");
        names.push_back("CoroutineHost (running)");
        dynamic_array<Object*> all(kMemTempAlloc);
        FindObjectsOfType(kClassID_GameObject, &all, false);
        // By instance ID: destroying a root takes its children with it; the content's
        // prefabs (persistent) stay.
        std::vector<int> ids;
        for (Object* object : all)
            ids.push_back(object->GetInstanceID());
        for (int id : ids)
        {
            Object* object = FindObjectByInstanceID(id);
            if (object != nullptr && !object->IsPersistent() &&
                std::find(names.begin(), names.end(), std::string(object->GetName())) != names.end())
                DestroyObjectImmediate(object);
        }
    }

    CasePreferences m_Preferences;
    LoopbackHttpServer m_Server;
};
