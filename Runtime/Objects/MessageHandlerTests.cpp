#include <algorithm>
#include <cstring>
#include "Tests/Support/ObjectModelTestFixture.h"

namespace
{
    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    class MessageHandlerTest : public ObjectModelTest
    {
    protected:
        // A game object with the components of the given classes, in order.
        GameObject* MakeGameObject(std::initializer_list<int> classIDs)
        {
            GameObject* gameObject = Create<GameObject>();
            for (int classID : classIDs)
            {
                Component* component = static_cast<Component*>(CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
                gameObject->AddComponentNoNotify(*component);
            }
            return gameObject;
        }

        static std::vector<std::string> HandlerNames()
        {
            std::vector<std::string> names;
            for (const RecordedMessage& message : RecordedMessages())
                names.push_back(message.handler);
            return names;
        }
    };

    struct ScriptCall
    {
        Object* receiver;
        int messageID;
    };
    std::vector<ScriptCall> gScriptCalls;
    bool gScriptCanHandle = false;

    void ScriptHandle(Object* receiver, int messageID, MessageData*) { gScriptCalls.push_back(ScriptCall{ receiver, messageID }); }
    bool ScriptCanHandle(Object*, int, MessageData* data)
    {
        EXPECT_EQ(0, data->parameterClassID);
        EXPECT_EQ(0, data->value);
        return gScriptCanHandle;
    }

    void DoNothing(Object*, int, MessageData*) {}
}

// The numbering of every engine message, as the engine defines it.
TEST_F(MessageHandlerTest, The55MessagesAreNumberedInByteOrderOfTheirNames)
{
    const char* const names[] = {
        "ForceRecreateCollider",
        "OnAnimatorIK",
        "OnAnimatorMove",
        "OnAnimatorMoveBuiltin",
        "OnApplicationFocus",
        "OnApplicationPause",
        "OnApplicationQuit",
        "OnBecameInvisible",
        "OnBecameVisible",
        "OnCollisionEnter",
        "OnCollisionEnter2D",
        "OnCollisionExit",
        "OnCollisionExit2D",
        "OnCollisionStay",
        "OnCollisionStay2D",
        "OnConnectedToServer",
        "OnControllerColliderHit",
        "OnDidAddComponent",
        "OnDidModifyAnimatorController",
        "OnDidModifyAvatar",
        "OnDidModifyMesh",
        "OnDidModifyMeshBounds",
        "OnDidModifyMeshDelete",
        "OnDidModifyMeshValidity",
        "OnDidModifyMotion",
        "OnDidVelocityChange",
        "OnDisconnectedFromMasterServer",
        "OnDisconnectedFromServer",
        "OnFailedToConnect",
        "OnFailedToConnectToMasterServer",
        "OnJointBreak",
        "OnLayersChanged",
        "OnLevelWasLoaded",
        "OnMasterServerEvent",
        "OnParticleCollision",
        "OnPlayerConnected",
        "OnPlayerDisconnected",
        "OnPostRender",
        "OnPreCull",
        "OnPreRender",
        "OnRectTransformDimensionsChange",
        "OnRectTransformRemoved",
        "OnServerInitialized",
        "OnTerrainChanged",
        "OnTransformChanged",
        "OnTriggerEnter",
        "OnTriggerEnter2D",
        "OnTriggerExit",
        "OnTriggerExit2D",
        "OnTriggerStay",
        "OnTriggerStay2D",
        "OnWillRenderObject",
        "RecreateRigidBodyDependencies2D",
        "SetLightmapIndex",
        "ShiftLightmapIndex",
    };
    const MessageHandler& handler = GetMessageHandler();
    ASSERT_EQ(55, handler.GetMessageCount());
    for (int id = 0; id < 55; id++)
    {
        EXPECT_STREQ(names[id], handler.MessageIDToName(id)) << id;
        EXPECT_EQ(id, handler.MessageNameToID(names[id]));
    }
    EXPECT_EQ(0, kForceRecreateCollider.messageID);
    EXPECT_EQ(54, kShiftLightmapIndex.messageID);
    EXPECT_EQ(44, kOnTransformChanged.messageID);
    EXPECT_EQ(-1, kOnDestroyedComponent.messageID);
    EXPECT_EQ(-1, handler.MessageNameToID("OnDestroyedComponent"));
    EXPECT_EQ(56u, GetMessageIdentifierList().size());
}

TEST_F(MessageHandlerTest, MessageIDsGiveNameParameterAndIdentifier)
{
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_EQ(kMessageParameterInt, handler.MessageIDToParameter(kOnTransformChanged.messageID));
    EXPECT_EQ(kClassID_Mesh, handler.MessageIDToParameter(kOnDidModifyMeshDelete.messageID));
    MessageIdentifier copy = handler.MessageIDToMessageIdentifier(kOnPlayerConnected.messageID);
    EXPECT_STREQ("OnPlayerConnected", copy.messageName);
    EXPECT_STREQ("NetworkPlayer", copy.scriptParameterClassName);
    EXPECT_EQ(35, copy.messageID);
    EXPECT_EQ(100000, copy.parameterClassID);
    EXPECT_EQ(1, copy.options);
    EXPECT_EQ(nullptr, handler.MessageIDToName(55));
    EXPECT_EQ(nullptr, handler.MessageIDToName(-1));
}

TEST_F(MessageHandlerTest, ConflictingDefinitionsAreReportedAndTheFirstIsKept)
{
    MessageIdentifier original = kOnTransformChanged;
    MessageIdentifier otherParameter = kOnTransformChanged;
    otherParameter.parameterClassID = 0;
    MessageIdentifier otherOptions = kOnTransformChanged;
    otherOptions.options = 1;
    MessageIdentifier otherScriptClass = kOnTransformChanged;
    otherScriptClass.scriptParameterClassName = "NetworkPlayer";
    MessageIdentifier unnumbered = kOnDestroyedComponent;
    MessageIdentifierList list;
    list.push_back(&original);
    list.push_back(&otherParameter);
    list.push_back(&otherOptions);
    list.push_back(&otherScriptClass);
    list.push_back(&unnumbered);

    MessageHandler handler;
    testing::internal::CaptureStdout();
    handler.Initialize(list);
    std::string output = testing::internal::GetCapturedStdout();
    const std::string definitions = "There are conflicting definitions of the message: OnTransformChanged. The parameter of one message has to be the same across all definitions of that message.";
    size_t first = output.find(definitions);
    ASSERT_NE(std::string::npos, first) << output;
    EXPECT_NE(std::string::npos, output.find(definitions, first + 1)) << output;
    EXPECT_NE(std::string::npos, output.find("There are conflicting options of the message: OnTransformChanged")) << output;

    EXPECT_EQ(1, handler.GetMessageCount());
    EXPECT_EQ(100000, handler.MessageIDToParameter(0));
    EXPECT_EQ(0, otherParameter.messageID);
    EXPECT_EQ(-1, unnumbered.messageID);
}

TEST_F(MessageHandlerTest, TheEngineClassesSupportTheirMessages)
{
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_EQ(236, handler.GetClassCount());
    struct Case
    {
        int classID;
        const MessageIdentifier* message;
        bool supported;
    };
    const Case cases[] = {
        { kClassID_BoxCollider, &kOnLayersChanged, true },
        { kClassID_BoxCollider, &kForceRecreateCollider, true },
        { kClassID_BoxCollider, &kOnTransformChanged, true },
        { kClassID_MeshCollider, &kOnDidModifyMeshDelete, true },
        { kClassID_SphereCollider, &kOnDidModifyMeshDelete, false },
        { kClassID_MeshRenderer, &kOnDidModifyMeshBounds, true },
        { kClassID_SpriteRenderer, &kOnTransformChanged, true },
        { kClassID_SpriteRenderer, &kOnDidModifyMesh, false },
        { kClassID_ParticleSystemRenderer, &kOnDidModifyMeshDelete, true },
        { kClassID_CircleCollider2D, &kOnLayersChanged, true },
        { kClassID_CharacterController, &kOnAnimatorMoveBuiltin, true },
        { kClassID_Camera, &kOnTransformChanged, true },
        { kClassID_Transform, &kOnTransformChanged, false },
        { kClassID_Animator, &kOnDidAddComponent, true },
        { kClassID_AnimatorOverrideController, &kOnDidModifyMotion, true },
        { kClassID_TerrainCollider, &kOnTerrainChanged, true },
        { kClassID_NavMeshObstacle, &kOnDidVelocityChange, true },
        { kClassID_Tree, &kOnWillRenderObject, true },
        { kClassID_MonoBehaviour, &kOnApplicationPause, true },
        { kClassID_MonoBehaviour, &kOnTriggerEnter, true },
        { kClassID_MonoBehaviour, &kOnWillRenderObject, true },
        { kClassID_MonoBehaviour, &kOnTransformChanged, false },
        { kClassID_MonoBehaviour, &kOnDidVelocityChange, false },
        { kClassID_MonoBehaviour, &kOnAnimatorMoveBuiltin, false },
        { kClassID_MonoBehaviour, &kOnDestroyedComponent, false },
        { kClassID_GameObject, &kOnLayersChanged, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.supported, handler.HasMessageCallback(c.classID, *c.message)) << ClassIDToString(c.classID) << " " << c.message->messageName;
}

TEST_F(MessageHandlerTest, TheNearestAncestorsHandlerIsInherited)
{
    const MessageHandler& handler = GetMessageHandler();
    const int transformChanged = kOnTransformChanged.messageID;
    MessageCallback renderers = handler.GetForwarder(kClassID_Renderer)->GetHandler(transformChanged);
    MessageCallback meshRenderers = handler.GetForwarder(kClassID_MeshRenderer)->GetHandler(transformChanged);
    EXPECT_NE(renderers, meshRenderers);
    EXPECT_EQ(renderers, handler.GetForwarder(kClassID_SkinnedMeshRenderer)->GetHandler(transformChanged));
    EXPECT_NE(handler.GetForwarder(kClassID_Collider)->GetHandler(transformChanged),
              handler.GetForwarder(kClassID_RaycastCollider)->GetHandler(transformChanged));
    EXPECT_EQ(handler.GetForwarder(kClassID_Collider)->GetHandler(transformChanged),
              handler.GetForwarder(kClassID_BoxCollider)->GetHandler(transformChanged));
    EXPECT_NE(nullptr, handler.GetForwarder(kClassID_MonoBehaviour)->GetAllMessagesHandler());
    EXPECT_EQ(nullptr, handler.GetForwarder(kClassID_Behaviour)->GetAllMessagesHandler());
}

TEST_F(MessageHandlerTest, AHandlerWithTheWrongParameterKindIsRefused)
{
    MessageHandler handler;
    handler.Initialize(GetMessageIdentifierList());
    // 43 for a message without parameter: refused, also for the class's subclasses.
    handler.RegisterMessageCallback(kClassID_Collider, kOnLayersChanged, &DoNothing, kClassID_Mesh);
    // 0 is accepted for any message.
    handler.RegisterMessageCallback(kClassID_Collider, kOnTransformChanged, &DoNothing, 0);
    handler.RegisterMessageCallback(kClassID_Renderer, kOnLayersChanged, &DoNothing, 0);
    handler.RegisterMessageCallback(kClassID_BoxCollider, kOnDidAddComponent, &DoNothing, kClassID_Component);

    testing::internal::CaptureStdout();
    handler.InitializeMessageTables();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("The message: OnLayersChanged in the class with classID: 56 uses a parameter type that is different from the message's parameter type: 43 != 0.")) << output;
    EXPECT_NE(std::string::npos, output.find("The message: OnLayersChanged in the class with classID: 65 uses a parameter type that is different from the message's parameter type: 43 != 0.")) << output;

    EXPECT_FALSE(handler.HasMessageCallback(kClassID_Collider, kOnLayersChanged));
    EXPECT_FALSE(handler.HasMessageCallback(kClassID_BoxCollider, kOnLayersChanged));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_Collider, kOnTransformChanged));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_MeshRenderer, kOnLayersChanged));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_BoxCollider, kOnDidAddComponent));
    EXPECT_FALSE(handler.HasMessageCallback(kClassID_SphereCollider, kOnDidAddComponent));
}

