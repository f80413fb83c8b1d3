// Object: the base of every engine object, with its packed flags word, its event list and its
// managed counterpart; and the macros that declare and register an engine class.
#pragma once

#include <cstdint>
#include <type_traits>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/CoreStringFwd.h"
#include "Runtime/Objects/ClassRegistration.h"

// The argument of AwakeFromLoad: why the object exists.
enum AwakeFromLoadMode
{
    kAwakeCreatedByEngine = 0,
    kAwakeLoadedOnMainThread = 1,
    kAwakeCachedBundle = 2,
    kAwakeFromLoadQueue = 3,
    kAwakeCreatedByCode = 4,
    kAwakeActivated = 8,
    // Set in both modes that follow a read from a file.
    kAwakeDidLoadFromFileBit = 1
};

enum ObjectEventType
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventWillDestroy = 2
};

// The four transfer kinds; the serialization core defines them.
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuildTransfer;

template<class T>
class dynamic_array;

using MonoObject = struct _MonoObject;
using ScriptingObjectPtr = MonoObject*;

// What an object needs of the scripting bridge to keep its managed counterpart alive; the
// bridge installs these when it starts.
struct ScriptingObjectHooks
{
    uint32_t (*createGCHandle)(ScriptingObjectPtr object);
    void (*freeGCHandle)(uint32_t handle);
    // A null pointer makes the wrapper report a destroyed object.
    void (*setCachedPtrOnWrapper)(ScriptingObjectPtr wrapper, void* nativeObject);
};
void SetScriptingObjectHooks(const ScriptingObjectHooks& callbacks);

using ObjectEventCallback = void (*)(void* userData, Object* sender, int eventType);

struct ObjectEventEntry
{
    void* userData;
    ObjectEventEntry* next;
    ObjectEventCallback callback;
};

class Object
{
public:
    enum
    {
        kClassID = kClassID_Object,
        kMemoryLabelBits = 13,
        kMemoryLabelMask = (1 << kMemoryLabelBits) - 1,
        kHideFlagsShift = 15,
        kHideFlagsMask = 15 << kHideFlagsShift,
        kPersistentBit = 1 << 19,
        kClassIDShift = 20
    };

    // The class-ID bits are written when the object gets its instance ID.
    Object(MemoryLabel label, CreationMode mode);
    virtual ~Object();

    // Answers false here; classes that own resources release them.
    virtual bool ReleaseBeforeDelete() { return false; }
    virtual void AwakeFromLoad(AwakeFromLoadMode) {}
    // On the loading thread, right after the object's fields were read.
    virtual void AwakeOnLoadingThread() {}
    // After loading, to repair references.
    virtual void CheckConsistency() {}
    // The class's default field values; called right after creation from code.
    virtual void Reset() {}
    // After Reset when a component is added by code.
    virtual void PostReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    // The name as bytes, for names that hold a NUL (set from behaviour code).
    virtual size_t GetNameLength() const;
    virtual void SetNameWithLength(const char* name, size_t length);
    virtual bool HasClassProperty() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual uint32_t GetRuntimeMemorySize() const { return 0; }
    virtual int GetClassIDVirtual() const { return kClassID_Object; }
    // True when two instances of one class may have different serialized layouts.
    virtual bool HasPerInstanceLayout() const { return false; }
    // The four transfers; each class runs its field walk, base part first. Object's part
    // transfers nothing.
    virtual void VirtualRedirectTransfer(BinaryWriteTransfer&) {}
    virtual void VirtualRedirectTransfer(BinaryReadTransfer&) {}
    virtual void VirtualRedirectTransfer(PPtrRemapTransfer&) {}
    virtual void VirtualRedirectTransfer(TypeTreeBuildTransfer&) {}
    // The root of every field walk, so that `Super::Transfer(transfer)` works at any depth.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    int GetInstanceID() const { return m_InstanceID; }
    // Only the registry and the persistent manager give instance IDs.
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    MemoryLabel GetMemoryLabel() const { return (MemoryLabel)(m_Flags & kMemoryLabelMask); }
    // From the flags word: no virtual call.
    int GetClassID() const { return (int)(m_Flags >> kClassIDShift); }
    const char* GetClassName() const { return ClassIDToString(GetClassID()); }
    bool IsDerivedFrom(int classID) const { return ::IsDerivedFrom(GetClassID(), classID); }
    template<class T>
    bool IsDerivedFrom() const { return IsDerivedFrom(T::kClassID); }

    int GetHideFlags() const { return (int)((m_Flags & kHideFlagsMask) >> kHideFlagsShift); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);

    // Takes the class ID from the class-ID query into the flags word.
    void WriteClassIDToFlags();
    // Class ID into the flags word, then into the instance-ID map under the existing ID.
    // The caller holds the object-creation lock.
    void RegisterWithInstanceID();
    // Fires the destroy event, leaves the instance-ID map and clears the instance ID.
    void UnregisterFromIDMap();

    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    // Head to tail; an entry's successor is read before its callback runs.
    void InvokeEvent(int eventType);

