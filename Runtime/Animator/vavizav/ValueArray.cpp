/*
 * Builds, copies, masks and blends arrays of typed values that are stored in one section per
 * storage kind. A constant lists entries of kind and index; the create functions count those
 * entries per storage to size the sections, and the mapped copies use the index to find an entry's
 * slot. Masks hold one flag per element and select what an operation may write. The blend
 * functions combine inputs by weight, with a rule for each kind: sums for floats and positions,
 * normalized sums for quaternions, weighted products for scales and a choice of one value for
 * ints. Sections are matched by position, so arrays and masks used together should come from the
 * same constant.
 */
#include "Runtime/Animator/vavizav/ValueArray.h"

#include <emmintrin.h>
#include <cmath>
#include <cstring>

namespace vavizav
{
    using math::float4;

    namespace
    {
        // The storage a kind lives in; -1 for kinds no array holds.
        enum Storage
        {
            // Being negative, this must be tested for before a storage is used as an index; the
            // storages after it run from 0 and index arrays of kStorageCount elements.
            kNoStorage = -1,
            kBoolStorage,
            kIntStorage,
            kFloatStorage,
            kPositionStorage,
            kQuaternionStorage,
            kScaleStorage,
            kStorageCount
        };

        // Bools and triggers share one section, so their indexes are drawn from the same sequence.
        int StorageOf(uint32_t kind)
        {
            switch (kind)
            {
                case kBoolType:
                case kTriggerType: return kBoolStorage;
                case kIntType: return kIntStorage;
                case kFloatType: return kFloatStorage;
                case kPositionType: return kPositionStorage;
                case kQuaternionType: return kQuaternionStorage;
                case kScaleType: return kScaleStorage;
                default: return kNoStorage;
            }
        }

        // Counts how many entries fall in each storage, which is the length its section needs. A
        // null constant gives zero for each storage, and entries of a kind without storage are
        // left out.
        void CountStorages(const ValueArrayConstant* constant, uint32_t (&counts)[kStorageCount])
        {
            for (uint32_t& count : counts)
                count = 0;
            for (uint32_t i = 0; constant != nullptr && i < constant->m_Count; i++)
            {
                const int storage = StorageOf(constant->m_ValueArray[i].m_Type);
                if (storage != kNoStorage)
                    counts[storage]++;
            }
        }

        // Allocates a section and sets each element to the initial value. The count is set last,
        // once the elements exist, so after a failed allocation it stays 0 and loops bounded by it
        // do not touch the section.
        template<class T>
        void AllocateSection(uint32_t& count, OffsetPtr<T>& values, uint32_t wanted, const T& initial, memory::Allocator& allocator)
        {
            count = 0;
            if (wanted == 0)
                return;
            T* elements = transfer::AllocateRecords<T>(allocator, wanted);
            if (elements == nullptr)
                return;
            for (uint32_t i = 0; i < wanted; i++)
                elements[i] = initial;
            values = elements;
            count = wanted;
        }

        // Constructs a record in memory from the allocator, or answers null when the allocation
        // fails. The record must be returned through the same allocator, not with delete.
        template<class Record>
        Record* NewRecord(memory::Allocator& allocator)
        {
            void* memory = allocator.Allocate(sizeof(Record), alignof(Record));
            return memory != nullptr ? new (memory) Record() : nullptr;
        }

        // Serves both value arrays and masks, since their sections have the same member names. The
        // record goes last because the section pointers are read from it.
        template<class Sections>
        void FreeSections(Sections* sections, memory::Allocator& allocator)
        {
            allocator.Deallocate(sections->m_ScaleValues.Get());
            allocator.Deallocate(sections->m_QuaternionValues.Get());
            allocator.Deallocate(sections->m_PositionValues.Get());
            allocator.Deallocate(sections->m_FloatValues.Get());
            allocator.Deallocate(sections->m_IntValues.Get());
            allocator.Deallocate(sections->m_BoolValues.Get());
            allocator.Deallocate(sections);
        }

        uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

        // Copies the elements both sides have: with 5 in the source and 3 in the destination, the
        // first 3 are copied. With nothing in common the pointers are not touched, as an empty
        // section may have none.
        template<class T>
        void CopySection(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount, const OffsetPtr<T>& destination)
        {
            const uint32_t count = Min(sourceCount, destinationCount);
            if (count > 0)
                memcpy(static_cast<void*>(destination.Get()), source.Get(), sizeof(T) * count);
        }

