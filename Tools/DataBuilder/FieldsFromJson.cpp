/*
 * Sets fields of an engine object from JSON by way of the object's serialized bytes. The object is
 * written to a buffer, and Filler walks its type tree once, taking in the old bytes and the JSON
 * side by side and putting out new bytes, which are then read back into the object. A field the
 * JSON leaves out keeps its old bytes. In the walk a null value means copy, null defaults mean
 * start from zero, and a null output means skip. Bad input throws ContentError, with the new bytes
 * not yet read back.
 */
#include "Tools/DataBuilder/FieldsFromJson.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <nlohmann/json.hpp>
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    using nlohmann::json;

    // The object's current bytes; absent for an array element the JSON adds, whose fields
    // start from zero.
    struct Defaults
    {
        const uint8_t* data;
        size_t size;
        size_t position;

        void Read(void* out, size_t count)
        {
            // Running past the end means the tree and the bytes have come apart; the check comes
            // before memcpy can leave the buffer.
            if (position + count > size)
                throw ContentError("", "the object's own data is shorter than its type tree");
            if (out != nullptr)
                memcpy(out, data + position, count);
            position += count;
        }
        // Rounds up to a multiple of 4 from the start of the buffer: 5 becomes 8, and 8 stays 8.
        void Align() { position = (position + 3) & ~size_t(3); }
    };

    struct Output
    {
        std::vector<uint8_t> bytes;

        void Write(const void* data, size_t count)
        {
            const uint8_t* begin = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), begin, begin + count);
        }
        void Align()
        {
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
        }
    };

    std::string Shown(const json& value)
    {
        return value.is_string() ? value.get<std::string>() : value.dump();
    }

    // Does not return, so code after a failed type check can rely on the value's type. The text in
    // what brings its own article, as in "a float".
    [[noreturn]] void NotA(const json& value, const char* what, const std::string& path)
    {
        throw ContentError(path, "value '" + Shown(value) + "' is not " + what);
    }

    // An entry applies only if both name and size match the tree's node. isSigned picks the range,
    // so char takes -128 to 127 and UInt8 takes 0 to 255.
    struct IntegerType
    {
        const char* name;
        size_t size;
        bool isSigned;
    };
    const IntegerType kIntegerTypes[] = {
        { "SInt8", 1, true }, { "UInt8", 1, false }, { "char", 1, true }, { "SInt16", 2, true }, { "short", 2, true }, { "UInt16", 2, false }, { "unsigned short", 2, false }, { "int", 4, true }, { "SInt32", 4, true }, { "UInt32", 4, false }, { "unsigned int", 4, false }, { "SInt64", 8, true }, { "long long", 8, true }, { "UInt64", 8, false }, { "unsigned long long", 8, false }, { "FileSize", 8, false }
    };

    class Filler
    {
    public:
        // The resolver is kept by reference and has to outlive the Filler.
        Filler(const std::string& className, const ReferenceResolver& resolve)
            : m_ClassName(className)
            , m_Resolve(resolve) {}

        // The order of the tests matters. A string is also a node with a single array child, so it
        // must be caught before the general case, which would ask for a JSON array. A reference
        // without a JSON value falls through and has its old fields copied. A node that only wraps
        // an array hands the value on, so the JSON gives the array directly.
        void Walk(const TypeTree& node, const json* value, Defaults* defaults, Output* out, const std::string& path)
        {
            if (node.m_IsArray)
                WalkArray(node, value, defaults, out, path);
            else if (node.m_Type == "string" && node.m_Children.size() == 1 && node.m_Children.front().m_IsArray)
                WalkString(node.m_Children.front(), value, defaults, out, path);
            else if (node.m_Type.compare(0, 5, "PPtr<") == 0 && value != nullptr)
                WalkReference(node, *value, defaults, out, path);
            else if (node.m_Children.empty())
                WalkBasic(node, value, defaults, out, path);
            else if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray)
                Walk(node.m_Children.front(), value, defaults, out, path);
            else
                WalkComposite(node, value, defaults, out, path, node.m_Type.c_str());
            // Old and new bytes are aligned separately, since their offsets can differ once a
            // string or array has changed length.
            if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
            {
                if (defaults != nullptr)
                    defaults->Align();
                if (out != nullptr)
                    out->Align();
            }
        }

        void WalkComposite(const TypeTree& node, const json* value, Defaults* defaults, Output* out, const std::string& path, const std::string& typeName)
        {
            if (value != nullptr)
            {
                if (!value->is_object())
                    NotA(*value, ("an object of type " + typeName).c_str(), path);
                // Unknown keys are refused first, because the loop below looks up only names the
                // tree has and would pass over a misspelt key in silence.
                for (json::const_iterator it = value->begin(); it != value->end(); ++it)
                {
                    const bool known = std::any_of(node.m_Children.begin(), node.m_Children.end(),
                                                   [&](const TypeTree& child) { return it.key() == child.m_Name.c_str(); });
                    if (!known)
                        throw ContentError(path + "/" + it.key(), "unknown field '" + it.key() + "' of " + (node.m_Father == nullptr ? "class " : "type ") + typeName);
                }
            }
            // Goes in tree order, not JSON order, since that is the order of the bytes. Children
            // without a JSON value are walked too, to carry their old bytes over and keep the
            // positions right.
            for (const TypeTree& child : node.m_Children)
            {
                const json* field = nullptr;
                if (value != nullptr)
                {
                    // A key whose value is null is found and passed on, unlike a missing key: a
                    // reference takes it as no object, while an int field refuses it.
                    json::const_iterator found = value->find(std::string(child.m_Name.c_str()));
                    if (found != value->end())
                        field = &*found;
                }
                Walk(child, field, defaults, out, path + "/" + child.m_Name.c_str());
            }
        }

    private:
        void WalkArray(const TypeTree& node, const json* value, Defaults* defaults, Output* out, const std::string& path)
        {
            // The two children are the count and the element. The count is read directly as 4
            // bytes, and only the element is walked.
            if (node.m_Children.size() != 2)
                throw ContentError(path, "the type tree's array has no element type");
            const TypeTree& element = node.m_Children.back();
            // Stays 0 without defaults, so an array inside an added element starts empty.
            int32_t count = 0;
            if (defaults != nullptr)
                defaults->Read(&count, 4);
            if (value == nullptr)
            {
                if (out != nullptr)
                    out->Write(&count, 4);
                for (int32_t i = 0; i < count; i++)
                    Walk(element, nullptr, defaults, out, path);
                return;
            }
            if (!value->is_array())
                NotA(*value, "an array", path);
            // The current elements give way to the JSON's.
            for (int32_t i = 0; i < count; i++)
                Walk(element, nullptr, defaults, nullptr, path);
            // The JSON replaces the array as a whole. With 3 old elements and 2 in the JSON, the
            // loop above moves past the 3, then the count 2 is written and both elements are built
            // without defaults, so a number they leave out is 0. An empty JSON array empties the
            // field.
            const int32_t written = static_cast<int32_t>(value->size());
            if (out != nullptr)
                out->Write(&written, 4);
            for (int32_t i = 0; i < written; i++)
                Walk(element, &(*value)[static_cast<size_t>(i)], nullptr, out, path + "/" + std::to_string(i));
        }

        void WalkString(const TypeTree& array, const json* value, Defaults* defaults, Output* out, const std::string& path)
        {
            if (value == nullptr)
            {
                Walk(array, nullptr, defaults, out, path);
                return;
            }
            if (!value->is_string())
                NotA(*value, "a string", path);
            Walk(array, nullptr, defaults, nullptr, path);
            const std::string& text = value->get_ref<const std::string&>();
            // Counts bytes, not characters, and no terminator follows. "Hub" gives a 4-byte count
            // of 3 and 3 bytes of text; starting at offset 0, alignment fills these 7 up to 8.
            const int32_t count = static_cast<int32_t>(text.size());
            if (out != nullptr)
            {
                out->Write(&count, 4);
                out->Write(text.data(), text.size());
                // The array node was walked without an output above, so its padding is added here.
                // A flag on the string node itself is handled back in Walk.
                if ((array.m_MetaFlag & kAlignBytesFlag) != 0)
                    out->Align();
            }
        }

        void WalkReference(const TypeTree& node, const json& value, Defaults* defaults, Output* out, const std::string& path)
        {
            // The current reference is skipped through its own fields.
            for (const TypeTree& child : node.m_Children)
                Walk(child, nullptr, defaults, nullptr, path);
            if (!value.is_null() && !value.is_string())
                NotA(value, "a reference (a name, \"file#name\" or null)", path);
            // Cuts off "PPtr<" and the closing bracket: "PPtr<Transform>" has 15 characters, and
            // the 9 from offset 5 are Transform.
            const std::string type(node.m_Type.c_str() + 5, node.m_Type.size() - 6);
            const int32_t instanceID = value.is_null() ? 0 : m_Resolve(value.get<std::string>(), type, path);
            if (out == nullptr)
                return;
            // In memory a reference is (instance ID, 0), each field as wide as the tree says.
            bool first = true;
            for (const TypeTree& child : node.m_Children)
            {
                // Write takes the first bytes of this int64, which on a little-endian machine are
                // the low ones, so ID 12 fits a 4-byte field as well as an 8-byte one.
                const int64_t field = first ? instanceID : 0;
                first = false;
                out->Write(&field, static_cast<size_t>(child.m_ByteSize));
            }
        }

        void WalkBasic(const TypeTree& node, const json* value, Defaults* defaults, Output* out, const std::string& path)
        {
            const size_t size = node.m_ByteSize > 0 ? static_cast<size_t>(node.m_ByteSize) : 0;
            // Zeros stand for a field of an added element. With defaults the old bytes replace
            // them, and a JSON value then overwrites those.
            uint8_t bytes[8] = {};
            if (size > sizeof(bytes))
                throw ContentError(path, "field of type " + std::string(node.m_Type.c_str()) + " has no JSON form");
            if (defaults != nullptr)
                defaults->Read(bytes, size);
            if (value != nullptr)
                Encode(node, *value, bytes, size, path);
            if (out != nullptr)
                out->Write(bytes, size);
        }

        void Encode(const TypeTree& node, const json& value, uint8_t* bytes, size_t size, const std::string& path)
        {
            const std::string type(node.m_Type.c_str());
            if (type == "bool")
            {
                if (!value.is_boolean())
                    NotA(value, "a bool", path);
                bytes[0] = value.get<bool>() ? 1 : 0;
                return;
            }
            if (type == "float" || type == "double")
            {
                if (!value.is_number())
                    NotA(value, type == "float" ? "a float" : "a double", path);
                const double number = value.get<double>();
                if (type == "float")
                {
                    // Tested as a double, because narrowing a finite value beyond the float range,
                    // such as 1e39, is undefined.
                    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
                        throw ContentError(path, "value '" + Shown(value) + "' is out of range for float");
                    const float narrow = static_cast<float>(number);
                    memcpy(bytes, &narrow, 4);
                }
                else
                    memcpy(bytes, &number, 8);
                return;
            }
            for (const IntegerType& integer : kIntegerTypes)
            {
                if (type != integer.name || size != integer.size)
                    continue;
                // A flag stored as one byte takes true and false.
                if (integer.size == 1 && value.is_boolean())
                {
                    bytes[0] = value.get<bool>() ? 1 : 0;
                    return;
                }
                // A number with a fraction or exponent is a float to nlohmann::json, so 7.0 is
                // refused where 7 is taken.
                if (!value.is_number_integer())
                    NotA(value, "an integer", path);
                bool inRange;
                uint64_t raw;
                if (value.is_number_unsigned())
                {
                    const uint64_t number = value.get<uint64_t>();
                    // Value bits without the sign: 31 for int, so the limit is 2147483647 and
                    // 4294967296 is refused. The test for 64 comes first because a shift by 64 is
                    // undefined.
                    const int bits = static_cast<int>(integer.size * 8) - (integer.isSigned ? 1 : 0);
                    inRange = bits >= 64 || number <= ((uint64_t(1) << bits) - 1);
                    raw = number;
                }
                else
                {
                    // Parsed text gets here only when negative, as nlohmann::json keeps other
                    // integers as unsigned. For SInt8 the 7 bits give -128 to 127. An unsigned
                    // field refuses -1 before the cast could turn it into a huge number.
                    const int64_t number = value.get<int64_t>();
                    if (integer.isSigned)
                    {
                        const int bits = static_cast<int>(integer.size * 8) - 1;
                        inRange = bits >= 63 || (number >= -(int64_t(1) << bits) && number < (int64_t(1) << bits));
                    }
                    else
                        inRange = number >= 0 && (integer.size == 8 || static_cast<uint64_t>(number) < (uint64_t(1) << (integer.size * 8)));
                    raw = static_cast<uint64_t>(number);
                }
                if (!inRange)
                    throw ContentError(path, "value '" + Shown(value) + "' is out of range for " + type);
                // On a little-endian machine these are the low bytes: -1 is all one bits as a
                // uint64, and its first 4 bytes are -1 as an int.
                memcpy(bytes, &raw, integer.size);
                return;
            }
            // Also reached when a name is in the table but the tree gives it another size.
            throw ContentError(path, "field of type " + type + " has no JSON form");
        }

        std::string m_ClassName;
        const ReferenceResolver& m_Resolve;
    };
}