    ScriptingObjectPtr GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    uint32_t GetScriptingGCHandle() const { return m_GCHandle; }
    void SetCachedScriptingObject(ScriptingObjectPtr object);

    // Counts (and lists, when given) every live object whose class derives from the class;
    // sorted by instance ID when asked.
    static int FindAllDerivedObjects(int classID, dynamic_array<int>* instanceIDs, bool sorted);

    static const char* GetClassStringStatic() { return "Object"; }
    static int GetClassIDStatic() { return kClassID_Object; }
    // Start-up callbacks a class may declare for itself; the registry skips inherited ones.
    static void InitializeClass() {}
    static void PostInitializeClass() {}
    static void CleanupClass() {}

private:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void ReleaseEventEntries();

    int32_t m_InstanceID;
    uint32_t m_Flags;
    ObjectEventEntry* m_EventIndex;
    uint32_t m_GCHandle;
    ScriptingObjectPtr m_CachedScriptingObject;
};

// Inside the body of every engine class: `DUROZ_DECLARE_OBJECT_CLASS(Camera, Behaviour)`.
// The base must be the one the class table names. Leaves the access at private.
#define DUROZ_DECLARE_OBJECT_CLASS(Name, Base)                                                        \
public:                                                                                               \
    using Super = Base;                                                                               \
    enum                                                                                              \
    {                                                                                                 \
        kClassID = kClassID_##Name                                                                    \
    };                                                                                                \
    static_assert(std::is_same<Super, ClassIDToType<ClassTableBaseID(kClassID_##Name)>::Type>::value, \
                  #Name " must derive from the base the class table names");                          \
    static const char* GetClassStringStatic() { return #Name; }                                       \
    static int GetClassIDStatic() { return kClassID_##Name; }                                         \
    int GetClassIDVirtual() const override { return kClassID_##Name; }                                \
private:

// Inside the class body of a class with a field walk of its own; the walk and the four
// redirects are defined in its .cpp (ObjectSerialization.h).
#define DUROZ_DECLARE_SERIALIZE()                                           \
public:                                                                     \
    template<class TransferFunction>                                        \
    void Transfer(TransferFunction& transfer);                              \
    void VirtualRedirectTransfer(BinaryWriteTransfer& transfer) override;   \
    void VirtualRedirectTransfer(BinaryReadTransfer& transfer) override;    \
    void VirtualRedirectTransfer(PPtrRemapTransfer& transfer) override;     \
    void VirtualRedirectTransfer(TypeTreeBuildTransfer& transfer) override; \
private:

// Allocates with the label (alignment 16) and constructs.
template<class T>
Object* ProduceObject(MemoryLabel label, CreationMode mode)
{
    void* memory = AllocateWithLabel(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label, 0, "", __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(label, mode);
}

// A class's register callback: its base first when that has no record yet.
template<class T>
void RegisterObjectClassRTTI()
{
    const int classID = T::kClassID;
    if constexpr (classID == kClassID_Object)
    {
        RegisterClassRTTI(kClassID_Object, kClassID_None, T::GetClassStringStatic(), (int)sizeof(T), nullptr, true);
    }
    else
    {
        using Base = typename T::Super;
        if (ClassIDToRTTI(Base::kClassID) == nullptr)
            RegisterObjectClassRTTI<Base>();
        ObjectFactory factory = nullptr;
        if constexpr (!ClassTableIsAbstract(classID))
            factory = &ProduceObject<T>;
        RegisterClassRTTI(classID, Base::kClassID, T::GetClassStringStatic(), (int)sizeof(T), factory, ClassTableIsAbstract(classID));
    }
}

inline ClassCallback OwnClassCallback(ClassCallback own, ClassCallback inherited)
{
    return own == inherited ? nullptr : own;
}

template<class T>
void RegisterObjectClassCallbacksFor()
{
    using Base = typename T::Super;
    RegisterClassCallbacks(T::kClassID, &RegisterObjectClassRTTI<T>,
                           OwnClassCallback(&T::InitializeClass, &Base::InitializeClass),
                           OwnClassCallback(&T::PostInitializeClass, &Base::PostInitializeClass),
                           OwnClassCallback(&T::CleanupClass, &Base::CleanupClass));
}

// In the class's .cpp, at global scope: `DUROZ_IMPLEMENT_OBJECT_CLASS(Camera)`.
#define DUROZ_IMPLEMENT_OBJECT_CLASS(Name) \
    void RegisterObjectClassCallbacks_##Name() { RegisterObjectClassCallbacksFor<ClassIDToType<kClassID_##Name>::Type>(); }

// Only the bytes "A" to "Z" are lowered.
core::string ToLowerCopy(const core::string& text);
// The player is always playing.
bool IsWorldPlaying();
