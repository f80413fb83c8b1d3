// Test helpers: objects with the stored layouts of a few engine classes, classes registered
// under IDs the engine does not use, and a stand-in for the persistent manager.
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/SerializedFile.h"

// The four transfer operations of a test class, defined in its body.
#define DUROZ_IMPLEMENT_TEST_SERIALIZE()                                                         \
    void VirtualRedirectTransfer(BinaryWriteTransfer& transfer) override { Transfer(transfer); } \
    void VirtualRedirectTransfer(BinaryReadTransfer& transfer) override { Transfer(transfer); }  \
    void VirtualRedirectTransfer(PPtrRemapTransfer& transfer) override { Transfer(transfer); }   \
    void VirtualRedirectTransfer(TypeTreeBuildTransfer& transfer) override { Transfer(transfer); }

// Makes an object without going through the class registry, so T need not be registered. It has no
// instance ID until one is allocated here, and TestObjects needs that ID to find it again. The
// caller has to see to its destruction.
template<class T>
T* CreateTestObject()
{
    Object* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    AllocateNextLowestInstanceID(object);
    return static_cast<T*>(object);
}

// Destroys the objects it holds when it goes away.
class TestObjects
{
public:
    ~TestObjects() { Clear(); }
    template<class T>
    T* Create()
    {
        T* object = CreateTestObject<T>();
        // The ID is kept instead of the pointer, so Clear looks the object up at that moment and
        // does not follow an old address.
        m_IDs.push_back(object->GetInstanceID());
        return object;
    }
    // Takes over the destruction of an object made elsewhere. Null is ignored, so the result of a
    // read that gave nothing can be passed straight in.
    void Adopt(Object* object)
    {
        if (object != nullptr)
            m_IDs.push_back(object->GetInstanceID());
    }
    void Clear()
    {
        for (size_t i = 0; i < m_IDs.size(); i++)
            DestroySingleObject(FindObjectByInstanceIDLocked(m_IDs[i]));
        // Emptied so that the destructor, which calls Clear again, does not go over the same IDs
        // twice.
        m_IDs.clear();
    }

private:
    std::vector<int> m_IDs;
};

// Stored as three floats, 12 bytes. The type name is that of the engine's vector, as type trees
// record the name.
struct TestVector3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
        TRANSFER(z);
    }
};

struct TestQuaternion
{
    // The defaults are the identity rotation, so an object that was never read still holds a valid
    // one.
    float x = 0, y = 0, z = 0, w = 1;
    static const char* GetTypeString() { return "Quaternionf"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
        TRANSFER(z);
        TRANSFER(w);
    }
};

// A layout twin of a stored engine class: answers the class's ID so that messages name it.
template<int ClassID>
class StoredLayoutObject : public Object
{
public:
    StoredLayoutObject(MemoryLabel label, CreationMode mode)
        : Object(label, mode) {}
    // The ID comes from the template argument, not from the class registry, so a twin can answer
    // for an engine class without replacing its registration.
    int GetClassIDVirtual() const override { return ClassID; }
};

class TestTextAsset : public StoredLayoutObject<49>
{
public:
    TestTextAsset(MemoryLabel label, CreationMode mode)
        : StoredLayoutObject(label, mode) {}
    std::string m_Name, m_Script, m_PathName;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these lines is the stored layout; swapping two of them would still compile
        // but would read the wrong bytes into each string.
        TRANSFER(m_Name);
        TRANSFER(m_Script);
        TRANSFER(m_PathName);
    }
    DUROZ_IMPLEMENT_TEST_SERIALIZE()
};

class TestGameObject : public StoredLayoutObject<1>
{
public:
    TestGameObject(MemoryLabel label, CreationMode mode)
        : StoredLayoutObject(label, mode) {}
    std::vector<std::pair<int, PPtr<Duroz::Component>>> m_Component;
    unsigned m_Layer = 0;
    std::string m_Name;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The component list carries its own meta flags, which a plain transfer would leave out.
        TRANSFER_WITH_META(m_Component, kComponentListMetaFlags);
        TRANSFER(m_Layer);
        TRANSFER(m_Name);
        TRANSFER(m_Tag);
        TRANSFER(m_IsActive);
    }
    DUROZ_IMPLEMENT_TEST_SERIALIZE()
};

