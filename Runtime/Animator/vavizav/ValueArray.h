// Value arrays: every animated quantity that is not a bone of the human rig. A constant
// describes the entries (identity, kind, slot); an array holds the values grouped by kind into
// six typed sections; a mask selects entries of the five sections other than the booleans.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/Math.h"

namespace vavizav
{
    enum ValueType
    {
        kFloatType = 1,
        kIntType = 3,
        kBoolType = 4,
        kPositionType = 6,
        kQuaternionType = 7,
        kScaleType = 8,
        kTriggerType = 9,
        kLastType = 10
    };

    struct ValueConstant
    {
        uint32_t m_ID = 0;
        uint32_t m_TypeID = 0;
        uint32_t m_Type = kLastType;
        uint32_t m_Index = 0;

        static const char* GetTypeString() { return "ValueConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_ID, "m_ID");
            transfer.Transfer(m_TypeID, "m_TypeID");
            transfer.Transfer(m_Type, "m_Type");
            transfer.Transfer(m_Index, "m_Index");
        }
    };

    struct ValueArrayConstant
    {
        uint32_t m_Count = 0;
        OffsetPtr<ValueConstant> m_ValueArray;

        static const char* GetTypeString() { return "ValueArrayConstant"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_Count, m_ValueArray, "m_ValueArray", 16);
        }
    };

    // The six sections of a value array or of a mask, in their fixed order.
    template<class Bool, class Int, class Float, class Vector>
    struct ValueSections
    {
        uint32_t m_BoolCount = 0;
        OffsetPtr<Bool> m_BoolValues;
        uint32_t m_IntCount = 0;
        OffsetPtr<Int> m_IntValues;
        uint32_t m_FloatCount = 0;
        OffsetPtr<Float> m_FloatValues;
        uint32_t m_PositionCount = 0;
        OffsetPtr<Vector> m_PositionValues;
        uint32_t m_QuaternionCount = 0;
        OffsetPtr<Vector> m_QuaternionValues;
        uint32_t m_ScaleCount = 0;
        OffsetPtr<Vector> m_ScaleValues;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::BlobVector(transfer, m_BoolCount, m_BoolValues, "m_BoolValues", sizeof(Bool));
            transfer::BlobVector(transfer, m_IntCount, m_IntValues, "m_IntValues", sizeof(Int));
            transfer::BlobVector(transfer, m_FloatCount, m_FloatValues, "m_FloatValues", sizeof(Float));
            transfer::BlobVector(transfer, m_PositionCount, m_PositionValues, "m_PositionValues", sizeof(Vector));
            transfer::BlobVector(transfer, m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", sizeof(Vector));
            transfer::BlobVector(transfer, m_ScaleCount, m_ScaleValues, "m_ScaleValues", sizeof(Vector));
        }
    };

    struct ValueArray : ValueSections<bool, int32_t, float, math::float4>
    {
        static const char* GetTypeString() { return "ValueArray"; }
    };

    // One flag per element; the boolean section of a mask made from a constant is empty.
    struct ValueArrayMask : ValueSections<bool, bool, bool, bool>
    {
        static const char* GetTypeString() { return "ValueArrayMask"; }
    };

    ValueArrayConstant* CreateValueArrayConstant(uint32_t kind, uint32_t count, memory::Allocator& allocator);
    // Entry i takes kinds[i] and the next slot of its storage (booleans and triggers share one).
    ValueArrayConstant* CreateValueArrayConstant(const uint32_t* kinds, uint32_t count, memory::Allocator& allocator);
    ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* constant, uint32_t count, memory::Allocator& allocator);
    void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
    // Stored constants: every entry of a stored kind has a slot below its kind's count, so the
    // arrays made from the constant hold it.
    bool IsValidValueArrayConstant(const ValueArrayConstant* constant);

    ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
    void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
    ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator);
    void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
    // The entry of the id; -1 when none. Inline: blend trees and conditions ask it every step.
    inline int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
    {
        if (constant == nullptr)
            return -1;
        const ValueConstant* entries = constant->m_ValueArray.Get();
        for (uint32_t i = 0; i < constant->m_Count; i++)
        {
            if (entries[i].m_ID == id)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // Over the five masked sections, counts from the first argument.
    void SetValueArrayMask(ValueArrayMask* mask, bool value);
    void CopyValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source);
    void OrValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source);
    void AndValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source);
    void InvertValueArrayMask(ValueArrayMask* mask);

    void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
    void ValueArrayMaskCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);
    void ValueArrayCopyByDestinationMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
                                        ValueArray* destination, const int32_t* map);
    void ValueArrayCopyBySourceMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
                                   ValueArray* destination, const int32_t* map);

    // The weighted blend of a blend tree's children; defaults may be null.
    void ValueArrayBlend(const ValueArray* defaults, ValueArray* output, const ValueArray* const* inputs, const float* weights, uint32_t count,
                         const ValueArrayMask* mask);
    // Folds one layer into the output; elements still pending start from the defaults.
    void ValueArrayLayerBlend(const ValueArray* defaults, const ValueArray* layer, const ValueArrayMask* layerMask, float weight, bool additive,
                              ValueArray* output, ValueArrayMask* pending);
    // values becomes its delta from the reference, in place.
    void ValueArraySub(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask);
    // output gains weight times the delta values - reference.
    void ValueArrayAdd(const ValueArray* values, const ValueArray* reference, ValueArray* output, float weight, const ValueArrayMask* mask);
}
