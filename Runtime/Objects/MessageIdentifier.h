// Engine messages: named notifications between the components of one game object, each with
// one typed argument. The identifiers are static records; CreateMessageHandler numbers them.
#pragma once

#include <cstdint>
#include <list>
#include "Runtime/Core/Memory/STLAllocator.h"

using MonoObject = struct _MonoObject;

// Argument kinds besides engine class IDs (a class ID means a pointer to such an object).
enum MessageParameterKind
{
    // The constructor's default for parameterClassID; rows such as kOnBecameVisible carry it
    // because they have no argument.
    kMessageParameterNone = 0,
    // The special kinds start here and share one int with the class IDs, so a class ID has to stay
    // below 100000 to be told apart. In the table, 56 on kOnTriggerEnter is a class ID and 100004
    // on kOnCollisionEnter is a kind.
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    // In the table only kOnJointBreak carries this kind.
    kMessageParameterIntAsFloat = 100002,
    kMessageParameterScriptObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocityChange = 100005,
    // Carried by kOnAnimatorMoveBuiltin, which is not sent to scripts. kOnAnimatorMove is a
    // separate identifier that scripts can receive, and it has no argument.
    kMessageParameterAnimatorMove = 100006,
    kMessageParameterCollision2D = 100007
};

// The registration list stores the address of each registered record, so such a record must not
// move and must outlive every walk over the list. That is why the identifiers are objects of
// static duration.
class MessageIdentifier
{
public:
    // Bits that can be combined: 5 on kOnWillRenderObject is kSendToScripts (1) plus
    // kDontSendToDisabled (4), while 4 on kOnDidVelocityChange leaves the script bit clear.
    enum Options
    {
        // Zero is the absence of kSendToScripts, so it cannot be tested with a mask of its own;
        // test bit 1 instead.
        kDontSendToScripts = 0,
        kSendToScripts = 1,
        // Never numbered, so never delivered.
        kNotNumbered = 2,
        // A script behaviour that is not enabled does not receive it.
        kDontSendToDisabled = 4
    };

    // Appends the identifier to the registration list; copies are not registered.
    MessageIdentifier(const char* name, int options, int parameterClassID = 0, const char* scriptParameterClassName = nullptr);
    // A copy carries messageID as it stood at that moment. One taken before the identifiers are
    // numbered holds -1, and later numbering of the source does not reach it.
    MessageIdentifier(const MessageIdentifier&) = default;
    // Assignment replaces the five fields but not the record's place in the list, which goes by
    // address. Assigning over a registered identifier therefore changes its name and options for
    // everyone who walks the list.
    MessageIdentifier& operator=(const MessageIdentifier&) = default;

    // Kept as a pointer without copying the text, so the string must live as long as the
    // identifier; the table passes literals. The Unregistered constructor leaves it null.
    const char* messageName;
    // Borrowed like messageName. In the table each row that sets it has the int kind:
    // kOnPlayerConnected pairs 100000 with "NetworkPlayer", whereas kOnAnimatorIK passes a plain
    // int and leaves this null.
    const char* scriptParameterClassName;
    // Both constructors set -1, the mark of an identifier without a number, so it must not serve
    // as an index before numbering has run.
    int messageID;
    // Holds 0, an engine class ID or a MessageParameterKind, told apart by the number alone. For
    // kOnTriggerEnter2D the 53 means a pointer to an object of class 53.
    int parameterClassID;
    // A mask of Options, kept as int because a combined value such as 5 is not an enumerator.
    int options;

private:
    // Opens the Unregistered constructor to MessageHandler alone; other code gets a fresh record
    // only by registering it.
    friend class MessageHandler;
    // An empty tag that does nothing but select the constructor below.
    struct Unregistered
    {};
    // Skips the push_back of the public constructor, so creating such a record adds no entry with
    // a null messageName to the list. The defaults describe a message for scripts with no argument
    // and no number yet.
    MessageIdentifier(Unregistered)
        : messageName(nullptr)
        , scriptParameterClassName(nullptr)
        , messageID(-1)
        , parameterClassID(0)
        , options(kSendToScripts) {}
};

using MessageIdentifierList = std::list<MessageIdentifier*, stl_allocator<MessageIdentifier*, kMemPermanent>>;

// In construction order; created on first use.
MessageIdentifierList& GetMessageIdentifierList();
// Registered in the source file as a runtime cleanup step with no matching initialise step,
// because the list comes into being on first use. After it, references obtained from
// GetMessageIdentifierList are dangling.
void CleanupMessageIdentifierList();

