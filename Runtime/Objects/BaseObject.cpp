#include "Runtime/Objects/BaseObject.h"
#include <cstring>
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    ScriptingObjectHooks gScriptingHooks = { nullptr, nullptr, nullptr };

    // Every object's event entries come from this one pool.
    PoolAllocator* gEventPool = nullptr;

    void CreateEventPool()
    {
        gEventPool = DUROZ_NEW(PoolAllocator, kMemManager)(0, "EventManager", (uint32_t)sizeof(ObjectEventEntry), 4096, kMemPoolAlloc);
    }

    void DestroyEventPool()
    {
        DUROZ_DELETE(gEventPool, kMemManager);
        gEventPool = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup gEventPoolRegistration(CreateEventPool, DestroyEventPool, 0);
}

void SetScriptingObjectHooks(const ScriptingObjectHooks& callbacks)
{
    gScriptingHooks = callbacks;
}

Object::Object(MemoryLabel label, CreationMode)
    : m_InstanceID(0)
    , m_Flags((uint32_t)label & kMemoryLabelMask)
    , m_EventIndex(nullptr)
    , m_GCHandle(0)
    , m_CachedScriptingObject(nullptr)
{
}

Object::~Object()
{
    // Every stored pointer to an object is checked against this count before it is used.
    PPtrBase::CountDestruction();
    if (m_CachedScriptingObject != nullptr)
        SetCachedScriptingObject(nullptr);
    // Objects normally leave the map (and their events) before destruction; an object
    // deleted without that must not leak its entries.
    ReleaseEventEntries();
}

void Object::SetHideFlags(int flags)
{
    m_Flags = (m_Flags & ~(uint32_t)kHideFlagsMask) | (((uint32_t)flags & 15u) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Flags |= kPersistentBit;
    else
        m_Flags &= ~(uint32_t)kPersistentBit;
}

void Object::WriteClassIDToFlags()
{
    uint32_t classID = (uint32_t)GetClassIDVirtual() & 0xFFFu;
    m_Flags = (m_Flags & ((1u << kClassIDShift) - 1u)) | (classID << kClassIDShift);
}

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    if (gEventPool == nullptr)
        return;
    ObjectEventEntry* entry = static_cast<ObjectEventEntry*>(gEventPool->Allocate(sizeof(ObjectEventEntry)));
    if (entry == nullptr)
        return;
    entry->userData = userData;
    entry->callback = callback;
    entry->next = m_EventIndex;
    m_EventIndex = entry;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    ObjectEventEntry** link = &m_EventIndex;
    while (*link != nullptr)
    {
        ObjectEventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            gEventPool->Deallocate(entry);
            return;
        }
        link = &entry->next;
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const ObjectEventEntry* entry = m_EventIndex; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(int eventType)
{
    ObjectEventEntry* entry = m_EventIndex;
    while (entry != nullptr)
    {
        // A callback may remove its own entry.
        ObjectEventEntry* next = entry->next;
        entry->callback(entry->userData, this, eventType);
        entry = next;
    }
}

void Object::ReleaseEventEntries()
{
    ObjectEventEntry* entry = m_EventIndex;
    m_EventIndex = nullptr;
    while (entry != nullptr)
    {
        ObjectEventEntry* next = entry->next;
        if (gEventPool != nullptr)
            gEventPool->Deallocate(entry);
        entry = next;
    }
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr object)
{
    if (object == m_CachedScriptingObject)
        return;
    // A counterpart already cached is let go first, so that its handle is not leaked.
    if (m_CachedScriptingObject != nullptr)
    {
        if (gScriptingHooks.setCachedPtrOnWrapper != nullptr)
            gScriptingHooks.setCachedPtrOnWrapper(m_CachedScriptingObject, nullptr);
        if (m_GCHandle != 0 && gScriptingHooks.freeGCHandle != nullptr)
            gScriptingHooks.freeGCHandle(m_GCHandle);
        m_GCHandle = 0;
        m_CachedScriptingObject = nullptr;
    }
    if (object != nullptr)
    {
        m_GCHandle = gScriptingHooks.createGCHandle != nullptr ? gScriptingHooks.createGCHandle(object) : 0;
        m_CachedScriptingObject = object;
    }
}

core::string ToLowerCopy(const core::string& text)
{
    core::string lowered(text);
    for (size_t i = 0; i < lowered.size(); i++)
    {
        char c = lowered[i];
        if (c >= 'A' && c <= 'Z')
            lowered[i] = (char)(c + ('a' - 'A'));
    }
    return lowered;
}

namespace
{
    bool gBaseObjectWorldPlaying = true;
}

bool IsWorldPlaying()
{
    return gBaseObjectWorldPlaying;
}

void SetWorldPlaying(bool playing)
{
    gBaseObjectWorldPlaying = playing;
}

size_t Object::GetNameLength() const
{
    return strlen(GetName());
}

void Object::SetNameWithLength(const char* name, size_t)
{
    SetName(name);
}