        // Float sections four elements at a time, where every section read holds the elements:
        // each flag (0 or 1) becomes a lane mask and the masked rule becomes a select, so a
        // lane's result is the element rule's and lanes it leaves keep their value.
        __m128 FlagLanes(const bool* flags)
        {
            // Reads exactly four flags. The two unpacks widen each byte to a 32-bit lane, so flags
            // 1, 0, 0, 1 become lanes 1, 0, 0, 1, and the comparison with zero turns them into all
            // ones, zero, zero, all ones. The first flag is the lowest byte and lands in lane 0,
            // matching the first float loaded.
            int32_t word;
            std::memcpy(&word, flags, sizeof(word));
            const __m128i zero = _mm_setzero_si128();
            const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
            return _mm_castsi128_ps(_mm_cmpgt_epi32(lanes, zero));
        }

        // Works bit by bit, so each mask lane must be all ones or all zeros; FlagLanes gives
        // exactly that.
        __m128 Select(__m128 mask, __m128 chosen, __m128 other) { return _mm_or_ps(_mm_and_ps(mask, chosen), _mm_andnot_ps(mask, other)); }

        // The four pending flags stay set only where the mask's are clear.
        void ClearFourFlags(bool* pending, const bool* mask)
        {
            uint32_t p, m;
            std::memcpy(&p, pending, sizeof(p));
            std::memcpy(&m, mask, sizeof(m));
            // Flags are the bytes 0 and 1, so a set mask byte clears its pending byte (1 & ~1 = 0)
            // and a clear one keeps it (1 & ~0 = 1). The result is again 0 or 1 in each byte and
            // remains valid as bools.
            p &= ~m;
            std::memcpy(pending, &p, sizeof(p));
        }

        // destination[i] = source[i] where flags[i], for the whole groups of four; answers the
        // elements done.
        uint32_t MaskCopyFloats(const float* source, uint32_t count, float* destination, const bool* flags)
        {
            uint32_t i = 0;
            // All four destination lanes are written back, those with a clear flag with the value
            // just loaded. Of 10 elements this loop does 8 and the caller must do the last 2.
            for (; i + 4 <= count; i += 4)
                _mm_storeu_ps(destination + i, Select(FlagLanes(flags + i), _mm_loadu_ps(source + i), _mm_loadu_ps(destination + i)));
            return i;
        }

        // The element-by-element form. Source elements are read only where the flag is set, but
        // the flags themselves are read up to count, so that section must be at least that long.
        template<class T>
        void MaskCopySection(const OffsetPtr<T>& source, uint32_t count, const OffsetPtr<T>& destination, const OffsetPtr<bool>& flags)
        {
            for (uint32_t i = 0; i < count; i++)
            {
                if (flags[i])
                    destination[i] = source[i];
            }
        }

        // Applies an operation to the flags of the five masked sections.
        template<class Operation>
        void ForEachMaskSection(ValueArrayMask* destination, const ValueArrayMask* source, Operation&& operation)
        {
            // The destination's count bounds each call, so a source must have sections at least as
            // long. With a null source the operation receives a null third argument and must not
            // read it, as in SetValueArrayMask and InvertValueArrayMask.
            operation(destination->m_IntCount, destination->m_IntValues.Get(), source != nullptr ? source->m_IntValues.Get() : nullptr);
            operation(destination->m_FloatCount, destination->m_FloatValues.Get(), source != nullptr ? source->m_FloatValues.Get() : nullptr);
            operation(destination->m_PositionCount, destination->m_PositionValues.Get(), source != nullptr ? source->m_PositionValues.Get() : nullptr);
            operation(destination->m_QuaternionCount, destination->m_QuaternionValues.Get(), source != nullptr ? source->m_QuaternionValues.Get() : nullptr);
            operation(destination->m_ScaleCount, destination->m_ScaleValues.Get(), source != nullptr ? source->m_ScaleValues.Get() : nullptr);
        }

        // Writes the source value of one entry to the destination slot of another of the same kind.
        void CopyEntry(const ValueConstant& from, const ValueArray* source, const ValueConstant& to, ValueArray* destination)
        {
            // Compares kinds, not storages: a trigger is not copied to a bool although both live
            // in the bool section.
            if (from.m_Type != to.m_Type)
                return;
            switch (StorageOf(to.m_Type))
            {
                case kBoolStorage: destination->m_BoolValues[to.m_Index] = source->m_BoolValues[from.m_Index]; break;
                case kIntStorage: destination->m_IntValues[to.m_Index] = source->m_IntValues[from.m_Index]; break;
                case kFloatStorage: destination->m_FloatValues[to.m_Index] = source->m_FloatValues[from.m_Index]; break;
                case kPositionStorage: destination->m_PositionValues[to.m_Index] = source->m_PositionValues[from.m_Index]; break;
                case kQuaternionStorage: destination->m_QuaternionValues[to.m_Index] = source->m_QuaternionValues[from.m_Index]; break;
                case kScaleStorage: destination->m_ScaleValues[to.m_Index] = source->m_ScaleValues[from.m_Index]; break;
                default: break;
            }
        }

    }

