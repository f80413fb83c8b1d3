// The read transfer: a class's field walk consumes its fields as the binary rules say, through
// a CachedReader. Element counts come from outside data and are checked before anything is
// allocated.
#pragma once

#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"

class BinaryReadTransfer : public TransferBase
{
public:
    explicit BinaryReadTransfer(int flags = 0)
        : TransferBase(flags) {}

    CachedReader& GetCachedReader() { return m_Cache; }
    bool IsReading() const { return true; }

    template<class T>
    void Transfer(T& data, const char* = nullptr, int = 0) { SerializeTraits<T>::Transfer(data, *this); }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, int = 0) { SerializeTraits<T>::Transfer(data, *this); }

    template<class T>
    void TransferBasicData(T& data) { m_Cache.Read(&data, sizeof(T)); }
    // Any non-zero byte is true; other values must never reach a bool.
    void TransferBasicData(bool& data)
    {
        uint8_t byte = 0;
        m_Cache.Read(&byte, 1);
        data = byte != 0;
    }

    // An empty read may come with a null destination (an empty array's data).
    void ReadDirect(void* destination, size_t size)
    {
        if (size != 0)
            m_Cache.Read(destination, size);
    }
    void Align() { m_Cache.Align4(); }
    void ReadArraySize(int32_t& count) { m_Cache.Read(count); }
    // False, with the corruption report, when count is negative or count elements of at least
    // minimumElementSize bytes cannot fit in what is left of the object.
    bool ValidateArraySize(int32_t count, size_t minimumElementSize);

    template<class T>
    void TransferSTLStyleArray(T& data, int = 0)
    {
        typedef typename std::remove_const<typename std::remove_reference<decltype(*data.begin())>::type>::type Element;
        int32_t count = 0;
        ReadArraySize(count);
        if (!ValidateArraySize(count, SerializeTraits<Element>::kMinimumSerializedSize))
        {
            ResizeArray(data, 0);
            return;
        }
        if constexpr (IsBulkSerializable<Element>::value)
        {
            // Every byte is read or, past the end, zeroed: nothing to initialise first.
            ResizeArrayForOverwrite(data, static_cast<size_t>(count));
            if (count > 0)
                ReadDirect(&*data.begin(), sizeof(Element) * static_cast<size_t>(count));
        }
        else
        {
            ResizeArray(data, static_cast<size_t>(count));
            for (typename T::iterator i = data.begin(); i != data.end(); ++i)
                SerializeTraits<Element>::Transfer(*i, *this);
        }
    }

    template<class T>
    void TransferSTLStyleSet(T& data, int = 0)
    {
        using Element = typename T::value_type;
        int32_t count = 0;
        ReadArraySize(count);
        data.clear();
        if (!ValidateArraySize(count, SerializeTraits<Element>::kMinimumSerializedSize))
            return;
        for (int32_t i = 0; i < count; i++)
        {
            Element element = Element();
            SerializeTraits<Element>::Transfer(element, *this);
            data.insert(element);
        }
    }

    template<class T>
    void TransferSTLStyleMap(T& data, int = 0)
    {
        using Pair = std::pair<typename T::key_type, typename T::mapped_type>;
        int32_t count = 0;
        ReadArraySize(count);
        data.clear();
        if (!ValidateArraySize(count, SerializeTraits<Pair>::kMinimumSerializedSize))
            return;
        for (int32_t i = 0; i < count; i++)
        {
            Pair pair = Pair();
            SerializeTraits<Pair>::Transfer(pair, *this);
            data.insert(pair);
        }
    }

    // Typeless data: the byte count (0 when refused), then TransferTypelessData reads or skips
    // the bytes and aligns.
    void TransferTypeless(unsigned* byteSize, const char* = nullptr, int = 0);
    void TransferTypelessData(unsigned byteSize, void* data, int = 0);

    // A bulk array that may lie in the active resource image: then the stream holds its count
    // and byte offset in the image, and the image is deactivated.
    template<class T>
    void TransferResourceImageArray(T& data, int metaFlags = 0)
    {
        typedef typename std::remove_reference<decltype(*data.begin())>::type Element;
        static_assert(IsBulkSerializable<Element>::value, "resource image arrays hold plain values");
        if (m_Cache.GetActiveResourceImage() == nullptr)
        {
            TransferSTLStyleArray(data, metaFlags);
            return;
        }
        int32_t count = 0;
        int32_t offset = 0;
        m_Cache.Read(count);
        m_Cache.Read(offset);
        const size_t byteSize = count >= 0 ? static_cast<size_t>(count) * sizeof(Element) : SIZE_MAX;
        const uint8_t* source = m_Cache.FetchResourceImageData(offset >= 0 ? static_cast<size_t>(offset) : SIZE_MAX, byteSize);
        m_Cache.ClearActiveResourceImage();
        if (source == nullptr)
        {
            ResizeArray(data, 0);
            return;
        }
        ResizeArray(data, static_cast<size_t>(count));
        if (byteSize > 0)
            memcpy(&*data.begin(), source, byteSize);
    }

private:
    template<class T, class A>
    static void ResizeArray(std::vector<T, A>& data, size_t size) { data.resize(size); }
    template<class T>
    static void ResizeArray(dynamic_array<T>& data, size_t size) { data.resize_initialized(static_cast<uint32_t>(size)); }
    template<class Traits, class A>
    static void ResizeArray(std::basic_string<char, Traits, A>& data, size_t size) { data.resize(size); }
    template<class T>
    static void ResizeArrayForOverwrite(T& data, size_t size) { ResizeArray(data, size); }
    template<class T>
    static void ResizeArrayForOverwrite(dynamic_array<T>& data, size_t size) { data.resize_uninitialized(static_cast<uint32_t>(size)); }

    CachedReader m_Cache;
};
