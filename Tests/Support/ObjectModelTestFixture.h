// Test support for the object model: runs the engine's class start-up once per process, with
// recording message handlers in place of a few placeholder classes' own (which do nothing), and
// destroys the objects each test made. The script fixtures share this start-up, so suites of
// one process run in any order.
#pragma once

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Textures/TexturePlaceholders.h"
#include "Tests/Support/EngineObjectsOfCase.h"

struct RecordedMessage
{
    std::string handler;
    Object* receiver;
    int messageID;
    intptr_t value;
};

// What the recording handlers saw, in order.
inline std::vector<RecordedMessage>& RecordedMessages()
{
    static std::vector<RecordedMessage> messages;
    return messages;
}

// Run by the recording handler of Light for "OnTransformChanged" after it records.
using LightMessageAction = void (*)(Object* receiver);
inline LightMessageAction& LightAction()
{
    static LightMessageAction action = nullptr;
    return action;
}

// Run by the recording handler of MeshRenderer after it records, so that suites testing the
// renderer itself reach its own handling.
inline MessageCallback& MeshRendererForward()
{
    static MessageCallback forward = nullptr;
    return forward;
}

// Run by the recording handler of Collider after it records, so that suites testing colliders
// reach their own handling.
inline MessageCallback& ColliderForward()
{
    static MessageCallback forward = nullptr;
    return forward;
}

template<int Tag>
struct RecordingHandler
{
    static const char* Name();
    static void Handle(Object* receiver, int messageID, MessageData* data)
    {
        RecordedMessages().push_back(RecordedMessage{ Name(), receiver, messageID, data->value });
        if (Tag == kClassID_Light && LightAction() != nullptr)
            LightAction()(receiver);
        if (Tag == kClassID_MeshRenderer && MeshRendererForward() != nullptr)
            MeshRendererForward()(receiver, messageID, data);
        if (Tag == kClassID_Collider && ColliderForward() != nullptr)
            ColliderForward()(receiver, messageID, data);
    }
};
template<>
inline const char* RecordingHandler<kClassID_Collider>::Name() { return "Collider"; }
template<>
inline const char* RecordingHandler<kClassID_Renderer>::Name() { return "Renderer"; }
template<>
inline const char* RecordingHandler<kClassID_MeshRenderer>::Name() { return "MeshRenderer"; }
template<>
inline const char* RecordingHandler<kClassID_Light>::Name() { return "Light"; }

inline void RegisterAllClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterAllClasses();
    InitializeAllClasses();
}

// The script behaviour's message hooks as its class start-up set them; tests set their own.
inline ScriptBehaviourMessageHooks& EngineScriptBehaviourMessageHooks()
{
    static ScriptBehaviourMessageHooks hooks = { nullptr, nullptr };
    return hooks;
}

// MeshRenderer records its transform and mesh messages in place of its own handlers.
inline void RegisterMeshRendererRecorders(MessageHandler& handler)
{
    handler.RegisterMessageCallback(kClassID_MeshRenderer, kOnTransformChanged, &RecordingHandler<kClassID_MeshRenderer>::Handle, kMessageParameterInt);
    for (const MessageIdentifier* message : { &kOnDidModifyMesh, &kOnDidModifyMeshBounds, &kOnDidModifyMeshDelete })
        handler.RegisterMessageCallback(kClassID_MeshRenderer, *message, &RecordingHandler<kClassID_MeshRenderer>::Handle, 0);
}

// In the player's start-up order: register, derive, number, initialise,
// post-initialise, build the message tables.
inline void StartObjectModelOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterAllClassesOnce();
    CreateMessageHandler();
    CallInitializeClassCallbacks();
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(kClassID_Collider, kOnLayersChanged, &RecordingHandler<kClassID_Collider>::Handle, 0);
    handler.RegisterMessageCallback(kClassID_Renderer, kOnTransformChanged, &RecordingHandler<kClassID_Renderer>::Handle, kMessageParameterInt);
    RegisterMeshRendererRecorders(handler);
    handler.RegisterMessageCallback(kClassID_Light, kOnTransformChanged, &RecordingHandler<kClassID_Light>::Handle, 0);
    // Renderers tell their game object when cameras start and stop seeing them.
    handler.RegisterMessageCallback(kClassID_Light, kOnBecameVisible, &RecordingHandler<kClassID_Light>::Handle, 0);
    handler.RegisterMessageCallback(kClassID_Light, kOnBecameInvisible, &RecordingHandler<kClassID_Light>::Handle, 0);
    CallPostInitializeClassCallbacks();
    handler.InitializeMessageTables();
    EngineScriptBehaviourMessageHooks() = GetScriptBehaviourMessageHooks();
}

// Objects are destroyed under the player's destroy rules, which fill the object model's
// destruction hooks at process set-up; naming them keeps their file in the binary.
inline void (*const volatile gPlayerDestroyRules)(Object*, bool) = &DestroyObjectImmediate;

class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)gPlayerDestroyRules;
        StartObjectModelOnce();
        SetScriptBehaviourMessageHooks(EngineScriptBehaviourMessageHooks());
        RecordedMessages().clear();
        LightAction() = nullptr;
        m_Objects.Begin();
    }

    void TearDown() override
    {
        SetPersistentObjectSource(nullptr);
        SetScriptBehaviourMessageHooks(EngineScriptBehaviourMessageHooks());
        LightAction() = nullptr;
        m_Objects.DestroyMade();
    }

    // A run-time object of the class, entered into the map.
    template<class T>
    static T* Create()
    {
        return static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    EngineObjectsOfCase m_Objects;
};
