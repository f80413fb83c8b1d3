/*
 * Implements reference-counted value objects: strings, data, dates, numbers, arrays, dictionaries,
 * errors and notifications. The Create functions return an object with one reference that belongs
 * to the caller, and the last Release destroys it. Containers retain what is put into them and
 * release it when they are destroyed, while lookups and the As functions return pointers without
 * adding a reference. The kind given at construction is what IsEqual and the As functions check
 * before they cast, so it has to match the actual class.
 */
#include "Platform/Foundation/PlatformObject.h"
#include <cstdio>
#include <cstring>
#include <ctime>
#include "Runtime/Core/Memory/MemoryManager.h"

PlatformObject::PlatformObject(Kind kind)
    : m_RetainCount(1)
    , m_Kind(kind)
{
}

PlatformObject::~PlatformObject()
{
}

PlatformObject* PlatformObject::Retain()
{
    m_RetainCount.fetch_add(1);
    return this;
}

// fetch_sub returns the count before the subtraction, so 1 means this was the last reference. The
// destructor is called by hand and the memory freed under kMemDefault, the label the Create
// functions allocate with; an object on the stack must therefore never reach a count of zero.
void PlatformObject::Release()
{
    if (m_RetainCount.fetch_sub(1) != 1)
        return;
    this->~PlatformObject();
    FreeWithLabel(this, kMemDefault);
}

// By default a copy is the same object with one more reference. Classes whose content can change
// after creation, such as data, arrays and dictionaries, override this with a new object. Either
// way the caller owns one reference and has to release it.
PlatformObject* PlatformObject::Copy()
{
    return Retain();
}

PlatformStringObject::PlatformStringObject(const char* bytes, size_t length)
    : PlatformObject(kString)
    , m_Text(bytes, length)
{
}

// Null gives an empty string object, not a null result.
PlatformStringObject* PlatformStringObject::Create(const char* utf8)
{
    return Create(utf8 != nullptr ? utf8 : "", utf8 != nullptr ? strlen(utf8) : 0);
}

PlatformStringObject* PlatformStringObject::Create(const char* bytes, size_t length)
{
    return DUROZ_NEW(PlatformStringObject, kMemDefault)(bytes, length);
}

bool PlatformStringObject::IsEqual(const PlatformObject* other) const
{
    if (other == nullptr || other->GetKind() != kString)
        return false;
    return static_cast<const PlatformStringObject*>(other)->m_Text == m_Text;
}

PlatformData::PlatformData(const void* bytes, size_t length)
    : PlatformObject(kData)
{
    Append(bytes, length);
}

PlatformData* PlatformData::Create(const void* bytes, size_t length)
{
    return DUROZ_NEW(PlatformData, kMemDefault)(bytes, length);
}

// Needs its own bytes, because Append on one of the two would otherwise show in the other.
PlatformObject* PlatformData::Copy()
{
    return Create(GetBytes(), GetLength());
}

// Copies the bytes to the end. Null or a length of zero changes nothing, so creating data from
// null gives an empty object.
void PlatformData::Append(const void* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return;
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    m_Bytes.insert(m_Bytes.end(), begin, begin + length);
}

PlatformDate::PlatformDate(double seconds)
    : PlatformObject(kDate)
    , m_Seconds(seconds)
{
}

PlatformDate* PlatformDate::Create(double secondsSinceReferenceDate)
{
    return DUROZ_NEW(PlatformDate, kMemDefault)(secondsSinceReferenceDate);
}

core::string PlatformDate::GetDescription() const
{
    double whole = GetTimeIntervalSince1970();
    time_t seconds = static_cast<time_t>(whole < 0 ? whole - 1 : whole);
    struct tm parts;
    // gmtime_r breaks the time down in UTC, which the fixed "+0000" below relies on, and fills a
    // local structure instead of one shared between threads.
    gmtime_r(&seconds, &parts);
    char text[64];
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return core::string(text);
}

// Keeps the value in both forms; m_IsReal decides which one the getters read. The type code is
// copied, and cut if it does not fit m_TypeCode.
PlatformNumber::PlatformNumber(const char* typeCode, int64_t integer, double real, bool isReal)
    : PlatformObject(kNumber)
    , m_Integer(integer)
    , m_Real(real)
    , m_IsReal(isReal)
{
    snprintf(m_TypeCode, sizeof(m_TypeCode), "%s", typeCode != nullptr ? typeCode : "");
}