// The engine's messages, in the order they are constructed (which decides only between two
// identifiers of one name): X(identifier, name, options, parameter kind, script parameter class).
#define DUROZ_MESSAGE_TABLE(X)                                                                                  \
    X(kOnTriggerEnter, "OnTriggerEnter", 1, 56, nullptr)                                                        \
    X(kOnTriggerExit, "OnTriggerExit", 1, 56, nullptr)                                                          \
    X(kOnTriggerStay, "OnTriggerStay", 1, 56, nullptr)                                                          \
    X(kOnCollisionEnter, "OnCollisionEnter", 1, 100004, nullptr)                                                \
    X(kOnCollisionExit, "OnCollisionExit", 1, 100004, nullptr)                                                  \
    X(kOnCollisionStay, "OnCollisionStay", 1, 100004, nullptr)                                                  \
    X(kOnCollisionEnter2D, "OnCollisionEnter2D", 1, 100007, nullptr)                                            \
    X(kOnCollisionExit2D, "OnCollisionExit2D", 1, 100007, nullptr)                                              \
    X(kOnCollisionStay2D, "OnCollisionStay2D", 1, 100007, nullptr)                                              \
    X(kOnTriggerEnter2D, "OnTriggerEnter2D", 1, 53, nullptr)                                                    \
    X(kOnTriggerExit2D, "OnTriggerExit2D", 1, 53, nullptr)                                                      \
    X(kOnTriggerStay2D, "OnTriggerStay2D", 1, 53, nullptr)                                                      \
    X(kOnJointBreak, "OnJointBreak", 1, 100002, nullptr)                                                        \
    X(kOnTransformChanged, "OnTransformChanged", 0, 100000, nullptr)                                            \
    X(kOnParticleCollision, "OnParticleCollision", 1, 1, nullptr)                                               \
    X(kOnDidModifyMeshValidity, "OnDidModifyMeshValidity", 0, 0, nullptr)                                       \
    X(kOnDidModifyMeshDelete, "OnDidModifyMeshDelete", 0, 43, nullptr)                                          \
    X(kOnDidModifyMeshBounds, "OnDidModifyMeshBounds", 0, 0, nullptr)                                           \
    X(kOnDidModifyMesh, "OnDidModifyMesh", 0, 0, nullptr)                                                       \
    X(kOnLayersChanged, "OnLayersChanged", 0, 0, nullptr)                                                       \
    X(kOnDestroyedComponent, "OnDestroyedComponent", 2, 0, nullptr)                                             \
    X(kOnDidAddComponent, "OnDidAddComponent", 0, 2, nullptr)                                                   \
    X(kOnBecameVisible, "OnBecameVisible", 1, 0, nullptr)                                                       \
    X(kOnBecameInvisible, "OnBecameInvisible", 1, 0, nullptr)                                                   \
    X(kOnWillRenderObject, "OnWillRenderObject", 5, 0, nullptr)                                                 \
    X(kOnPreCull, "OnPreCull", 5, 0, nullptr)                                                                   \
    X(kOnPostRender, "OnPostRender", 5, 0, nullptr)                                                             \
    X(kOnPreRender, "OnPreRender", 5, 0, nullptr)                                                               \
    X(kOnControllerColliderHit, "OnControllerColliderHit", 1, 100003, nullptr)                                  \
    X(kOnAnimatorMove, "OnAnimatorMove", 5, 0, nullptr)                                                         \
    X(kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, 100006, nullptr)                                      \
    X(kOnAnimatorIK, "OnAnimatorIK", 5, 100000, nullptr)                                                        \
    X(kForceRecreateCollider, "ForceRecreateCollider", 0, 0, nullptr)                                           \
    X(kRecreateRigidBodyDependencies2D, "RecreateRigidBodyDependencies2D", 0, 50, nullptr)                      \
    X(kOnServerInitialized, "OnServerInitialized", 1, 100000, "NetworkPlayer")                                  \
    X(kOnPlayerConnected, "OnPlayerConnected", 1, 100000, "NetworkPlayer")                                      \
    X(kOnPlayerDisconnected, "OnPlayerDisconnected", 1, 100000, "NetworkPlayer")                                \
    X(kOnConnectedToServer, "OnConnectedToServer", 1, 0, nullptr)                                               \
    X(kOnDisconnectedFromServer, "OnDisconnectedFromServer", 1, 100000, "NetworkDisconnection")                 \
    X(kOnFailedToConnect, "OnFailedToConnect", 1, 100000, "NetworkConnectionError")                             \
    X(kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", 1, 100000, "NetworkConnectionError") \
    X(kOnMasterServerEvent, "OnMasterServerEvent", 1, 100000, "MasterServerEvent")                              \
    X(kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 1, 100000, "NetworkDisconnection")     \
    X(kOnLevelWasLoaded, "OnLevelWasLoaded", 1, 100000, nullptr)                                                \
    X(kOnApplicationPause, "OnApplicationPause", 1, 100001, nullptr)                                            \
    X(kOnApplicationFocus, "OnApplicationFocus", 1, 100001, nullptr)                                            \
    X(kOnApplicationQuit, "OnApplicationQuit", 1, 0, nullptr)                                                   \
    X(kOnTerrainChanged, "OnTerrainChanged", 1, 100000, "TerrainChangedFlags")                                  \
    X(kSetLightmapIndex, "SetLightmapIndex", 1, 100000, nullptr)                                                \
    X(kShiftLightmapIndex, "ShiftLightmapIndex", 1, 100000, nullptr)                                            \
    X(kOnDidModifyAnimatorController, "OnDidModifyAnimatorController", 0, 0, nullptr)                           \
    X(kOnDidModifyMotion, "OnDidModifyMotion", 0, 0, nullptr)                                                   \
    X(kOnDidVelocityChange, "OnDidVelocityChange", 4, 100005, nullptr)                                          \
    X(kOnDidModifyAvatar, "OnDidModifyAvatar", 0, 0, nullptr)                                                   \
    X(kOnRectTransformRemoved, "OnRectTransformRemoved", 1, 0, nullptr)                                         \
    X(kOnRectTransformDimensionsChange, "OnRectTransformDimensionsChange", 1, 0, nullptr)

// The table is expanded twice, here into extern declarations and in the source file into
// definitions, so a new row needs no second edit. The rows write options and kinds as plain
// numbers, so changing an enumerator above does not change them.
#define DUROZ_MESSAGE_DECLARATION(identifier, name, options, parameter, scriptParameter) extern MessageIdentifier identifier;
DUROZ_MESSAGE_TABLE(DUROZ_MESSAGE_DECLARATION)
#undef DUROZ_MESSAGE_DECLARATION