template<class Json>
void FillFieldsFromJson(Object& object, const Json& fields, const std::string& className,
                        const std::string& jsonPath, const ReferenceResolver& resolve,
                        const std::vector<std::string>& reservedFields)
{
    if (!fields.is_object())
        NotA(fields, "an object", jsonPath);
    // Refused by name before the walk, which would accept any field that the type tree has.
    for (const std::string& reserved : reservedFields)
    {
        if (fields.contains(reserved))
            throw ContentError(jsonPath + "/" + reserved, "field '" + reserved + "' of class " + className + " is set by the builder");
    }
    TypeTree tree;
    GenerateTypeTree(object, tree);
    dynamic_array<uint8_t> current(kMemTempAlloc);
    WriteObjectToBuffer(object, current);

    Defaults defaults = { current.data(), current.size(), 0 };
    Output out;
    Filler filler(className, resolve);
    // Called directly and not through Walk, so that messages name className and not the root
    // node's type.
    filler.WalkComposite(tree, &fields, &defaults, &out, jsonPath, className);
    // A position short of the end or padded past it means that the tree and the data differ in
    // layout, so bytes built from the tree would not fit the object.
    if (defaults.position != current.size())
        throw ContentError(jsonPath, "the type tree of class " + className + " does not describe all of its data");

    dynamic_array<uint8_t> filled(kMemTempAlloc);
    filled.assign(out.bytes.begin(), out.bytes.end());
    // The new values reach the object only here, after the whole JSON has passed its checks.
    ReadObjectFromBuffer(object, filled);
}

// The template's body is in this source file, so the instantiation that callers link against has
// to be made here.
template void FillFieldsFromJson<nlohmann::json>(Object& object, const nlohmann::json& fields, const std::string& className,
                                                 const std::string& jsonPath, const ReferenceResolver& resolve,
                                                 const std::vector<std::string>& reservedFields);