    namespace
    {
        // A constant of count new entries, each then filled in by fill(entry, position).
        template<class Fill>
        ValueArrayConstant* NewConstant(uint32_t count, memory::Allocator& allocator, Fill&& fill)
        {
            ValueArrayConstant* constant = NewRecord<ValueArrayConstant>(allocator);
            // With zero entries, or when the entries cannot be allocated, the result is a constant
            // without entries. Only a failure to allocate the record itself gives null, so a
            // caller that needs the entries has to look at m_Count too.
            if (constant == nullptr || count == 0)
                return constant;
            ValueConstant* entries = transfer::AllocateRecords<ValueConstant>(allocator, count);
            if (entries == nullptr)
                return constant;
            for (uint32_t i = 0; i < count; i++)
                fill(entries[i], i);
            // Attached only after each entry is filled, so the constant does not refer to
            // half-written entries.
            constant->m_ValueArray = entries;
            constant->m_Count = count;
            return constant;
        }
    }

    ValueArrayConstant* CreateValueArrayConstant(uint32_t kind, uint32_t count, memory::Allocator& allocator)
    {
        return NewConstant(count, allocator, [kind](ValueConstant& entry, uint32_t i) {
            entry.m_Type = kind;
            // All entries are of one kind and so share one section, which makes the position in
            // the list the index in the section as well.
            entry.m_Index = i;
        });
    }

    ValueArrayConstant* CreateValueArrayConstant(const uint32_t* kinds, uint32_t count, memory::Allocator& allocator)
    {
        // The next free index of each storage. The lambda may hold it by reference because
        // NewConstant calls it before returning.
        uint32_t next[kStorageCount] = {};
        return NewConstant(count, allocator, [&](ValueConstant& entry, uint32_t i) {
            entry.m_Type = kinds[i];
            const int storage = StorageOf(kinds[i]);
            // Indexes count up separately per storage: the kinds float, int, float, trigger, bool
            // get the indexes 0, 0, 1, 0, 1. A kind without storage takes index 0 and uses up no
            // slot.
            entry.m_Index = storage != kNoStorage ? next[storage]++ : 0;
        });
    }

