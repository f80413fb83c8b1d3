// Shared by the tests of script assets and script behaviours: the hosted runtime with the object
// model started as the player starts it (message handler, class start-up, behaviour managers),
// a time and a delayed-call manager, helpers that make scripts, game objects and behaviours,
// and a log listener that keeps the whole text, mode, context and identifier of every entry.
#pragma once
#include "Runtime/Mono/Behaviours/Coroutine.h"

#include <string>
#include <vector>
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/TimeManager.h"

struct FullLogEntry
{
    std::string text;
    int mode;
    int context;
    int identifier;
};

class FullLogRecorder
{
public:
    FullLogRecorder()
    {
        Current() = this;
        SetLogEntryListener(Listen);
    }
    ~FullLogRecorder()
    {
        SetLogEntryListener(nullptr);
        Current() = nullptr;
    }

    std::vector<FullLogEntry> entries;

    int Count(const std::string& text) const
    {
        int count = 0;
        for (const FullLogEntry& entry : entries)
            count += entry.text == text ? 1 : 0;
        return count;
    }
    // Entries of the mode, their texts in order.
    std::vector<std::string> Texts(int mode) const
    {
        std::vector<std::string> texts;
        for (const FullLogEntry& entry : entries)
        {
            if (entry.mode == mode)
                texts.push_back(entry.text);
        }
        return texts;
    }
    std::string Describe() const
    {
        std::string all;
        for (const FullLogEntry& entry : entries)
            all += "[" + std::to_string(entry.mode) + " ctx " + std::to_string(entry.context) + "] " + entry.text + "\n";
        return all;
    }

private:
    static FullLogRecorder*& Current()
    {
        static FullLogRecorder* current = nullptr;
        return current;
    }

    // The listener gets the message, a line break and the stack trace (empty for engine entries).
    static void Listen(const char* text, int, const char*, int, int mode, int context, int identifier)
    {
        FullLogRecorder* recorder = Current();
        if (recorder == nullptr)
            return;
        std::string all(text);
        if (mode != kLogModeScriptingException && !all.empty() && all.back() == '\n')
            all.pop_back();
        recorder->entries.push_back(FullLogEntry{ all, mode, context, identifier });
    }
};

class ScriptBehaviourTest : public HostedRuntimeTest
{
protected:
    using GameObject = Duroz::GameObject;

    void SetUp() override
    {
        HostedRuntimeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Shared with the object-model fixtures, whichever suite of the process runs first.
        StartObjectModelOnce();
        SetScriptBehaviourMessageHooks(EngineScriptBehaviourMessageHooks());
        m_Time = Make<TimeManager>();
        m_Calls = Make<DelayedCallManager>();
        SetTimeManager(m_Time);
        SetDelayedCallManager(m_Calls);
        m_Time->SetCurTime(100.0);
        m_Time->SetFrameCount(1);
        TakeRecorded();
    }

    void TearDown() override
    {
        // Those made through the helpers first, in order; then what else the case made. Game
        // objects go before the rest, with their components: a component destroyed alone first
        // would leave its game object pointing at it.
        std::vector<int> made = m_Made;
        for (int instanceID : m_Objects.Made())
            made.push_back(instanceID);
        for (int pass = 0; pass < 2; pass++)
        {
            for (int instanceID : made)
            {
                Object* object = FindObjectByInstanceID(instanceID);
                if (object == nullptr || object->IsDerivedFrom(kClassID_GameObject) != (pass == 0))
                    continue;
                if (pass == 0)
                    DestroyObjectImmediate(object);
                else
                    DestroySingleObject(object);
            }
        }
        // Coroutine records the case's managed objects still hold go now, so the next case of
        // the process starts with none alive.
        CollectGarbageAndFinalize();
        DrainScriptingReleaseQueue();
        SetDelayedCallManager(nullptr);
        SetTimeManager(nullptr);
        HostedRuntimeTest::TearDown();
    }

    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(object->GetInstanceID());
        return object;
    }

    // A script of a test class, awoken as one made by code.
    MonoScript* MakeScript(const char* className, int executionOrder = 0, const char* nameSpace = "DurozTests", const char* assembly = "TestBehaviours.dll")
    {
        MonoScript* script = Make<MonoScript>();
        script->Initialize(className, nameSpace, assembly, false);
        script->SetExecutionOrder(executionOrder);
        script->AwakeFromLoad(kAwakeCreatedByCode);
        return script;
    }

    GameObject* MakeGameObject(bool active = true)
    {
        GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        m_Made.push_back(gameObject->GetInstanceID());
        gameObject->SetName("Holder");
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        if (active)
            gameObject->Activate();
        return gameObject;
    }

    // Bound to the script first, then attached and awoken as a component added to the game object.
    MonoBehaviour* AddBehaviour(GameObject* gameObject, MonoScript* script, bool enabled = true)
    {
        MonoBehaviour* behaviour = Make<MonoBehaviour>();
        behaviour->SetEnabled(enabled);
        behaviour->SetScript(PPtr<MonoScript>(script));
        gameObject->AddComponentInternal(*behaviour);
        return behaviour;
    }

    // One frame's behaviour work in the player loop's order.
    void RunFrame()
    {
        m_Time->SetCurTime(m_Time->GetCurTime() + 0.02);
        RunFrameWork();
    }

    // The frame's behaviour work, on the time already set.
    void RunFrameWork()
    {
        m_Time->SetFrameCount(m_Time->GetFrameCount() + 1);
        m_Calls->Update(kRunStartupFrame);
        GetFixedBehaviourManager().Update();
        m_Calls->Update(kRunFixedFrameRate);
        GetBehaviourManager().Update();
        m_Calls->Update(kRunDynamicFrameRate);
        GetLateBehaviourManager().Update();
        m_Calls->Update(kRunDynamicFrameRate);
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    std::vector<int> m_Made;
};
