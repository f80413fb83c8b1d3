// How each field type is transferred and named in type trees. A class type transfers itself
// through its member template Transfer and names itself with a static GetTypeString.
#pragma once

#include <cstdint>
#include <map>
#include <type_traits>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Core/Utility/dynamic_array.h"

// Used for types without a specialization below, so such a type must supply both members or it
// fails to compile where it is transferred.
template<class T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
    enum
    {
        kIsBasicType = 0
    };
    // Lower bound of one element's stream size; a corrupt element count is refused when even
    // this many bytes per element cannot be left in the object.
    enum
    {
        // One byte is a deliberate underestimate for classes. Too low a bound only lets more
        // counts through, while one above the true size would refuse valid arrays.
        kMinimumSerializedSize = 1
    };
};

// Basic types go straight to TransferBasicData, and their smallest stream size is their size in
// memory.
#define DUROZ_BASIC_SERIALIZE_TRAITS(TYPE, NAME)                                                           \
    template<>                                                                                             \
    struct SerializeTraits<TYPE>                                                                           \
    {                                                                                                      \
        static const char* GetTypeString() { return NAME; }                                                \
        template<class TransferFunction>                                                                   \
        static void Transfer(TYPE& data, TransferFunction& transfer) { transfer.TransferBasicData(data); } \
        enum                                                                                               \
        {                                                                                                  \
            kIsBasicType = 1                                                                               \
        };                                                                                                 \
        enum                                                                                               \
        {                                                                                                  \
            kMinimumSerializedSize = sizeof(TYPE)                                                          \
        };                                                                                                 \
    };

// Each distinct C++ type needs its own line, even where two have the same width: char is neither
// signed char nor unsigned char, and long is not long long. The SInt64 and UInt64 names for long
// fit platforms where it has 8 bytes.
DUROZ_BASIC_SERIALIZE_TRAITS(bool, "bool")
DUROZ_BASIC_SERIALIZE_TRAITS(char, "char")
DUROZ_BASIC_SERIALIZE_TRAITS(signed char, "SInt8")
DUROZ_BASIC_SERIALIZE_TRAITS(unsigned char, "UInt8")
DUROZ_BASIC_SERIALIZE_TRAITS(short, "SInt16")
DUROZ_BASIC_SERIALIZE_TRAITS(unsigned short, "UInt16")
DUROZ_BASIC_SERIALIZE_TRAITS(int, "int")
DUROZ_BASIC_SERIALIZE_TRAITS(unsigned int, "unsigned int")
DUROZ_BASIC_SERIALIZE_TRAITS(long, "SInt64")
DUROZ_BASIC_SERIALIZE_TRAITS(unsigned long, "UInt64")
DUROZ_BASIC_SERIALIZE_TRAITS(long long, "SInt64")
DUROZ_BASIC_SERIALIZE_TRAITS(unsigned long long, "UInt64")
DUROZ_BASIC_SERIALIZE_TRAITS(float, "float")
DUROZ_BASIC_SERIALIZE_TRAITS(double, "double")

#undef DUROZ_BASIC_SERIALIZE_TRAITS

template<class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
{
    using value_type = T;
    static const char* GetTypeString() { return "vector"; }
    // The transfer object handles the count and the elements, so reading and writing share this
    // one path.
    template<class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        // An empty array still takes its 4-byte count.
        kMinimumSerializedSize = 4
    };
};

template<class T>
struct SerializeTraits<dynamic_array<T>>
{
    using value_type = T;
    // Named like std::vector and transferred by the same call, so a field can change between the
    // two containers without changing its type name.
    static const char* GetTypeString() { return "vector"; }
    template<class TransferFunction>
    static void Transfer(dynamic_array<T>& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};

// A string is its length and bytes, aligned after.
template<class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    using value_type = char;
    static const char* GetTypeString() { return "string"; }
    template<class TransferFunction>
    static void Transfer(std::basic_string<char, Traits, Allocator>& data, TransferFunction& transfer)
    {
        // The alignment has to follow the characters and belongs to the string alone: a vector of
        // char goes through the same array call and gets none.
        transfer.TransferSTLStyleArray(data);
        transfer.Align();
    }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        // Only the length is counted; padding is left out, which keeps this a lower bound.
        kMinimumSerializedSize = 4
    };
};

template<class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        // The halves follow each other with no count before them, and the order of these two calls
        // is the stored order.
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        // The sum of both bounds: an int with a class type gives 4 + 1 = 5.
        kMinimumSerializedSize = SerializeTraits<First>::kMinimumSerializedSize + SerializeTraits<Second>::kMinimumSerializedSize
    };
};

template<class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>>
{
    using value_type = T;
    static const char* GetTypeString() { return "set"; }
    // Elements of a set are const and cannot be filled in place as those of an array are, so sets
    // have their own call.
    template<class TransferFunction>
    static void Transfer(std::set<T, Compare, Allocator>& data, TransferFunction& transfer) { transfer.TransferSTLStyleSet(data); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};

template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
    using value_type = std::pair<Key, Value>;
    static const char* GetTypeString() { return "map"; }
    // The value_type above drops the const that std::map puts on its keys, so that a key can be
    // read into a temporary pair before it is inserted.
    template<class TransferFunction>
    static void Transfer(std::map<Key, Value, Compare, Allocator>& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};

// Element types whose arrays are copied as one block of memory.
template<class T>
struct IsBulkSerializable
{
    enum
    {
        // An int gives 1; bool and class types give 0. Bool is left out because std::vector<bool>
        // packs its bits and has no array of bools to copy.
        value = SerializeTraits<T>::kIsBasicType && !std::is_same<T, bool>::value
    };
};