class TestTransform : public StoredLayoutObject<4>
{
public:
    TestTransform(MemoryLabel label, CreationMode mode)
        : StoredLayoutObject(label, mode) {}
    PPtr<Duroz::GameObject> m_GameObject;
    TestQuaternion m_LocalRotation;
    TestVector3 m_LocalPosition;
    TestVector3 m_LocalScale;
    std::vector<PPtr<Object>> m_Children;
    PPtr<Object> m_Father;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The rotation is stored before the position and the scale, and the father comes after the
        // list of children.
        TRANSFER(m_GameObject);
        TRANSFER(m_LocalRotation);
        TRANSFER(m_LocalPosition);
        TRANSFER(m_LocalScale);
        TRANSFER(m_Children);
        TRANSFER(m_Father);
    }
    DUROZ_IMPLEMENT_TEST_SERIALIZE()
};

// Registered under class IDs the engine does not use, so that files can name them.
enum
{
    // Both values fit the 16-bit class field of an object table entry, and neither is 1012, which
    // SerializedFile turns into 1011 while loading.
    kTestNodeClassID = 1001,
    kTestScriptClassID = 1002
};

class TestNode : public Object
{
public:
    TestNode(MemoryLabel label, CreationMode mode)
        : Object(label, mode) {}
    int GetClassIDVirtual() const override { return kTestNodeClassID; }
    // Records the mode and counts the calls, so a test can tell an object that was never awakened
    // (mode -1, count 0) from one awakened twice.
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        m_AwakeMode = mode;
        m_AwakeCount++;
    }

    std::string m_Name;
    int32_t m_Value = 0;
    PPtr<Object> m_Next;
    std::vector<PPtr<Object>> m_Others;
    PPtr<Object> m_Weak;
    dynamic_array<uint8_t> m_Blob;
    int m_AwakeMode = -1;
    int m_AwakeCount = 0;
    int m_LastReadFlags = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Recorded only while reading, so a later write does not overwrite what the reader was
        // given. This shows, for example, whether SerializedFile added the threaded flag.
        if (transfer.IsReading())
            m_LastReadFlags = transfer.GetFlags();
        TRANSFER(m_Name);
        TRANSFER(m_Value);
        // This reference and the list after it are marked strong and m_Weak is not, which lets a
        // transfer that looks at the flags tell them apart.
        TRANSFER_WITH_META(m_Next, kStrongPPtrMask);
        TRANSFER_WITH_META(m_Others, kStrongPPtrMask);
        TRANSFER(m_Weak);
        // When writing, this is the length to store; when reading, the transfer replaces it with
        // the stored length. The array has to be resized before data() is taken, or the bytes
        // would have no room. A stored length of 5 gives a 5-byte array that is then filled.
        unsigned size = m_Blob.size();
        transfer.TransferTypeless(&size, "m_Blob");
        if (transfer.IsReading())
            m_Blob.resize_initialized(size);
        transfer.TransferTypelessData(size, m_Blob.data());
    }
    DUROZ_IMPLEMENT_TEST_SERIALIZE()
};

// Its layout depends on the instance, as a script behaviour's does.
class TestScript : public Object
{
public:
    TestScript(MemoryLabel label, CreationMode mode)
        : Object(label, mode) {}
    // Taken from a field, so a test can make one instance answer another class ID.
    int GetClassIDVirtual() const override { return m_ClassID; }
    bool HasPerInstanceLayout() const override { return true; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override { m_AwakeMode = mode; }

    int m_ClassID = kTestScriptClassID;
    int m_FieldCount = 2;
    int32_t m_Fields[16] = {};
    int m_AwakeMode = -1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Static, so the name pointers handed to a transfer stay valid after the call.
        static const char* const names[16] = { "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7",
                                               "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15" };
        // The limit of 16 guards both arrays whatever m_FieldCount holds. The default of 2
        // transfers f0 and f1, 8 bytes; setting 3 before reading such an object changes the number
        // of bytes consumed, which SerializedFile::ReadObject compares with the stored size.
        for (int i = 0; i < m_FieldCount && i < 16; i++)
            transfer.Transfer(m_Fields[i], names[i]);
    }
    DUROZ_IMPLEMENT_TEST_SERIALIZE()
};