TEST_F(MessageHandlerTest, AGameObjectSendsToTheComponentsThatHandleTheMessage)
{
    GameObject* gameObject = MakeGameObject({ kClassID_Transform, kClassID_BoxCollider, kClassID_MeshRenderer, kClassID_Light, kClassID_SkinnedMeshRenderer });
    MessageData none;
    gameObject->SendMessageAny(kOnLayersChanged, none);
    ASSERT_EQ(1u, RecordedMessages().size());
    EXPECT_EQ("Collider", RecordedMessages()[0].handler);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(1), RecordedMessages()[0].receiver);
    EXPECT_EQ(kOnLayersChanged.messageID, RecordedMessages()[0].messageID);

    RecordedMessages().clear();
    MessageData mask = MessageData::Int(8);
    gameObject->SendMessageAny(kOnTransformChanged, mask);
    std::vector<std::string> expected = { "MeshRenderer", "Light", "Renderer" };
    EXPECT_EQ(expected, HandlerNames());
    for (const RecordedMessage& message : RecordedMessages())
        EXPECT_EQ(8, message.value);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(4), RecordedMessages()[2].receiver);
}

TEST_F(MessageHandlerTest, SendingReachesNoComponentThatHandlesNothing)
{
    GameObject* gameObject = MakeGameObject({ kClassID_Transform, kClassID_BoxCollider });
    MessageData added = MessageData::ObjectPointer(gameObject->GetComponentPtrAtIndex(1), kClassID_Component);
    gameObject->SendMessageAny(kOnDidAddComponent, added);
    MessageData none;
    gameObject->SendMessageAny(kOnDestroyedComponent, none);
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_FALSE(gameObject->WillHandleMessage(kOnDidAddComponent));
    EXPECT_TRUE(gameObject->WillHandleMessage(kOnLayersChanged));
}

