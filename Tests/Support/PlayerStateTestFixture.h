// Test support: the global managers the player state reads, and one active game object with a
// behaviour that hears the player's messages and may cancel a quit.
#pragma once

#include <cstdint>
#include <vector>
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/FakeClock.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace PlayerStateTesting
{
    struct HeardMessage
    {
        int messageID;
        intptr_t value;
    };
    inline std::vector<HeardMessage> gHeard;
    inline bool gCancelQuit = false;

    // Stands in for behaviour code: hears the player's messages and may cancel the quit.
    inline void HearMessage(Object*, int messageID, MessageData* data)
    {
        gHeard.push_back(HeardMessage{ messageID, data->value });
        if (messageID == kOnApplicationQuit.messageID && gCancelQuit)
            GetInputManager().SetQuitRequested(false);
    }
    inline bool HandlesPlayerMessages(Object*, int messageID, MessageData*)
    {
        return messageID == kOnApplicationPause.messageID || messageID == kOnApplicationQuit.messageID;
    }

    // The global managers the player state reads, and one active game object with a behaviour.
    class PlayerStateTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            gHeard.clear();
            gCancelQuit = false;
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, Create<PlayerSettings>());
            SetManagerPtrInContext(ManagerContext::kInputManager, Create<InputManager>());
            SetManagerPtrInContext(ManagerContext::kBuildSettings, Create<BuildSettings>());
            m_Time = Create<TimeManager>();
            SetTimeManager(m_Time);
            m_Time->ResetTime();
            GameObject* listener = MakeGameObject("listener");
            m_ListenerID = listener->GetInstanceID();
            AddComponent(*listener, kClassID_MonoBehaviour, nullptr);
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HearMessage, &HandlesPlayerMessages });
        }
        void TearDown() override
        {
            SetPlayerPauseState(kPlayerRunning);
            for (int slot : { ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings, ManagerContext::kTimeManager })
                SetManagerPtrInContext(slot, nullptr);
            HierarchyTest::TearDown();
        }

        std::vector<intptr_t> PauseValues() const
        {
            std::vector<intptr_t> values;
            for (const HeardMessage& message : gHeard)
            {
                if (message.messageID == kOnApplicationPause.messageID)
                    values.push_back(message.value);
            }
            return values;
        }

        FakeClock m_Clock;
        TimeManager* m_Time = nullptr;
        int m_ListenerID = 0;
    };
}