// Registers the test classes (again: nothing happens).
inline void RegisterSerializationTestClasses()
{
    // The factory given here is what lets a file create these objects by class ID;
    // SerializedFile::GetAllFileIDs leaves out classes that have none.
    RegisterClassRTTI(kTestNodeClassID, kClassID_Object, "TestNode", (int)sizeof(TestNode), &ProduceObject<TestNode>, false);
    RegisterClassRTTI(kTestScriptClassID, kClassID_Object, "TestScript", (int)sizeof(TestScript), &ProduceObject<TestScript>, false);
}

// Stands in for the persistent manager: references into file ID f, path ID p are the
// instance ID 2 * (f * 100000 + p); file ID 0 is the one opened file, whose objects are read
// on first use.
class TestPersistentSource : public PersistentObjectSource
{
public:
    // Installs itself as the source for the whole process and is removed again in the destructor,
    // so only one should be alive at a time.
    TestPersistentSource()
        : m_File(nullptr) { SetPersistentObjectSource(this); }
    ~TestPersistentSource() override { SetPersistentObjectSource(nullptr); }

    // The file is not owned and has to stay alive while it is set. With null, reads give null and
    // nothing is available.
    void SetFile(SerializedFile* file) { m_File = file; }
    // File 1 and path 5 give 2 * 100005 = 200010; IdentifierFor halves that and splits 100005 into
    // 1 and 5 again. Path IDs have to stay within 0 to 99999, as path 100000 of file 0 would come
    // back as path 0 of file 1.
    static int InstanceIDFor(int32_t fileID, int32_t pathID) { return 2 * (fileID * 100000 + pathID); }
    static std::pair<int32_t, int32_t> IdentifierFor(int instanceID) { return std::make_pair(instanceID / 2 / 100000, instanceID / 2 % 100000); }

    Object* ReadObject(int instanceID) override
    {
        std::pair<int32_t, int32_t> id = IdentifierFor(instanceID);
        if (m_File == nullptr || id.first != 0)
            return nullptr;
        // Starts as null so that the file creates the object. It stays null when the entry is
        // missing or destroyed, or when its class cannot be produced.
        Object* object = nullptr;
        m_File->ReadObject(id.second, instanceID, kCreateObjectDefault, true, &object);
        // SerializedFile::ReadObject fills the fields but does not awaken the object, so that is
        // done here, once the fields are in place.
        if (object != nullptr)
            object->AwakeFromLoad(kAwakeLoadedOnMainThread);
        // The ID is recorded even when no object came out, so Loaded may hold IDs with nothing
        // behind them.
        m_Loaded.push_back(instanceID);
        return object;
    }
    // Does the same work on the calling thread, including the awakening in main thread mode.
    Object* ReadObjectThreaded(int instanceID) override { return ReadObject(instanceID); }
    bool IsObjectAvailable(int instanceID) override
    {
        std::pair<int32_t, int32_t> id = IdentifierFor(instanceID);
        return m_File != nullptr && id.first == 0 && m_File->IsAvailable(id.second);
    }
    void MakeObjectUnpersistent(int, int) override {}
    void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID) override
    {
        std::pair<int32_t, int32_t> id = IdentifierFor(instanceID);
        fileID = id.first;
        pathID = id.second;
    }
    int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID) override { return InstanceIDFor(fileID, pathID); }

    // Every object read through the source, for clean-up.
    const std::vector<int>& Loaded() const { return m_Loaded; }

private:
    // Null until SetFile is called.
    SerializedFile* m_File;
    std::vector<int> m_Loaded;
};
