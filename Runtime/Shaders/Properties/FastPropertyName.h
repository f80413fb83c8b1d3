// A 32-bit handle for a property name. Built-in shader parameters carry their table index
// with a two-bit kind tag; other names get process-wide registration numbers.
#pragma once

#include <cstdint>

namespace ShaderLab
{
    // Only the integer is stored, so copying and comparing never touch the name. The value -1
    // means no name.
    struct FastPropertyName
    {
        enum : uint32_t
        {
            // The tag takes the top two bits and leaves 30 for the table index. Ordinary numbers
            // must stay below 0x40000000, or they would read as built-ins.
            kBuiltinVectorTag = 0x40000000u,
            kBuiltinMatrixTag = 0x80000000u,
            kBuiltinTexEnvTag = 0xC0000000u,
            kBuiltinTagMask = 0xC0000000u
        };

        int32_t index;

        FastPropertyName()
            : index(-1) {}
        explicit FastPropertyName(const char* name)
            : index(-1) { Init(name); }

        // Registers the name if it is new; null yields -1.
        int32_t Init(const char* name);
        const char* GetName() const;

        bool IsValid() const { return index != -1; }
        // Since -1 has all bits set, it would pass as a texture tag without the first test.
        bool IsBuiltin() const { return index != -1 && ((uint32_t)index & kBuiltinTagMask) != 0; }
        bool IsBuiltinVector() const { return index != -1 && ((uint32_t)index & kBuiltinTagMask) == kBuiltinVectorTag; }
        bool IsBuiltinMatrix() const { return index != -1 && ((uint32_t)index & kBuiltinTagMask) == kBuiltinMatrixTag; }
        bool IsBuiltinTexEnv() const { return index != -1 && ((uint32_t)index & kBuiltinTagMask) == kBuiltinTexEnvTag; }
        int BuiltinIndex() const { return (int)((uint32_t)index & ~kBuiltinTagMask); }

        bool operator==(const FastPropertyName& other) const { return index == other.index; }
        bool operator!=(const FastPropertyName& other) const { return index != other.index; }
        // The comparison is signed, so matrix and texture handles, whose top bit is set, sort
        // before ordinary numbers and vectors after them.
        bool operator<(const FastPropertyName& other) const { return index < other.index; }

        static int32_t FindByHash(uint32_t hash);
    };

    uint32_t HashPropertyName(const char* name);
    void CleanupFastPropertyNames();
}