TEST_F(MessageHandlerTest, AComponentRemovedDuringASendSkipsTheNext)
{
    GameObject* gameObject = MakeGameObject({ kClassID_Light, kClassID_MeshRenderer, kClassID_SkinnedMeshRenderer });
    LightAction() = [](Object* receiver) {
        GameObject* owner = static_cast<Behaviour*>(receiver)->GetGameObject();
        owner->RemoveComponentAtIndex(owner->GetComponentIndex(static_cast<Behaviour*>(receiver)));
    };
    MessageData mask = MessageData::Int(1);
    gameObject->SendMessageAny(kOnTransformChanged, mask);
    std::vector<std::string> expected = { "Light", "Renderer" };
    EXPECT_EQ(expected, HandlerNames());
    EXPECT_EQ(2, gameObject->GetComponentCount());
}

TEST_F(MessageHandlerTest, AComponentAddedDuringASendIsVisited)
{
    GameObject* gameObject = MakeGameObject({ kClassID_Light });
    LightAction() = [](Object* receiver) {
        LightAction() = nullptr;
        Component* added = static_cast<Component*>(CreateObjectFromClassID(kClassID_MeshRenderer, 0, kMemBaseObject, kCreateObjectDefault));
        static_cast<Behaviour*>(receiver)->GetGameObject()->AddComponentNoNotify(*added);
    };
    MessageData mask = MessageData::Int(2);
    gameObject->SendMessageAny(kOnTransformChanged, mask);
    std::vector<std::string> expected = { "Light", "MeshRenderer" };
    EXPECT_EQ(expected, HandlerNames());
}