PlatformNumber* PlatformNumber::CreateBool(bool value)
{
    return DUROZ_NEW(PlatformNumber, kMemDefault)("c", value ? 1 : 0, value ? 1.0 : 0.0, false);
}

PlatformNumber* PlatformNumber::CreateInt(int32_t value)
{
    return DUROZ_NEW(PlatformNumber, kMemDefault)("i", value, static_cast<double>(value), false);
}

PlatformNumber* PlatformNumber::CreateInteger(int64_t value)
{
    return DUROZ_NEW(PlatformNumber, kMemDefault)("q", value, static_cast<double>(value), false);
}

PlatformNumber* PlatformNumber::CreateFloat(float value)
{
    return DUROZ_NEW(PlatformNumber, kMemDefault)("f", static_cast<int64_t>(value), value, true);
}

PlatformNumber* PlatformNumber::CreateDouble(double value)
{
    return DUROZ_NEW(PlatformNumber, kMemDefault)("d", static_cast<int64_t>(value), value, true);
}

PlatformNumber* PlatformNumber::CreateWithTypeCode(const char* typeCode, int64_t integer, double real)
{
    return DUROZ_NEW(PlatformNumber, kMemDefault)(typeCode, integer, real, false);
}

bool PlatformNumber::GetBoolValue() const
{
    return m_IsReal ? m_Real != 0.0 : m_Integer != 0;
}

// A real value loses its fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
int32_t PlatformNumber::GetIntValue() const
{
    return m_IsReal ? static_cast<int32_t>(m_Real) : static_cast<int32_t>(m_Integer);
}

int64_t PlatformNumber::GetIntegerValue() const
{
    return m_IsReal ? static_cast<int64_t>(m_Real) : m_Integer;
}

float PlatformNumber::GetFloatValue() const
{
    return m_IsReal ? static_cast<float>(m_Real) : static_cast<float>(m_Integer);
}

double PlatformNumber::GetDoubleValue() const
{
    return m_IsReal ? m_Real : static_cast<double>(m_Integer);
}

// Type codes are not compared, so true, the integer 1 and the real 1.0 are all equal.
bool PlatformNumber::IsEqual(const PlatformObject* other) const
{
    if (other == nullptr || other->GetKind() != kNumber)
        return false;
    const PlatformNumber* number = static_cast<const PlatformNumber*>(other);
    if (m_IsReal || number->m_IsReal)
        return GetDoubleValue() == number->GetDoubleValue();
    // Two integers are compared as such because a double cannot hold all of them: 9007199254740993
    // would become 9007199254740992 and equal its neighbour.
    return m_Integer == number->m_Integer;
}

PlatformArray::PlatformArray()
    : PlatformObject(kArray)
{
}

PlatformArray::~PlatformArray()
{
    for (PlatformObject* item : m_Items)
        item->Release();
}

PlatformArray* PlatformArray::Create()
{
    return DUROZ_NEW(PlatformArray, kMemDefault)();
}

// The copy is shallow: a new array that shares the items, each with one more reference from Add.
PlatformObject* PlatformArray::Copy()
{
    PlatformArray* copy = Create();
    for (PlatformObject* item : m_Items)
        copy->Add(item);
    return copy;
}

// Null is skipped, so the destructor and Copy can use every item without a check.
void PlatformArray::Add(PlatformObject* object)
{
    if (object != nullptr)
        m_Items.push_back(object->Retain());
}

PlatformDictionary::PlatformDictionary()
    : PlatformObject(kDictionary)
{
}

PlatformDictionary::~PlatformDictionary()
{
    for (Entry& entry : m_Entries)
    {
        entry.key->Release();
        entry.value->Release();
    }
}

PlatformDictionary* PlatformDictionary::Create()
{
    return DUROZ_NEW(PlatformDictionary, kMemDefault)();
}

PlatformObject* PlatformDictionary::Copy()
{
    PlatformDictionary* copy = Create();
    for (Entry& entry : m_Entries)
        copy->Set(entry.key, entry.value);
    return copy;
}

// Searches the entries in order and considers string keys only. The result gets no extra
// reference, so a caller that keeps it beyond the entry's life has to retain it.
PlatformObject* PlatformDictionary::Get(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    for (const Entry& entry : m_Entries)
    {
        if (entry.key->GetKind() == kString && static_cast<PlatformStringObject*>(entry.key)->GetText() == key)
            return entry.value;
    }
    return nullptr;
}

