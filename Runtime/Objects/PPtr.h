// References between objects. A reference word is 0 (null), an instance ID with bit 0 set
// (not yet resolved) or a pointer to the object. It is resolved on first use and the pointer
// stored back, so that later uses need no lookup. The pointer is trusted only while no object
// has been destroyed since it was stored (the destruction count it was stored at); after that
// the reference is looked up again by its instance ID, so a destroyed object's address is never
// handed out again and a reference to it reads as null. The count only takes even values and a
// reference not resolved yet holds an odd one, so one comparison tells a usable word.
#pragma once

#include <atomic>
#include <cstdint>
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

class PPtrBase
{
public:
    // The transfer flag under which references travel as (file ID, path ID) through the
    // persistent manager.
    enum
    {
        kSerializedFileTransferFlag = 0x1
    };

    // Instance ID of the word without resolving it.
    static int WordToInstanceID(uintptr_t word)
    {
        if (word == 0 || (word & 1u) != 0)
            return (int)(int32_t)(intptr_t)(word & ~(uintptr_t)1);
        return reinterpret_cast<const Object*>(word)->GetInstanceID();
    }
    static uintptr_t InstanceIDToWord(int instanceID) { return (uintptr_t)(intptr_t)(instanceID | 1); }

    // Twice the objects destroyed so far in the process (wrapping); every object's destructor
    // counts.
    static uint32_t GetDestructionCount() { return s_DestructionCount.load(std::memory_order_relaxed); }
    static void CountDestruction() { s_DestructionCount.fetch_add(2u, std::memory_order_relaxed); }
    // What a reference to be looked up on its next use holds: never the count.
    static constexpr uint32_t kUnresolvedCount = 1u;

    // The lookup (and load) part of an odd word, out of line. Takes and gives values, so that
    // the holder's word is not sent through memory on the way.
    static Object* ResolveUnresolvedWord(uintptr_t word, int expectedClassID);
    // The resolution of a word as far as the main thread's lookup without the object-creation
    // lock goes, with nothing stored back: false where only the whole resolution can answer
    // (an object not in memory, another thread, another thread changing the map). Takes no
    // lock and loads nothing, so it suits calls that must not block.
    static bool TryResolveLoadedWord(uintptr_t word, int expectedClassID, Object*& object);

    // The "PPtr<" + class name + ">" type name, built once per class.
    static const char* GetTypeName(int classID);

private:
    static std::atomic<uint32_t> s_DestructionCount;
};

template<class T>
class PPtr : public PPtrBase
{
public:
    PPtr()
        : m_Word(0), m_InstanceID(0), m_Count(kUnresolvedCount) {}
    PPtr(T* object) { *this = object; }

    static PPtr FromInstanceID(int instanceID)
    {
        PPtr reference;
        reference.SetInstanceID(instanceID);
        return reference;
    }

    // Unresolved until first use: the word becomes (ID | 1).
    void SetInstanceID(int instanceID)
    {
        m_Word = InstanceIDToWord(instanceID);
        m_InstanceID = instanceID & ~1;
        m_Count = kUnresolvedCount;
    }
    int GetInstanceID() const { return m_InstanceID; }

    bool IsNull() const { return m_Word == 0; }
    // The word is the object's pointer (or 0), good for use as it is.
    bool IsResolved() const { return IsResolvedAt(GetDestructionCount()); }
    // The same against a count the caller read once, for walks over many references.
    bool IsResolvedAt(uint32_t count) const { return (m_Word & 1u) == 0 && (m_Word == 0 || m_Count == count); }
    uintptr_t GetWord() const { return m_Word; }

    T* Resolve() const { return static_cast<T*>(ResolveObject()); }
    // Resolve's answer where TryResolveLoadedWord has one, the word left as it is.
    bool TryResolveLoaded(T*& object) const
    {
        Object* found = nullptr;
        if (!TryResolveLoadedWord(IsResolved() ? m_Word : InstanceIDToWord(m_InstanceID), ClassIDOfType<T>::value, found))
            return false;
        object = static_cast<T*>(found);
        return true;
    }
    // The same without the class's body.
    Object* ResolveObject() const
    {
        const uint32_t count = GetDestructionCount();
        if (m_Count == count)
            return reinterpret_cast<Object*>(m_Word);
        return ResolveAgain(count);
    }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    PPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        m_InstanceID = object != nullptr ? reinterpret_cast<const Object*>(object)->GetInstanceID() : 0;
        m_Count = GetDestructionCount();
        return *this;
    }

    // The stored form: two int32. In serialized-file mode (file ID, path ID) from the
    // persistent manager, else (instance ID, 0). The reference is not resolved.
    void GetSerializedIdentifier(int transferFlags, int32_t& fileID, int32_t& pathID) const
    {
        int instanceID = GetInstanceID();
        if (transferFlags & kSerializedFileTransferFlag)
        {
            InstanceIDToSerializedObjectIdentifier(instanceID, fileID, pathID);
            return;
        }
        fileID = instanceID;
        pathID = 0;
    }
    void SetFromSerializedIdentifier(int transferFlags, int32_t fileID, int32_t pathID)
    {
        int instanceID = (transferFlags & kSerializedFileTransferFlag) ? SerializedObjectIdentifierToInstanceID(fileID, pathID) : fileID;
        SetInstanceID(instanceID);
    }

    static const char* GetTypeString() { return GetTypeName(ClassIDOfType<T>::value); }

    // The four transfer kinds are defined by the serialization core.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // The lookup by instance ID, the answer stored back with the count.
    Object* ResolveAgain(uint32_t count) const
    {
        // The word of ID 0 resolves to null.
        Object* object = ResolveUnresolvedWord(InstanceIDToWord(m_InstanceID), ClassIDOfType<T>::value);
        m_Word = reinterpret_cast<uintptr_t>(object);
        m_Count = count;
        m_InstanceID = object != nullptr ? m_InstanceID : 0;
        return object;
    }

    mutable uintptr_t m_Word;
    mutable int32_t m_InstanceID;
    // The destruction count when the word became a pointer (or 0), else kUnresolvedCount.
    mutable uint32_t m_Count;
};

// Defined with the transfers (ObjectSerialization.h). Declared here, so that a field walk that
// transfers a reference without them fails to compile rather than use the general traits.
template<class T>
struct SerializeTraits;
template<class T>
struct SerializeTraits<PPtr<T>>;
