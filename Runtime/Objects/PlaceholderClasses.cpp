#include "Runtime/Objects/PlaceholderClasses.h"

namespace
{
    // The message handlers placeholder classes register, so that the handler tables and the
    // supported-message bits are those of the finished engine:
    // X(class, message, parameter class declared with the handler).
#define DUROZ_PLACEHOLDER_MESSAGES(X)                                \
    X(Camera, kOnTransformChanged, 0)                                \
    X(Light, kOnTransformChanged, 0)                                 \
    X(Halo, kOnTransformChanged, 0)                                  \
    X(LensFlare, kOnTransformChanged, 0)                             \
    X(MeshRenderer, kOnTransformChanged, 100000)                     \
    X(TrailRenderer, kOnTransformChanged, 100000)                    \
    X(Collider, kOnTransformChanged, 100000)                         \
    X(RaycastCollider, kOnTransformChanged, 100000)                  \
    X(WheelCollider, kOnTransformChanged, 100000)                    \
    X(Collider2D, kOnTransformChanged, 100000)                       \
    X(Rigidbody, kOnTransformChanged, 100000)                        \
    X(Rigidbody2D, kOnTransformChanged, 100000)                      \
    X(Animator, kOnTransformChanged, 100000)                         \
    X(LODGroup, kOnTransformChanged, 100000)                         \
    X(NavMeshAgent, kOnTransformChanged, 100000)                     \
    X(NavMeshObstacle, kOnTransformChanged, 100000)                  \
    X(UIRenderer, kOnTransformChanged, 100000)                       \
    X(RectTransform, kOnTransformChanged, 100000)                    \
    X(Canvas, kOnTransformChanged, 100000)                           \
    X(Collider, kOnLayersChanged, 0)                                 \
    X(Collider2D, kOnLayersChanged, 0)                               \
    X(Animator, kOnDidAddComponent, 2)                               \
    X(AudioListener, kOnDidAddComponent, 0)                          \
    X(AudioSource, kOnDidAddComponent, 0)                            \
    X(TextMesh, kOnDidAddComponent, 0)                               \
    X(MeshFilter, kOnDidAddComponent, 0)                             \
    X(MeshRenderer, kOnDidModifyMesh, 0)                             \
    X(ParticleSystem, kOnDidModifyMesh, 0)                           \
    X(MeshRenderer, kOnDidModifyMeshDelete, 0)                       \
    X(MeshCollider, kOnDidModifyMeshDelete, 0)                       \
    X(ParticleSystem, kOnDidModifyMeshDelete, 0)                     \
    X(ParticleSystemRenderer, kOnDidModifyMeshDelete, 43)            \
    X(MeshRenderer, kOnDidModifyMeshBounds, 0)                       \
    X(Tree, kOnWillRenderObject, 0)                                  \
    X(Animator, kOnDidModifyAnimatorController, 0)                   \
    X(AnimatorOverrideController, kOnDidModifyAnimatorController, 0) \
    X(Animator, kOnDidModifyMotion, 0)                               \
    X(AnimatorController, kOnDidModifyMotion, 0)                     \
    X(AnimatorOverrideController, kOnDidModifyMotion, 0)             \
    X(Animator, kOnDidModifyAvatar, 0)                               \
    X(Rigidbody, kOnAnimatorMoveBuiltin, 100006)                     \
    X(Rigidbody2D, kOnAnimatorMoveBuiltin, 100006)                   \
    X(CharacterController, kOnAnimatorMoveBuiltin, 100006)           \
    X(Collider, kForceRecreateCollider, 0)                           \
    X(TerrainCollider, kOnTerrainChanged, 100000)                    \
    X(NavMeshObstacle, kOnDidVelocityChange, 100005)

    struct PlaceholderMessageRow
    {
        int classID;
        const MessageIdentifier* message;
        int parameterClassID;
    };

    constexpr PlaceholderMessageRow kPlaceholderMessages[] = {
#define DUROZ_PLACEHOLDER_MESSAGE_ROW(name, message, parameter) { kClassID_##name, &message, parameter },
        DUROZ_PLACEHOLDER_MESSAGES(DUROZ_PLACEHOLDER_MESSAGE_ROW)
#undef DUROZ_PLACEHOLDER_MESSAGE_ROW
    };

    constexpr bool RowsNameOnlyPlaceholders()
    {
        for (const PlaceholderMessageRow& row : kPlaceholderMessages)
        {
            if (!ClassTableIsPlaceholder(row.classID))
                return false;
        }
        return true;
    }
    static_assert(RowsNameOnlyPlaceholders(), "a class with its own body registers its own message handlers");

    constexpr bool HasPlaceholderMessages(int classID)
    {
        for (const PlaceholderMessageRow& row : kPlaceholderMessages)
        {
            if (row.classID == classID)
                return true;
        }
        return false;
    }

    ScriptBehaviourMessageHooks gScriptHooks = { nullptr, nullptr };

    // The handler stands in for the class's own; one function per class, so that inheritance
    // stays visible in the tables.
    template<int ClassID>
    void PlaceholderMessage(Object*, int, MessageData*)
    {
    }

    template<int ClassID>
    void InitializePlaceholderClass()
    {
        MessageHandler* handler = GetMessageHandlerPtr();
        if (handler == nullptr)
            return;
        for (const PlaceholderMessageRow& row : kPlaceholderMessages)
        {
            if (row.classID == ClassID)
                handler->RegisterMessageCallback(ClassID, *row.message, &PlaceholderMessage<ClassID>, row.parameterClassID);
        }
    }

    template<class T>
    void RegisterPlaceholderClassCallbacks()
    {
        ClassCallback initialize = nullptr;
        if constexpr (HasPlaceholderMessages(T::kClassID))
            initialize = &InitializePlaceholderClass<T::kClassID>;
        RegisterClassCallbacks(T::kClassID, &RegisterObjectClassRTTI<T>, initialize, nullptr, nullptr);
    }
}

void SetScriptBehaviourMessageHooks(const ScriptBehaviourMessageHooks& hooks)
{
    gScriptHooks = hooks;
}

ScriptBehaviourMessageHooks GetScriptBehaviourMessageHooks()
{
    return gScriptHooks;
}

void HandleScriptBehaviourMessage(Object* receiver, int messageID, MessageData* data)
{
    if (gScriptHooks.handleNotificationMessage != nullptr)
        gScriptHooks.handleNotificationMessage(receiver, messageID, data);
}

bool CanHandleScriptBehaviourMessage(Object* receiver, int messageID, MessageData* data)
{
    return gScriptHooks.canHandleNotificationMessage != nullptr && gScriptHooks.canHandleNotificationMessage(receiver, messageID, data);
}

#define DUROZ_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_PLACEHOLDER_CALLBACKS_Placeholder(name) \
    void RegisterObjectClassCallbacks_##name() { RegisterPlaceholderClassCallbacks<ClassIDToType<kClassID_##name>::Type>(); }
#define DUROZ_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_PLACEHOLDER_CALLBACKS)
#undef DUROZ_PLACEHOLDER_CALLBACKS