TEST_F(MessageHandlerTest, ScriptBehavioursReceiveScriptMessagesThroughTheBridge)
{
    gScriptCalls.clear();
    gScriptCanHandle = false;
    GameObject* gameObject = MakeGameObject({ kClassID_MonoBehaviour, kClassID_BoxCollider });
    Object* behaviour = gameObject->GetComponentPtrAtIndex(0);

    // Without the bridge the message reaches nothing.
    MessageData paused = MessageData::Bool(true);
    gameObject->SendMessageAny(kOnApplicationPause, paused);
    EXPECT_TRUE(gScriptCalls.empty());

    SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &ScriptHandle, &ScriptCanHandle });
    gameObject->SendMessageAny(kOnApplicationPause, paused);
    MessageData mask = MessageData::Int(1);
    gameObject->SendMessageAny(kOnTransformChanged, mask);
    ASSERT_EQ(1u, gScriptCalls.size());
    EXPECT_EQ(behaviour, gScriptCalls[0].receiver);
    EXPECT_EQ(kOnApplicationPause.messageID, gScriptCalls[0].messageID);

    EXPECT_FALSE(gameObject->WillHandleMessage(kOnApplicationQuit));
    gScriptCanHandle = true;
    EXPECT_TRUE(gameObject->WillHandleMessage(kOnApplicationQuit));
    // The collider handles it, the behaviour does not.
    EXPECT_TRUE(gameObject->WillHandleMessage(kOnTransformChanged));
}

