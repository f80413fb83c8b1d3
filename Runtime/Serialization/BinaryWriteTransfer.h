// The write transfer: a class's field walk emits its fields as the binary rules say, through a
// CachedWriter.
#pragma once

#include "Runtime/Serialization/CachedWriter.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"

// Where references written in serialized-file mode get their (file ID, path ID) when the
// writer knows better than the persistent manager (the serialized-file writer).
class SerializedIdentifierRemapper
{
public:
    virtual ~SerializedIdentifierRemapper() {}
    virtual void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID) = 0;
};

class BinaryWriteTransfer : public TransferBase
{
public:
    // targetPlatform -2: this player.
    explicit BinaryWriteTransfer(int flags = 0, int targetPlatform = -2)
        : TransferBase(flags)
        , m_TargetPlatform(targetPlatform)
        , m_SecondUserData(0) {}

    void SetCachedWriter(CacheWriterBase& writer) { m_Cache.InitWrite(writer); }
    CachedWriter& GetCachedWriter() { return m_Cache; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    // The user-data word holds the remapper, null for the persistent manager's answers.
    void SetIdentifierRemapper(SerializedIdentifierRemapper* remapper) { m_UserData = reinterpret_cast<intptr_t>(remapper); }
    SerializedIdentifierRemapper* GetIdentifierRemapper() const { return reinterpret_cast<SerializedIdentifierRemapper*>(m_UserData); }
    bool IsWriting() const { return true; }

    template<class T>
    void Transfer(T& data, const char* = nullptr, int = 0) { SerializeTraits<T>::Transfer(data, *this); }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, int = 0) { SerializeTraits<T>::Transfer(data, *this); }

    template<class T>
    void TransferBasicData(T& data) { m_Cache.Write(&data, sizeof(T)); }
    void TransferBasicData(bool& data)
    {
        const uint8_t byte = data ? 1 : 0;
        m_Cache.Write(&byte, 1);
    }

    void Align() { m_Cache.Align4(); }
    void WriteArraySize(int32_t count) { m_Cache.Write(count); }

    template<class T>
    void TransferSTLStyleArray(T& data, int = 0)
    {
        typedef typename std::remove_const<typename std::remove_reference<decltype(*data.begin())>::type>::type Element;
        WriteArraySize(static_cast<int32_t>(data.size()));
        if constexpr (IsBulkSerializable<Element>::value)
        {
            if (!data.empty())
                m_Cache.Write(&*data.begin(), sizeof(Element) * data.size());
        }
        else
        {
            for (typename T::iterator i = data.begin(); i != data.end(); ++i)
                SerializeTraits<Element>::Transfer(*i, *this);
        }
    }

    template<class T>
    void TransferSTLStyleSet(T& data, int = 0)
    {
        using Element = typename T::value_type;
        WriteArraySize(static_cast<int32_t>(data.size()));
        for (typename T::iterator i = data.begin(); i != data.end(); ++i)
        {
            Element copy(*i);
            SerializeTraits<Element>::Transfer(copy, *this);
        }
    }

    template<class T>
    void TransferSTLStyleMap(T& data, int = 0)
    {
        WriteArraySize(static_cast<int32_t>(data.size()));
        for (typename T::iterator i = data.begin(); i != data.end(); ++i)
        {
            typename T::key_type key(i->first);
            SerializeTraits<typename T::key_type>::Transfer(key, *this);
            SerializeTraits<typename T::mapped_type>::Transfer(i->second, *this);
        }
    }

    // Typeless data: the byte count, then TransferTypelessData writes the bytes and aligns.
    void TransferTypeless(unsigned* byteSize, const char* = nullptr, int = 0) { WriteArraySize(static_cast<int32_t>(*byteSize)); }
    void TransferTypelessData(unsigned byteSize, const void* data, int = 0)
    {
        if (byteSize > 0)
            m_Cache.Write(data, byteSize);
        Align();
    }

    // Bulk arrays are written in the ordinary array form; only readers take them from images.
    template<class T>
    void TransferResourceImageArray(T& data, int metaFlags = 0) { TransferSTLStyleArray(data, metaFlags); }

private:
    CachedWriter m_Cache;
    int m_TargetPlatform;
    [[maybe_unused]] intptr_t m_SecondUserData;
};