PlatformObject* PlatformDictionary::Get(const PlatformObject* key) const
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.key->IsEqual(key))
            return entry.value;
    }
    return nullptr;
}

void PlatformDictionary::Set(PlatformObject* key, PlatformObject* value)
{
    if (key == nullptr || value == nullptr)
        return;
    // Retained before the old value is released: if the same object is set again and the entry
    // holds its only reference, releasing first would destroy it. The null checks come earlier, so
    // no reference is taken that nobody would drop.
    value->Retain();
    for (Entry& entry : m_Entries)
    {
        if (entry.key->IsEqual(key))
        {
            // Replacing keeps the entry's key and position and swaps only the value.
            entry.value->Release();
            entry.value = value;
            return;
        }
    }
    // Keys are copied, so a key changed later cannot move its entry.
    m_Entries.push_back(Entry{ key->Copy(), value });
}

void PlatformDictionary::Set(const char* key, PlatformObject* value)
{
    if (key == nullptr)
        return;
    PlatformStringObject* name = PlatformStringObject::Create(key);
    Set(name, value);
    // The new string starts with one reference, and a new entry adds its own through Copy.
    // Dropping the first leaves the dictionary as sole owner, or frees the string if the key was
    // already there.
    name->Release();
}

// Takes over the caller's reference, for values passed straight from a Create function: the count
// goes from 1 to 2 in Set and back to 1 here. The reference is given up even when a null key means
// nothing was stored.
void PlatformDictionary::SetOwned(const char* key, PlatformObject* value)
{
    Set(key, value);
    PlatformRelease(value);
}

// Null texts are stored as empty strings, and the two flags keep a text that was not given apart
// from one given as empty.
PlatformError::PlatformError(const char* domain, int64_t code, const char* description, const char* failureReason)
    : PlatformObject(kError)
    , m_Domain(domain != nullptr ? domain : "")
    , m_Code(code)
    , m_Description(description != nullptr ? description : "")
    , m_Reason(failureReason != nullptr ? failureReason : "")
    , m_HasDescription(description != nullptr)
    , m_HasReason(failureReason != nullptr)
{
}

PlatformError* PlatformError::Create(const char* domain, int64_t code, const char* description, const char* failureReason)
{
    return DUROZ_NEW(PlatformError, kMemDefault)(domain, code, description, failureReason);
}

// No reference is taken on object and userInfo, so whoever posts the notification has to keep them
// alive while it is in use.
PlatformNotification::PlatformNotification(const char* name, const void* object, const void* userInfo)
    : PlatformObject(kNotification)
    , m_Name(name != nullptr ? name : "")
    , m_Object(object)
    , m_UserInfo(userInfo)
{
}

PlatformNotification* PlatformNotification::Create(const char* name, const void* object, const void* userInfo)
{
    return DUROZ_NEW(PlatformNotification, kMemDefault)(name, object, userInfo);
}

namespace
{
    template<class T>
    T* PlatformObjectAs(PlatformObject* object, PlatformObject::Kind kind)
    {
        // Null and an object of another kind both give null, so callers can convert and check in
        // one step.
        return object != nullptr && object->GetKind() == kind ? static_cast<T*>(object) : nullptr;
    }
}

PlatformStringObject* AsPlatformString(PlatformObject* object) { return PlatformObjectAs<PlatformStringObject>(object, PlatformObject::kString); }
PlatformDictionary* AsPlatformDictionary(PlatformObject* object) { return PlatformObjectAs<PlatformDictionary>(object, PlatformObject::kDictionary); }
PlatformArray* AsPlatformArray(PlatformObject* object) { return PlatformObjectAs<PlatformArray>(object, PlatformObject::kArray); }
PlatformNumber* AsPlatformNumber(PlatformObject* object) { return PlatformObjectAs<PlatformNumber>(object, PlatformObject::kNumber); }
PlatformData* AsPlatformData(PlatformObject* object) { return PlatformObjectAs<PlatformData>(object, PlatformObject::kData); }
PlatformDate* AsPlatformDate(PlatformObject* object) { return PlatformObjectAs<PlatformDate>(object, PlatformObject::kDate); }
PlatformError* AsPlatformError(PlatformObject* object) { return PlatformObjectAs<PlatformError>(object, PlatformObject::kError); }
