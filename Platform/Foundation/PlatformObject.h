// The platform's reference-counted objects: dictionaries, arrays, strings, data, dates, typed
// numbers, errors and notifications, as payloads, errors and kit results carry them. Create
// answers an object with one reference the caller owns; containers retain what they hold.
// Counting is atomic, so objects may cross threads; the contents are not locked.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

class PlatformObject
{
public:
    enum Kind
    {
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kNumber,
        kError,
        kNotification,
        kLocalNotification,
        kOther
    };

    Kind GetKind() const { return m_Kind; }
    PlatformObject* Retain();
    // The last release destroys the object; null is ignored.
    void Release();
    int GetRetainCount() const { return m_RetainCount.load(); }

    // An object the caller owns: containers copy their own level (the elements are shared),
    // other values are shared with one more reference.
    virtual PlatformObject* Copy();
    // Equal strings, equal numbers, the same object otherwise.
    virtual bool IsEqual(const PlatformObject* other) const { return other == this; }

    // Whether the object answers a method of that name, and the call with one argument; the
    // default answers none.
    virtual bool RespondsToSelector(const char* /*selector*/) const { return false; }
    virtual void PerformSelector(const char* /*selector*/, const void* /*argument*/) {}

protected:
    explicit PlatformObject(Kind kind);
    virtual ~PlatformObject();
    PlatformObject(const PlatformObject&) = delete;
    PlatformObject& operator=(const PlatformObject&) = delete;

private:
    std::atomic<int> m_RetainCount;
    Kind m_Kind;
};

// Null-safe helpers.
inline PlatformObject* PlatformRetain(PlatformObject* object) { return object != nullptr ? object->Retain() : nullptr; }
inline void PlatformRelease(PlatformObject* object)
{
    if (object != nullptr)
        object->Release();
}

class PlatformStringObject : public PlatformObject
{
public:
    static PlatformStringObject* Create(const char* utf8);
    static PlatformStringObject* Create(const char* bytes, size_t length);
    const core::string& GetText() const { return m_Text; }
    const char* GetUTF8() const { return m_Text.c_str(); }
    bool IsEqual(const PlatformObject* other) const override;

private:
    PlatformStringObject(const char* bytes, size_t length);
    core::string m_Text;
};

class PlatformData : public PlatformObject
{
public:
    static PlatformData* Create(const void* bytes, size_t length);
    PlatformObject* Copy() override;
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    size_t GetLength() const { return m_Bytes.size(); }
    void Append(const void* bytes, size_t length);

private:
    PlatformData(const void* bytes, size_t length);
    std::vector<uint8_t, stl_allocator<uint8_t, kMemDefault>> m_Bytes;
};

// Seconds since the reference date 2001-01-01 00:00:00 UTC.
class PlatformDate : public PlatformObject
{
public:
    static PlatformDate* Create(double secondsSinceReferenceDate);
    double GetTimeIntervalSinceReferenceDate() const { return m_Seconds; }
    // Seconds since 1970-01-01 00:00:00 UTC.
    double GetTimeIntervalSince1970() const { return m_Seconds + kReferenceDateSince1970; }
    // "2001-01-01 00:00:00 +0000".
    core::string GetDescription() const;

    static constexpr double kReferenceDateSince1970 = 978307200.0;

private:
    explicit PlatformDate(double seconds);
    double m_Seconds;
};

// A number with its type code: 'c' bool, 'i' 32-bit integer, 'q' 64-bit integer, 'f' float,
// 'd' double (other codes only come from tests, standing for kinds nobody converts).
class PlatformNumber : public PlatformObject
{
public:
    static PlatformNumber* CreateBool(bool value);
    static PlatformNumber* CreateInt(int32_t value);
    static PlatformNumber* CreateInteger(int64_t value);
    static PlatformNumber* CreateFloat(float value);
    static PlatformNumber* CreateDouble(double value);
    static PlatformNumber* CreateWithTypeCode(const char* typeCode, int64_t integer, double real);

