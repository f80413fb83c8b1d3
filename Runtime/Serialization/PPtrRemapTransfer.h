// The reference remap: walks an object's fields and hands every reference's instance ID to a
// functor, optionally storing the result back.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"

class PPtrRemapTransfer : public TransferBase
{
public:
    PPtrRemapTransfer(int flags, GenerateIDFunctor* functor, bool writeBack);

    bool IsRemapPPtrTransfer() const { return true; }
    // Whether references store the functor's result.
    bool NeedsWriteBack() const { return m_WriteBack; }

    template<class T>
    void Transfer(T& data, const char* = nullptr, int metaFlags = 0)
    {
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags != 0)
            PopMetaFlag();
    }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, int metaFlags = 0) { Transfer(data, nullptr, metaFlags); }

    template<class T>
    void TransferBasicData(T&) {}
    void Align() {}

    template<class T>
    void TransferSTLStyleArray(T& data, int = 0)
    {
        typedef typename std::remove_const<typename std::remove_reference<decltype(*data.begin())>::type>::type Element;
        if constexpr (!SerializeTraits<Element>::kIsBasicType)
        {
            for (typename T::iterator i = data.begin(); i != data.end(); ++i)
                SerializeTraits<Element>::Transfer(*i, *this);
        }
    }

    // Set elements and map keys cannot change in place: they are remapped as copies and the
    // container rebuilt.
    template<class T>
    void TransferSTLStyleSet(T& data, int = 0)
    {
        using Element = typename T::value_type;
        if constexpr (!SerializeTraits<Element>::kIsBasicType)
        {
            std::vector<Element, stl_allocator<Element, kMemTempAlloc>> elements(data.begin(), data.end());
            for (size_t i = 0; i < elements.size(); i++)
                SerializeTraits<Element>::Transfer(elements[i], *this);
            if (m_WriteBack)
            {
                data.clear();
                data.insert(elements.begin(), elements.end());
            }
        }
    }

    template<class T>
    void TransferSTLStyleMap(T& data, int = 0)
    {
        using Key = typename T::key_type;
        using Value = typename T::mapped_type;
        if constexpr (SerializeTraits<Key>::kIsBasicType)
        {
            for (typename T::iterator i = data.begin(); i != data.end(); ++i)
                SerializeTraits<Value>::Transfer(i->second, *this);
        }
        else
        {
            using Pair = std::pair<Key, Value>;
            std::vector<Pair, stl_allocator<Pair, kMemTempAlloc>> pairs(data.begin(), data.end());
            for (size_t i = 0; i < pairs.size(); i++)
                SerializeTraits<Pair>::Transfer(pairs[i], *this);
            if (m_WriteBack)
            {
                data.clear();
                data.insert(pairs.begin(), pairs.end());
            }
        }
    }

    void TransferTypeless(unsigned*, const char* = nullptr, int = 0) {}
    void TransferTypelessData(unsigned, void*, int = 0) {}
    template<class T>
    void TransferResourceImageArray(T&, int = 0) {}

    void PushMetaFlag(int flag);
    void PopMetaFlag();
    // The combined meta flags of the enclosing fields.
    int GetMetaFlags() const { return m_CachedMetaFlags; }

    // One reference visit: the functor's answer for the instance ID under the current flags.
    int32_t GenerateInstanceID(int32_t instanceID) { return m_Functor->GenerateInstanceID(instanceID, m_CachedMetaFlags); }
    // A reference that holds its instance ID as a plain integer.
    void TransferPlainInstanceID(int32_t& instanceID, int metaFlags = 0);

private:
    GenerateIDFunctor* m_Functor;
    dynamic_array<int> m_MetaFlagStack;
    int m_CachedMetaFlags;
    bool m_WriteBack;
};