TEST_F(MessageHandlerTest, SendMessageToObjectUsesTheClassOfTheFlagsWord)
{
    Component* collider = Create<BoxCollider>();
    MessageData none;
    SendMessageToObject(collider, kOnLayersChanged, none);
    SendMessageToObject(collider, kOnDidModifyMesh, none);
    SendMessageToObject(nullptr, kOnLayersChanged, none);
    ASSERT_EQ(1u, RecordedMessages().size());
    EXPECT_EQ(collider, RecordedMessages()[0].receiver);

    // A component without a game object sends nowhere.
    collider->SendMessageAny(kOnLayersChanged, none);
    EXPECT_EQ(1u, RecordedMessages().size());
}

TEST_F(MessageHandlerTest, AClassCanBeSwitchedOffForAMessage)
{
    GameObject* gameObject = MakeGameObject({ kClassID_BoxCollider });
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallbackEnabled(kClassID_BoxCollider, kOnLayersChanged.messageID, false);
    MessageData none;
    static_cast<Component*>(gameObject->GetComponentPtrAtIndex(0))->SendMessageAny(kOnLayersChanged, none);
    EXPECT_TRUE(RecordedMessages().empty());
    handler.SetMessageCallbackEnabled(kClassID_BoxCollider, kOnLayersChanged.messageID, true);
    static_cast<Component*>(gameObject->GetComponentPtrAtIndex(0))->SendMessageAny(kOnLayersChanged, none);
    EXPECT_EQ(1u, RecordedMessages().size());
}

namespace
{
    // A collider that reports supported-message bits and records the mask it is told.
    class ReportingCollider : public BoxCollider
    {
    public:
        ReportingCollider(uint32_t bits)
            : BoxCollider(kMemBaseObject, kCreateObjectDefault)
            , reported(bits) {}
        uint32_t GetSupportedMessages() override { return reported; }
        void SupportedMessagesDidChange(uint32_t mask) override { told.push_back(mask); }
        uint32_t reported;
        std::vector<uint32_t> told;
    };
}

TEST_F(MessageHandlerTest, TheGameObjectGathersItsComponentsSupportedMessages)
{
    GameObject* gameObject = Create<GameObject>();
    ReportingCollider* first = static_cast<ReportingCollider*>(AllocateNextLowestInstanceID(DUROZ_NEW(ReportingCollider, kMemBaseObject)(1)));
    ReportingCollider* second = static_cast<ReportingCollider*>(AllocateNextLowestInstanceID(DUROZ_NEW(ReportingCollider, kMemBaseObject)(16)));
    gameObject->AddComponentNoNotify(*first);
    gameObject->AddComponentNoNotify(*second);
    gameObject->UpdateSupportedMessages();
    EXPECT_EQ(17u, gameObject->GetSupportedMessages());
    EXPECT_EQ(std::vector<uint32_t>{ 17 }, first->told);
    gameObject->UpdateSupportedMessages();
    EXPECT_EQ(1u, second->told.size());

    gameObject->RemoveComponentAtIndex(1);
    EXPECT_EQ(1u, gameObject->GetSupportedMessages());
    EXPECT_EQ((std::vector<uint32_t>{ 17, 1 }), first->told);
    EXPECT_EQ(1u, second->told.size());
}