    const char* GetObjCType() const { return m_TypeCode; }
    bool GetBoolValue() const;
    int32_t GetIntValue() const;
    int64_t GetIntegerValue() const;
    float GetFloatValue() const;
    double GetDoubleValue() const;
    bool IsEqual(const PlatformObject* other) const override;

private:
    PlatformNumber(const char* typeCode, int64_t integer, double real, bool isReal);
    char m_TypeCode[4];
    int64_t m_Integer;
    double m_Real;
    bool m_IsReal;
};

class PlatformArray : public PlatformObject
{
public:
    static PlatformArray* Create();
    PlatformObject* Copy() override;
    size_t GetCount() const { return m_Items.size(); }
    PlatformObject* GetObjectAt(size_t index) const { return index < m_Items.size() ? m_Items[index] : nullptr; }
    // Retains the object; null is not added.
    void Add(PlatformObject* object);

private:
    PlatformArray();
    ~PlatformArray() override;
    std::vector<PlatformObject*, stl_allocator<PlatformObject*, kMemDefault>> m_Items;
};

// Keys in the order they were first set.
class PlatformDictionary : public PlatformObject
{
public:
    static PlatformDictionary* Create();
    PlatformObject* Copy() override;
    size_t GetCount() const { return m_Entries.size(); }
    PlatformObject* GetKeyAt(size_t index) const { return index < m_Entries.size() ? m_Entries[index].key : nullptr; }
    PlatformObject* GetValueAt(size_t index) const { return index < m_Entries.size() ? m_Entries[index].value : nullptr; }
    PlatformObject* Get(const char* key) const;
    PlatformObject* Get(const PlatformObject* key) const;
    // Retains both; replaces the value of an equal key. Null keys or values are not set.
    void Set(PlatformObject* key, PlatformObject* value);
    void Set(const char* key, PlatformObject* value);
    // Takes over the caller's reference to the value (for building from fresh objects).
    void SetOwned(const char* key, PlatformObject* value);

private:
    struct Entry
    {
        PlatformObject* key;
        PlatformObject* value;
    };
    PlatformDictionary();
    ~PlatformDictionary() override;
    std::vector<Entry, stl_allocator<Entry, kMemDefault>> m_Entries;
};

class PlatformError : public PlatformObject
{
public:
    // Null texts stand for absent ones.
    static PlatformError* Create(const char* domain, int64_t code, const char* description, const char* failureReason = nullptr);
    const char* GetDomain() const { return m_Domain.c_str(); }
    int64_t GetCode() const { return m_Code; }
    // Null when absent.
    const char* GetLocalizedDescription() const { return m_HasDescription ? m_Description.c_str() : nullptr; }
    const char* GetLocalizedFailureReason() const { return m_HasReason ? m_Reason.c_str() : nullptr; }

private:
    PlatformError(const char* domain, int64_t code, const char* description, const char* failureReason);
    core::string m_Domain;
    int64_t m_Code;
    core::string m_Description;
    core::string m_Reason;
    bool m_HasDescription;
    bool m_HasReason;
};

// A posted notification as an object: its name, sender and payload (not retained).
class PlatformNotification : public PlatformObject
{
public:
    static PlatformNotification* Create(const char* name, const void* object, const void* userInfo);
    const char* GetName() const { return m_Name.c_str(); }
    const void* GetObject() const { return m_Object; }
    const void* GetUserInfo() const { return m_UserInfo; }

private:
    PlatformNotification(const char* name, const void* object, const void* userInfo);
    core::string m_Name;
    const void* m_Object;
    const void* m_UserInfo;
};

// The object as that kind, or null.
PlatformStringObject* AsPlatformString(PlatformObject* object);
PlatformDictionary* AsPlatformDictionary(PlatformObject* object);
PlatformArray* AsPlatformArray(PlatformObject* object);
PlatformNumber* AsPlatformNumber(PlatformObject* object);
PlatformData* AsPlatformData(PlatformObject* object);
PlatformDate* AsPlatformDate(PlatformObject* object);
PlatformError* AsPlatformError(PlatformObject* object);