    // Copies the first count entries with their kinds and indexes unchanged. The count must not
    // exceed the number of entries in the constant, which is not checked here; with a count of 0
    // the constant is not read.
    ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* constant, uint32_t count, memory::Allocator& allocator)
    {
        return NewConstant(count, allocator, [constant](ValueConstant& entry, uint32_t i) { entry = constant->m_ValueArray[i]; });
    }

    void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
    {
        if (constant == nullptr)
            return;
        // The entries are released first, while the record that points to them still exists.
        allocator.Deallocate(constant->m_ValueArray.Get());
        allocator.Deallocate(constant);
    }

    // Checks that each index falls inside the section CreateValueArray would allocate for this
    // constant. Two floats with indexes 0 and 2 fail, since the float section would have 2
    // elements and 2 is past its end. Two entries that share an index still pass.
    bool IsValidValueArrayConstant(const ValueArrayConstant* constant)
    {
        if (constant == nullptr)
            return false;
        // Must come before the counting, which reads the entries.
        if (constant->m_Count > 0 && constant->m_ValueArray.IsNull())
            return false;
        uint32_t counts[kStorageCount];
        CountStorages(constant, counts);
        for (uint32_t i = 0; i < constant->m_Count; i++)
        {
            const ValueConstant& entry = constant->m_ValueArray[i];
            const int storage = StorageOf(entry.m_Type);
            if (storage != kNoStorage && entry.m_Index >= counts[storage])
                return false;
        }
        return true;
    }

    // Allocates one element per entry in the matching section. A null constant gives an array with
    // no elements. Only a failed record allocation answers null; a section that could not be
    // allocated is left with a count of 0.
    ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
    {
        ValueArray* values = NewRecord<ValueArray>(allocator);
        if (values == nullptr)
            return nullptr;
        uint32_t counts[kStorageCount];
        CountStorages(constant, counts);
        // The initial values are neutral for their kind: zero for numbers and positions, the
        // identity for rotations and one for scales, so that an untouched scale does not collapse
        // what it is applied to.
        AllocateSection(values->m_BoolCount, values->m_BoolValues, counts[kBoolStorage], false, allocator);
        AllocateSection(values->m_IntCount, values->m_IntValues, counts[kIntStorage], int32_t(0), allocator);
        AllocateSection(values->m_FloatCount, values->m_FloatValues, counts[kFloatStorage], 0.0f, allocator);
        AllocateSection(values->m_PositionCount, values->m_PositionValues, counts[kPositionStorage], float4(0.0f), allocator);
        AllocateSection(values->m_QuaternionCount, values->m_QuaternionValues, counts[kQuaternionStorage], math::quatIdentity(), allocator);
        AllocateSection(values->m_ScaleCount, values->m_ScaleValues, counts[kScaleStorage], float4(1.0f), allocator);
        return values;
    }

    void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
    {
        if (values != nullptr)
            FreeSections(values, allocator);
    }

    // Sizes the flag sections as CreateValueArray sizes the values for the same constant, which
    // lets one index serve both. Flags start clear, so a new mask selects nothing until it is set.
    // No bool section is allocated here.
    ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
    {
        ValueArrayMask* mask = NewRecord<ValueArrayMask>(allocator);
        if (mask == nullptr)
            return nullptr;
        uint32_t counts[kStorageCount];
        CountStorages(constant, counts);
        AllocateSection(mask->m_IntCount, mask->m_IntValues, counts[kIntStorage], false, allocator);
        AllocateSection(mask->m_FloatCount, mask->m_FloatValues, counts[kFloatStorage], false, allocator);
        AllocateSection(mask->m_PositionCount, mask->m_PositionValues, counts[kPositionStorage], false, allocator);
        AllocateSection(mask->m_QuaternionCount, mask->m_QuaternionValues, counts[kQuaternionStorage], false, allocator);
        AllocateSection(mask->m_ScaleCount, mask->m_ScaleValues, counts[kScaleStorage], false, allocator);
        return mask;
    }

    void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
    {
        if (mask != nullptr)
            FreeSections(mask, allocator);
    }

    void SetValueArrayMask(ValueArrayMask* mask, bool value)
    {
        ForEachMaskSection(mask, nullptr, [value](uint32_t count, bool* flags, const bool*) {
            for (uint32_t i = 0; i < count; i++)
                flags[i] = value;
        });
    }

    // The source must have sections at least as long as the destination's; the same holds for
    // OrValueArrayMask and AndValueArrayMask below.
    void CopyValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source)
    {
        ForEachMaskSection(destination, source, [](uint32_t count, bool* flags, const bool* other) {
            for (uint32_t i = 0; i < count; i++)
                flags[i] = other[i];
        });
    }

    void OrValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source)
    {
        ForEachMaskSection(destination, source, [](uint32_t count, bool* flags, const bool* other) {
            for (uint32_t i = 0; i < count; i++)
                flags[i] = flags[i] || other[i];
        });
    }

    void AndValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source)
    {
        ForEachMaskSection(destination, source, [](uint32_t count, bool* flags, const bool* other) {
            for (uint32_t i = 0; i < count; i++)
                flags[i] = flags[i] && other[i];
        });
    }

    void InvertValueArrayMask(ValueArrayMask* mask)
    {
        ForEachMaskSection(mask, nullptr, [](uint32_t count, bool* flags, const bool*) {
            for (uint32_t i = 0; i < count; i++)
                flags[i] = !flags[i];
        });
    }

    // Copies without a mask, bools included. Sections of different length are cut to the shorter
    // one, and the destination's remaining elements keep their values.
    void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
    {
        CopySection(source->m_BoolCount, source->m_BoolValues, destination->m_BoolCount, destination->m_BoolValues);
        CopySection(source->m_IntCount, source->m_IntValues, destination->m_IntCount, destination->m_IntValues);
        CopySection(source->m_FloatCount, source->m_FloatValues, destination->m_FloatCount, destination->m_FloatValues);
        CopySection(source->m_PositionCount, source->m_PositionValues, destination->m_PositionCount, destination->m_PositionValues);
        CopySection(source->m_QuaternionCount, source->m_QuaternionValues, destination->m_QuaternionCount, destination->m_QuaternionValues);
        CopySection(source->m_ScaleCount, source->m_ScaleValues, destination->m_ScaleCount, destination->m_ScaleValues);
    }

    void ValueArrayMaskCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
    {
        // The only section also limited by the mask's count, because CreateValueArrayMask
        // allocates no bool flags. The sections below go by the destination's count alone.
        MaskCopySection(source->m_BoolValues, Min(destination->m_BoolCount, mask->m_BoolCount), destination->m_BoolValues, mask->m_BoolValues);
        MaskCopySection(source->m_IntValues, destination->m_IntCount, destination->m_IntValues, mask->m_IntValues);
        {
            const uint32_t count = destination->m_FloatCount;
            const float* from = source->m_FloatValues.Get();
            float* to = destination->m_FloatValues.Get();
            const bool* flags = mask->m_FloatValues.Get();
            // The groups of four load source values and flags before knowing which are wanted, so
            // they are used only when both sections reach the destination's count. Otherwise done
            // is 0 and the loop below does the whole section, reading a source value only where
            // its flag is set.
            const uint32_t done = source->m_FloatCount >= count && mask->m_FloatCount >= count ? MaskCopyFloats(from, count, to, flags) : 0;
            for (uint32_t i = done; i < count; i++)
            {
                if (flags[i])
                    to[i] = from[i];
            }
        }
        MaskCopySection(source->m_PositionValues, destination->m_PositionCount, destination->m_PositionValues, mask->m_PositionValues);
        MaskCopySection(source->m_QuaternionValues, destination->m_QuaternionCount, destination->m_QuaternionValues, mask->m_QuaternionValues);
        MaskCopySection(source->m_ScaleValues, destination->m_ScaleCount, destination->m_ScaleValues, mask->m_ScaleValues);
    }

    // The map has one element per destination entry, holding the position of the source entry to
    // read, or -1 to leave the destination as it is. The map 2, -1 writes source entry 2 to
    // destination entry 0 and skips entry 1. Positions refer to the entry lists; CopyEntry turns
    // them into section indexes.
    void ValueArrayCopyByDestinationMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
                                        ValueArray* destination, const int32_t* map)
    {
        for (uint32_t i = 0; i < destinationConstant->m_Count; i++)
        {
            if (map[i] != -1)
                CopyEntry(sourceConstant->m_ValueArray[map[i]], source, destinationConstant->m_ValueArray[i], destination);
        }
    }

    // The reverse form: the map has one element per source entry and holds the destination
    // position, or -1 to skip that entry. When two source entries name the same destination, the
    // later one wins.
    void ValueArrayCopyBySourceMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
                                   ValueArray* destination, const int32_t* map)
    {
        for (uint32_t i = 0; i < sourceConstant->m_Count; i++)
        {
            if (map[i] != -1)
                CopyEntry(sourceConstant->m_ValueArray[i], source, destinationConstant->m_ValueArray[map[i]], destination);
        }
    }

    // Combines count inputs into the masked elements of the output; elements with a clear flag
    // keep their value. Weights are not normalized first: a shortfall below 1 is filled from the
    // defaults when there are some. Bools are not blended.
    void ValueArrayBlend(const ValueArray* defaults, ValueArray* output, const ValueArray* const* inputs, const float* weights, uint32_t count,
                         const ValueArrayMask* mask)
    {
        float total = 0.0f;
        for (uint32_t k = 0; k < count; k++)
            total += weights[k];
        // Weights 0.5 and 0.2 leave a rest of 0.3 for the defaults. With no inputs the total is 0
        // and the defaults count in full. At a total of 1 or more they are left out, which also
        // keeps a negative rest from being applied.
        const bool useDefaults = defaults != nullptr && total < 1.0f;
        const float rest = 1.0f - total;

        for (uint32_t i = 0; i < output->m_FloatCount; i++)
        {
            if (!mask->m_FloatValues[i])
                continue;
            float r = 0.0f;
            // A plain weighted sum: inputs 2 and 10 at weights 0.5 and 0.2, with a default of 1 at
            // 0.3, give 1 + 2 + 0.3 = 3.3. Positions follow the same rule, four lanes at a time.
            for (uint32_t k = 0; k < count; k++)
                r += weights[k] * inputs[k]->m_FloatValues[i];
            if (useDefaults)
                r += rest * defaults->m_FloatValues[i];
            output->m_FloatValues[i] = r;
        }
        for (uint32_t i = 0; i < output->m_PositionCount; i++)
        {
            if (!mask->m_PositionValues[i])
                continue;
            __m128 r = _mm_setzero_ps();
            for (uint32_t k = 0; k < count; k++)
                r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(weights[k]), inputs[k]->m_PositionValues[i].v()));
            if (useDefaults)
                r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(rest), defaults->m_PositionValues[i].v()));
            output->m_PositionValues[i] = float4(r);
        }
        for (uint32_t i = 0; i < output->m_QuaternionCount; i++)
        {
            if (!mask->m_QuaternionValues[i])
                continue;
            __m128 r = _mm_setzero_ps();
            // A quaternion and its negative are the same rotation, so without the flip two nearly
            // equal rotations could cancel out. Each is compared with the sum so far, which makes
            // the order of the inputs matter; the first meets a zero sum, has a dot product of 0
            // and is added unflipped.
            auto accumulate = [&r](__m128 q, float w) {
                // The opposite hemisphere is flipped before it is added.
                const float side = _mm_cvtss_f32(math::simd::Dot4(r, q)) < 0.0f ? -w : w;
                r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(side), q));
            };
            for (uint32_t k = 0; k < count; k++)
                accumulate(inputs[k]->m_QuaternionValues[i].v(), weights[k]);
            if (useDefaults)
                accumulate(defaults->m_QuaternionValues[i].v(), rest);
            // The sum is generally not of unit length, and normalizing makes it a rotation again.
            // It also removes the total weight: a single input at weight 0.7 without defaults
            // comes out as that input.
            output->m_QuaternionValues[i] = float4(math::simd::Normalize(r));
        }
        for (uint32_t i = 0; i < output->m_ScaleCount; i++)
        {
            if (!mask->m_ScaleValues[i])
                continue;
            // Scales multiply, so the blend is a product of powers starting from one: 4 and 9 at
            // weights 0.5 each give 2 * 3 = 6. The power is taken of the absolute value, as a
            // negative base has no real result for a fractional exponent, and the sign is put back
            // from the factor just applied.
            float4 r(1.0f);
            for (uint32_t k = 0; k < count; k++)
            {
                const float4& s = inputs[k]->m_ScaleValues[i];
                r = math::copySign(r * math::pow(math::abs(s), weights[k]), s);
            }
            if (useDefaults)
            {
                const float4& s = defaults->m_ScaleValues[i];
                r = math::copySign(r * math::pow(math::abs(s), rest), s);
            }
            output->m_ScaleValues[i] = r;
        }
        // Without inputs there is no strongest one to index; the masked ints then keep their
        // value, and the defaults are not used for them.
        if (count == 0)
            return;
        uint32_t strongest = 0;
        for (uint32_t k = 1; k < count; k++)
        {
            // Ints are not mixed but taken whole from the input with the largest weight. The
            // comparison is strict, so on a tie the earlier input wins: weights 0.4, 0.4, 0.2
            // choose input 0.
            if (weights[k] > weights[strongest])
                strongest = k;
        }
        for (uint32_t i = 0; i < output->m_IntCount; i++)
        {
            if (mask->m_IntValues[i])
                output->m_IntValues[i] = inputs[strongest]->m_IntValues[i];
        }
    }

    // Applies one layer on top of the output. A set pending flag means that the element has not
    // been written by a layer yet, so its base is the default; once written, the flag is cleared
    // and later layers build on the output. Elements outside the layer's mask keep both value and
    // flag. Layers must therefore be applied in order with the same pending mask. Bools are not
    // touched.
    void ValueArrayLayerBlend(const ValueArray* defaults, const ValueArray* layer, const ValueArrayMask* layerMask, float weight, bool additive,
                              ValueArray* output, ValueArrayMask* pending)
    {
        // A replacing layer at weight 1 or more takes over completely: the value is copied and the
        // base plays no part, so a weight of 1.5 does not overshoot. An additive layer still needs
        // its base and scales with the weight as given.
        const bool full = !additive && weight >= 1.0f;
        // Raw section pointers, taken only for sections that hold values: the offset pointers
        // are not re-read on every element.
        if (output->m_IntCount > 0)
        {
            auto* const dInt = defaults->m_IntValues.Get();
            auto* const lInt = layer->m_IntValues.Get();
            auto* const mInt = layerMask->m_IntValues.Get();
            auto* const oInt = output->m_IntValues.Get();
            auto* const pInt = pending->m_IntValues.Get();
            for (uint32_t i = 0; i < output->m_IntCount; i++)
            {
                if (!mInt[i])
                    continue;
                const int32_t base = pInt[i] ? dInt[i] : oInt[i];
                // An int cannot be mixed, so the layer wins only above half weight, additive or
                // not. At 0.5 or less the base is still written, which puts the default in place
                // for a pending element before its flag is cleared.
                oInt[i] = weight > 0.5f ? lInt[i] : base;
                pInt[i] = false;
            }
        }
        if (output->m_FloatCount > 0)
        {
            auto* const dFloat = defaults->m_FloatValues.Get();
            auto* const lFloat = layer->m_FloatValues.Get();
            auto* const mFloat = layerMask->m_FloatValues.Get();
            auto* const oFloat = output->m_FloatValues.Get();
            auto* const pFloat = pending->m_FloatValues.Get();
            // The common cases get loops of their own; the element rule is the same.
            const uint32_t floats = output->m_FloatCount;
            uint32_t done = 0;
            // The loop below loads four elements from each section whatever their flags say, so it
            // runs only when all of them are long enough. If not, done stays 0 and the loops after
            // it cover the whole section.
            if (defaults->m_FloatCount >= floats && layer->m_FloatCount >= floats && layerMask->m_FloatCount >= floats && pending->m_FloatCount >= floats)
            {
                const __m128 w = _mm_set1_ps(weight), rest = _mm_set1_ps(1.0f - weight);
                for (; done + 4 <= floats; done += 4)
                {
                    const __m128 v = _mm_loadu_ps(lFloat + done), o = _mm_loadu_ps(oFloat + done);
                    __m128 r = v;
                    if (!full)
                    {
                        // The pending flags are read here, before ClearFourFlags changes them
                        // below; in the other order a first write would start from the output
                        // instead of the default.
                        const __m128 base = Select(FlagLanes(pFloat + done), _mm_loadu_ps(dFloat + done), o);
                        r = additive ? _mm_add_ps(_mm_mul_ps(w, v), base) : _mm_add_ps(_mm_mul_ps(w, v), _mm_mul_ps(rest, base));
                    }
                    // Lanes outside the layer's mask get back the output value loaded above.
                    _mm_storeu_ps(oFloat + done, Select(FlagLanes(mFloat + done), r, o));
                    ClearFourFlags(pFloat + done, mFloat + done);
                }
            }
            if (full)
            {
                for (uint32_t i = done; i < floats; i++)
                    if (mFloat[i])
                    {
                        oFloat[i] = lFloat[i];
                        pFloat[i] = false;
                    }
            }
            else
            {
                for (uint32_t i = done; i < floats; i++)
                {
                    if (!mFloat[i])
                        continue;
                    const float base = pFloat[i] ? dFloat[i] : oFloat[i];
                    const float v = lFloat[i];
                    // With a default of 10 still pending, a layer value of 20 and a weight of
                    // 0.25, replacing gives 5 + 7.5 = 12.5 and additive gives 5 + 10 = 15. A
                    // following layer starts from that result, as the flag is now clear.
                    oFloat[i] = additive ? weight * v + base : weight * v + (1.0f - weight) * base;
                    pFloat[i] = false;
                }
            }
        }
        if (output->m_PositionCount > 0)
        {
            auto* const dPosition = defaults->m_PositionValues.Get();
            auto* const lPosition = layer->m_PositionValues.Get();
            auto* const mPosition = layerMask->m_PositionValues.Get();
            auto* const oPosition = output->m_PositionValues.Get();
            auto* const pPosition = pending->m_PositionValues.Get();
            for (uint32_t i = 0; i < output->m_PositionCount; i++)
            {
                if (!mPosition[i])
                    continue;
                const float4 base = pPosition[i] ? dPosition[i] : oPosition[i];
                const float4& v = lPosition[i];
                // The last form is the float rule rearranged: base + (v - base) * weight equals
                // weight * v + (1 - weight) * base.
                oPosition[i] = additive ? v * weight + base : (full ? v : base + (v - base) * weight);
                pPosition[i] = false;
            }
        }
        if (output->m_QuaternionCount > 0)
        {
            auto* const dQuaternion = defaults->m_QuaternionValues.Get();
            auto* const lQuaternion = layer->m_QuaternionValues.Get();
            auto* const mQuaternion = layerMask->m_QuaternionValues.Get();
            auto* const oQuaternion = output->m_QuaternionValues.Get();
            auto* const pQuaternion = pending->m_QuaternionValues.Get();
            for (uint32_t i = 0; i < output->m_QuaternionCount; i++)
            {
                if (!mQuaternion[i])
                    continue;
                const float4 base = pQuaternion[i] ? dQuaternion[i] : oQuaternion[i];
                float4 v = lQuaternion[i];
                if (additive)
                    oQuaternion[i] = math::quatMul(base, math::quatWeight(v, weight));
                else if (full)
                    oQuaternion[i] = v;
                else
                {
                    // Negating the layer's quaternion leaves its rotation unchanged but makes the
                    // interpolation take the shorter way from the base. The straight-line mix is
                    // shorter than unit length, hence the normalization.
                    if (math::dot(v, base) < 0.0f)
                        v = -v;
                    oQuaternion[i] = math::normalize(base + (v - base) * weight);
                }
                pQuaternion[i] = false;
            }
        }
        if (output->m_ScaleCount > 0)
        {
            auto* const dScale = defaults->m_ScaleValues.Get();
            auto* const lScale = layer->m_ScaleValues.Get();
            auto* const mScale = layerMask->m_ScaleValues.Get();
            auto* const oScale = output->m_ScaleValues.Get();
            auto* const pScale = pending->m_ScaleValues.Get();
            for (uint32_t i = 0; i < output->m_ScaleCount; i++)
            {
                if (!mScale[i])
                    continue;
                const float4 base = pScale[i] ? dScale[i] : oScale[i];
                const float4& v = lScale[i];
                if (additive)
                    oScale[i] = base * math::signedPow(v, weight);
                else if (full)
                    oScale[i] = v;
                else
                    oScale[i] = math::copySign(math::pow(math::abs(base), 1.0f - weight) * math::pow(math::abs(v), weight), weight > 0.5f ? v : base);
                pScale[i] = false;
            }
        }
    }

    // Turns the masked values, in place, into differences from the reference, the form an additive
    // layer in ValueArrayLayerBlend expects. Ints and bools are left alone. The reference and the
    // mask must cover the sections of values.
    void ValueArraySub(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask)
    {
        for (uint32_t i = 0; i < values->m_FloatCount; i++)
        {
            // A value of 5 with a reference of 2 becomes 3; adding it to a base of 2 at full
            // weight gives 5 again.
            if (mask->m_FloatValues[i])
                values->m_FloatValues[i] -= reference->m_FloatValues[i];
        }
        for (uint32_t i = 0; i < values->m_PositionCount; i++)
        {
            if (mask->m_PositionValues[i])
                values->m_PositionValues[i] = values->m_PositionValues[i] - reference->m_PositionValues[i];
        }
        for (uint32_t i = 0; i < values->m_QuaternionCount; i++)
        {
            // The conjugate undoes the reference rotation, so reference * result is the original
            // rotation. Normalizing keeps rounding errors from changing the length.
            if (mask->m_QuaternionValues[i])
                values->m_QuaternionValues[i] = math::normalize(math::quatMul(math::quatConj(reference->m_QuaternionValues[i]), values->m_QuaternionValues[i]));
        }
        for (uint32_t i = 0; i < values->m_ScaleCount; i++)
        {
            // The difference between scales is a ratio: 6 with a reference of 2 becomes 3, the
            // factor that leads from the reference to the value.
            if (mask->m_ScaleValues[i])
                values->m_ScaleValues[i] = values->m_ScaleValues[i] * math::recip(reference->m_ScaleValues[i]);
        }
    }

    // Adds the weighted difference between values and reference to the output, without storing the
    // difference as ValueArraySub does. Both inputs stay unchanged, the output must already hold
    // the pose to add to, and ints and bools are skipped.
    void ValueArrayAdd(const ValueArray* values, const ValueArray* reference, ValueArray* output, float weight, const ValueArrayMask* mask)
    {
        for (uint32_t i = 0; i < output->m_FloatCount; i++)
        {
            // With an output of 10, a value of 5, a reference of 2 and a weight of 0.5, the result
            // is 10 + 0.5 * 3 = 11.5.
            if (mask->m_FloatValues[i])
                output->m_FloatValues[i] += weight * (values->m_FloatValues[i] - reference->m_FloatValues[i]);
        }
        for (uint32_t i = 0; i < output->m_PositionCount; i++)
        {
            if (mask->m_PositionValues[i])
                output->m_PositionValues[i] = output->m_PositionValues[i] + (values->m_PositionValues[i] - reference->m_PositionValues[i]) * weight;
        }
        for (uint32_t i = 0; i < output->m_QuaternionCount; i++)
        {
            if (!mask->m_QuaternionValues[i])
                continue;
            // The same difference ValueArraySub computes; it is then weighted and multiplied on
            // the right of the output, as in an additive layer.
            const float4 delta = math::normalize(math::quatMul(math::quatConj(reference->m_QuaternionValues[i]), values->m_QuaternionValues[i]));
            output->m_QuaternionValues[i] = math::normalize(math::quatMul(output->m_QuaternionValues[i], math::quatWeight(delta, weight)));
        }
        for (uint32_t i = 0; i < output->m_ScaleCount; i++)
        {
            // The ratio to the reference is raised to the weight and multiplied in: an output of 2
            // with a value of 6, a reference of 3 and a weight of 1 becomes 2 * 2 = 4.
            if (mask->m_ScaleValues[i])
                output->m_ScaleValues[i] =
                    output->m_ScaleValues[i] * math::signedPow(values->m_ScaleValues[i] * math::recip(reference->m_ScaleValues[i]), weight);
        }
    }
}
