// The clip's stored form: its field walk for the four transfer kinds and the walks of the
// records inside it (curve records, events, the binding constant and the muscle clip).
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animator/vavizav/ClipEvaluation.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace AnimationClipStoredForm
{
    using namespace vavizav::animation;
    using namespace vavizav::transfer;
    namespace math = vavizav::math;

    const int kHiddenMeta = kHideInEditorMask;
    const int kNotEditableMeta = 16;
    const int kVectorMeta = 0x200000;

    // References the clip keeps as plain instance IDs.
    template<class TransferFunction>
    void Reference(TransferFunction& transfer, int32_t& instanceID, const char* name, const char* type)
    {
        // A remap hands the ID over directly so it can be replaced in place. The other transfers
        // go through a temporary PPtr, which gives the field its reference type in the stored
        // form; only a read copies the result back, so writing or describing a clip leaves its ID
        // untouched.
        if constexpr (kIsRemap<TransferFunction>)
            transfer.TransferPlainInstanceID(instanceID);
        else
        {
            PPtr<Object> reference = PPtr<Object>::FromInstanceID(instanceID);
            transfer.TransferWithTypeString(reference, name, type);
            if constexpr (kIsRead<TransferFunction>)
                instanceID = reference.GetInstanceID();
        }
    }

    // A plain resize can leave spare capacity, so the records are moved into a new vector that
    // reserves the count up front. Going from 5 records to 3 moves the first three and destroys
    // the other two with the old storage after the swap; growing from 2 to 4 moves both and adds
    // two default records. An equal count returns early and keeps the records for the read to
    // overwrite.
    template<class T, class A>
    void ResizeExactly(std::vector<T, A>& records, size_t count)
    {
        if (count == records.size())
            return;
        std::vector<T, A> resized;
        resized.reserve(count);
        for (size_t i = 0; i < count && i < records.size(); i++)
            resized.push_back(std::move(records[i]));
        resized.resize(count);
        records.swap(resized);
    }

    // Overload for the plain-data arrays. A count of zero swaps with an empty temporary, which
    // takes the old storage with it when it is destroyed. Callers must pass a count that is
    // already checked, because it is narrowed to 32 bits.
    template<class T>
    void ResizeExactly(dynamic_array<T>& records, size_t count)
    {
        if (count == 0)
            dynamic_array<T>(kMemDynamicArray).swap(records);
        else
            records.resize_initialized(static_cast<uint32_t>(count));
    }

    // An array of records: count, then every record in place. A read sizes the array to the
    // stored count exactly (no spare capacity) after checking that the count fits in what is
    // left of the object; the remap pushes the list's meta flag around its records.
    template<class TransferFunction, class Records, class Element>
    void RecordArray(TransferFunction& transfer, Records& records, const char* name, int meta, size_t minimumSize, Element&& element)
    {
        using Item = typename std::remove_reference<decltype(*records.begin())>::type;
        // The type tree describes the layout of one Item, so it does not depend on how many
        // records the clip holds. The other branches visit the real records and pass a null name.
        if constexpr (kIsTypeTree<TransferFunction>)
            ArrayTree<Item>(transfer, name, "vector", meta, element);
        else if constexpr (kIsRemap<TransferFunction>)
        {
            // The push and the pop test the same condition, so the flag stack is balanced when the
            // walk ends, also for an empty list.
            if (meta != 0)
                transfer.PushMetaFlag(meta);
            for (Item& record : records)
                element(record, nullptr);
            if (meta != 0)
                transfer.PopMetaFlag();
        }
        else if constexpr (kIsWrite<TransferFunction>)
        {
            transfer.WriteArraySize(static_cast<int32_t>(records.size()));
            for (Item& record : records)
                element(record, nullptr);
        }
        else
        {
            int32_t count = 0;
            transfer.ReadArraySize(count);
            // A rejected count empties the list instead of leaving records from before the read.
            // The check must come before the resize, otherwise a corrupt count could request a
            // huge allocation before a single record is read.
            if (!transfer.ValidateArraySize(count, minimumSize))
            {
                ResizeExactly(records, 0);
                return;
            }
            ResizeExactly(records, static_cast<size_t>(count));
            for (Item& record : records)
                element(record, nullptr);
        }
    }

    // Key arrays are plain data laid out as in the stream: read in one block, or copied from
    // the active resource image when the reader has one.
    template<class T>
    void ReadPlainArray(BinaryReadTransfer& transfer, dynamic_array<T>& data)
    {
        // Both paths below fill the elements by copying raw bytes, which is valid only for
        // trivially copyable types.
        static_assert(std::is_trivially_copyable<T>::value, "plain data only");
        CachedReader& reader = transfer.GetCachedReader();
        if (reader.GetActiveResourceImage() != nullptr)
        {
            // With a resource image the stream holds a count and an offset in place of the
            // elements, and the bytes come from the image at that offset.
            int32_t count = 0;
            int32_t offset = 0;
            reader.Read(count);
            reader.Read(offset);
            // A negative count or offset becomes SIZE_MAX, so it asks for a range that no image
            // can hold instead of wrapping to a plausible one. With 10 keys of 16 bytes the
            // request is 160 bytes. A null source leaves the array empty.
            const size_t byteSize = count >= 0 ? static_cast<size_t>(count) * sizeof(T) : SIZE_MAX;
            const uint8_t* source = reader.FetchResourceImageData(offset >= 0 ? static_cast<size_t>(offset) : SIZE_MAX, byteSize);
            // The image is cleared before the early return, so it serves this one array whether or
            // not the fetch succeeded, and the fields after it are read from the stream again.
            reader.ClearActiveResourceImage();
            data.clear();
            if (source == nullptr || count == 0)
                return;
            data.resize_uninitialized(static_cast<uint32_t>(count));
            memcpy(data.data(), source, byteSize);
            return;
        }
        int32_t count = 0;
        transfer.ReadArraySize(count);
        data.clear();
        // The array is cleared first, so a rejected or zero count yields an empty array and not
        // the previous keys. The uninitialized resize below is fine because the block read covers
        // every byte.
        if (!transfer.ValidateArraySize(count, sizeof(T)) || count == 0)
            return;
        data.resize_uninitialized(static_cast<uint32_t>(count));
        transfer.ReadDirect(data.data(), static_cast<size_t>(count) * sizeof(T));
    }

    // Float values carry no extra flag; the values and slopes of the other key types are marked
    // with kVectorMeta.
    template<class T>
    constexpr int ValueMeta() { return std::is_same<T, float>::value ? 0 : kVectorMeta; }

    template<class TransferFunction, class T>
    void Key(TransferFunction& transfer, KeyframeTpl<T>& key, const char* name)
    {
        // This walk serves the type tree and the write, while a read takes whole keys as raw
        // bytes. The field order here must therefore stay the same as the member order of
        // KeyframeTpl, or written clips would read back with swapped fields.
        Node(transfer, name, "Keyframe", [&] {
            transfer.Transfer(key.time, "time");
            transfer.Transfer(key.value, "value", ValueMeta<T>());
            transfer.Transfer(key.inSlope, "inSlope", ValueMeta<T>());
            transfer.Transfer(key.outSlope, "outSlope", ValueMeta<T>());
        });
    }

    template<class TransferFunction, class T>
    void Curve(TransferFunction& transfer, AnimationCurveTpl<T>& curve, const char* name)
    {
        // A float key is 4 + 3 * 4 = 16 bytes: the time, the value and two slopes. Padding or an
        // added member would shift every key in the block read, and this stops the build instead.
        // It checks the size only, not the order of the members.
        static_assert(sizeof(KeyframeTpl<T>) == 4 + 3 * sizeof(T), "keys are stored as laid out in memory");
        // Keys and infinity modes hold no object references, so a remap has nothing to visit in a
        // curve.
        if constexpr (kIsRemap<TransferFunction>)
            return;
        Node(transfer, name, "AnimationCurve", [&] {
            transfer.SetVersion(2);
            if constexpr (kIsRead<TransferFunction>)
                ReadPlainArray(transfer, curve.GetKeys());
            else if constexpr (kIsTypeTree<TransferFunction>)
                ArrayTree<KeyframeTpl<T>>(transfer, "m_Curve", "vector", kHiddenMeta,
                                          [&](KeyframeTpl<T>& key, const char* keyName) { Key(transfer, key, keyName); });
            else
                RecordArray(transfer, curve.GetKeys(), "m_Curve", kHiddenMeta, sizeof(KeyframeTpl<T>),
                            [&](KeyframeTpl<T>& key, const char* keyName) { Key(transfer, key, keyName); });
            // The modes pass through locals because the curve exposes them by getter and setter. A
            // write sends the current values; a read overwrites the locals and stores them back
            // below.
            int preInfinity = curve.GetPreInfinityInternal();
            int postInfinity = curve.GetPostInfinityInternal();
            transfer.Transfer(preInfinity, "m_PreInfinity", kHiddenMeta);
            transfer.Transfer(postInfinity, "m_PostInfinity", kHiddenMeta);
            if constexpr (kIsRead<TransferFunction>)
            {
                curve.SetPreInfinityInternal(preInfinity);
                curve.SetPostInfinityInternal(postInfinity);
                // The keys were replaced directly through GetKeys(), so whatever the curve had
                // cached from the old keys no longer applies.
                curve.InvalidateCache();
            }
        });
    }

    // Smallest stream sizes of the records, which bound a stored count by the bytes left.
    const size_t kTransformCurveMinimumSize = 16;
    // The minimum is a record with no keys and empty strings: 4 for the key count, 8 for the two
    // infinity modes, 4 + 4 for the string lengths, 4 for classID and 8 for the script reference,
    // 32 in all. A minimum that is too large would reject valid clips, so these values must follow
    // any change to the Record walks.
    const size_t kFloatCurveMinimumSize = 32;
    const size_t kPPtrCurveMinimumSize = 24;
    const size_t kPPtrKeyframeSize = 12;
    const size_t kCompressedCurveMinimumSize = 52;
    const size_t kEventMinimumSize = 32;
    const size_t kGenericBindingSize = 20;
    const size_t kReferenceSize = 8;

    template<class TransferFunction>
    void Record(TransferFunction& transfer, QuaternionCurve& record, const char* name)
    {
        // The binding hash is not part of the stored form; only the curve and its path are.
        Node(transfer, name, "QuaternionCurve", [&] {
            Curve(transfer, record.curve, "curve");
            transfer.Transfer(record.path, "path");
        });
    }

    template<class TransferFunction>
    void Record(TransferFunction& transfer, Vector3Curve& record, const char* name)
    {
        Node(transfer, name, "Vector3Curve", [&] {
            Curve(transfer, record.curve, "curve");
            transfer.Transfer(record.path, "path");
        });
    }

    template<class TransferFunction>
    void Record(TransferFunction& transfer, FloatCurve& record, const char* name)
    {
        Node(transfer, name, "FloatCurve", [&] {
            Curve(transfer, record.curve, "curve");
            transfer.Transfer(record.attribute, "attribute");
            transfer.Transfer(record.path, "path");
            transfer.Transfer(record.classID, "classID");
            Reference(transfer, record.script, "script", "PPtr<MonoScript>");
        });
    }

    template<class TransferFunction>
    void Record(TransferFunction& transfer, PPtrCurve& record, const char* name)
    {
        Node(transfer, name, "PPtrCurve", [&] {
            // Object keys cannot use the block read of the float curves. In memory a key is 8
            // bytes, a time and an instance ID, but the stored reference takes 8 bytes by itself,
            // which makes 12 per key. The remap also has to reach each value, so the keys are
            // walked one by one.
            RecordArray(transfer, record.curve, "curve", 0, kPPtrKeyframeSize, [&](PPtrKeyframe& key, const char* keyName) {
                Node(transfer, keyName, "PPtrKeyframe", [&] {
                    transfer.Transfer(key.time, "time");
                    Reference(transfer, key.value, "value", "PPtr<Object>");
                });
            });
            transfer.Transfer(record.attribute, "attribute");
            transfer.Transfer(record.path, "path");
            transfer.Transfer(record.classID, "classID");
            Reference(transfer, record.script, "script", "PPtr<MonoScript>");
        });
    }

    template<class TransferFunction>
    void Record(TransferFunction& transfer, CompressedAnimationCurve& record, const char* name)
    {
        // Only the type tree needs the record's name and a node of its own; the other transfers
        // walk the fields directly.
        if constexpr (kIsTypeTree<TransferFunction>)
            transfer.Transfer(record, name);
        else
            record.Transfer(transfer);
    }

    template<class TransferFunction>
    void Record(TransferFunction& transfer, AnimationEvent& event, const char* name)
    {
        Node(transfer, name, "AnimationEvent", [&] {
            transfer.Transfer(event.time, "time");
            transfer.Transfer(event.functionName, "functionName");
            transfer.Transfer(event.data, "data");
            // The object parameter goes through Reference so that a remap can update it, unlike
            // the plain int parameter below.
            Reference(transfer, event.objectReferenceParameter, "objectReferenceParameter", "PPtr<Object>");
            transfer.Transfer(event.floatParameter, "floatParameter");
            transfer.Transfer(event.intParameter, "intParameter");
            transfer.Transfer(event.messageOptions, "messageOptions");
        });
    }

    template<class TransferFunction, class List>
    void RecordList(TransferFunction& transfer, List& records, const char* name, int meta, size_t minimumSize)
    {
        using RecordType = typename List::value_type;
        // The element type of the list selects the Record overload, so a new record type needs
        // only its own Record and a minimum size.
        RecordArray(transfer, records, name, meta, minimumSize, [&](RecordType& record, const char* recordName) { Record(transfer, record, recordName); });
    }

    // ---------------------------------------------------------------------------------------
    // The muscle clip. Only a read allocates (from the clip's chained allocator); a write
    // describes missing parts by zero-filled stand-ins, so writing never changes the clip.


    template<class TransferFunction>
    void ClipData(TransferFunction& transfer, ClipConstant& clip)
    {
        auto floatElement = [&](float& v, const char* n) { transfer.Transfer(v, n); };
        Node(transfer, "m_StreamedClip", "StreamedClip", [&] {
            StreamedClip& streamed = clip.m_StreamedClip;
            // The element count is kept in dataSize, beside the pointer, so the two are
            // transferred together.
            BlobVector(transfer, streamed.dataSize, streamed.data, "data", 4, [&](uint32_t& v, const char* n) { transfer.Transfer(v, n); });
            transfer.Transfer(streamed.curveCount, "curveCount");
        });
        Node(transfer, "m_DenseClip", "DenseClip", [&] {
            DenseClip& dense = clip.m_DenseClip;
            transfer.Transfer(dense.m_FrameCount, "m_FrameCount");
            transfer.Transfer(dense.m_CurveCount, "m_CurveCount");
            transfer.Transfer(dense.m_SampleRate, "m_SampleRate");
            transfer.Transfer(dense.m_BeginTime, "m_BeginTime");
            // The sample count is stored separately from the frame and curve counts, and nothing
            // in this walk compares them. The validation after the read has to establish that they
            // agree before the clip is sampled.
            BlobVector(transfer, dense.m_SampleArraySize, dense.m_SampleArray, "m_SampleArray", 4, floatElement);
        });
        Node(transfer, "m_ConstantClip", "ConstantClip", [&] {
            // The curve count is also the length of the data, one float per constant curve.
            BlobVector(transfer, clip.m_ConstantClip.curveCount, clip.m_ConstantClip.data, "data", 4, floatElement);
        });
        OffsetPtrField(transfer, clip.m_Binding, "m_Binding");
    }

    template<class TransferFunction>
    void Muscle(TransferFunction& transfer, ClipMuscleConstant& muscle)
    {
        // Transfer and ReadClipMuscleConstant share this walk. The order of the calls is the
        // stored layout, so moving or inserting a field changes the format for both. On a read, a
        // ConstantTransferScope must be active around it, since the nested arrays and the clip
        // take their memory from that scope's allocator.
        Node(transfer, "m_MuscleClip", "ClipMuscleConstant", [&] {
            transfer.SetVersion(2);
            transfer.Transfer(muscle.m_DeltaPose, "m_DeltaPose");
            transfer.Transfer(muscle.m_StartX, "m_StartX");
            transfer.Transfer(muscle.m_LeftFootStartX, "m_LeftFootStartX");
            transfer.Transfer(muscle.m_RightFootStartX, "m_RightFootStartX");
            transfer.Transfer(muscle.m_MotionStartX, "m_MotionStartX");
            transfer.Transfer(muscle.m_MotionStopX, "m_MotionStopX");
            transfer.Transfer(muscle.m_AverageSpeed, "m_AverageSpeed");
            OffsetPtrField(transfer, muscle.m_Clip, "m_Clip", "Clip", [&](ClipConstant& clip) { ClipData(transfer, clip); });
            transfer.Transfer(muscle.m_StartTime, "m_StartTime");
            transfer.Transfer(muscle.m_StopTime, "m_StopTime");
            transfer.Transfer(muscle.m_OrientationOffsetY, "m_OrientationOffsetY");
            transfer.Transfer(muscle.m_Level, "m_Level");
            transfer.Transfer(muscle.m_CycleOffset, "m_CycleOffset");
            transfer.Transfer(muscle.m_AverageAngularSpeed, "m_AverageAngularSpeed");
            StaticVector(transfer, muscle.m_IndexArray, "m_IndexArray", 4, [&](int32_t& v, const char* n) { transfer.Transfer(v, n); });
            // Each delta is a start and a stop value, 8 bytes together, which bounds the stored
            // count by the bytes left.
            BlobVector(transfer, muscle.m_ValueArrayDeltaCount, muscle.m_ValueArrayDelta, "m_ValueArrayDelta", 8,
                       [&](ValueDelta& delta, const char* n) {
                           Node(transfer, n, "ValueDelta", [&] {
                               transfer.Transfer(delta.m_Start, "m_Start");
                               transfer.Transfer(delta.m_Stop, "m_Stop");
                           });
                       });
            transfer.Transfer(muscle.m_Mirror, "m_Mirror");
            transfer.Transfer(muscle.m_LoopTime, "m_LoopTime");
            transfer.Transfer(muscle.m_LoopBlend, "m_LoopBlend");
            transfer.Transfer(muscle.m_LoopBlendOrientation, "m_LoopBlendOrientation");
            transfer.Transfer(muscle.m_LoopBlendPositionY, "m_LoopBlendPositionY");
            transfer.Transfer(muscle.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
            transfer.Transfer(muscle.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
            transfer.Transfer(muscle.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
            transfer.Transfer(muscle.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
            transfer.Transfer(muscle.m_HeightFromFeet, "m_HeightFromFeet");
            // Pads after the run of flags so that whatever follows the muscle clip starts at an
            // aligned position.
            transfer.Align();
        });
    }

    const char* const kNegativeTimeMessage =
        "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative time keys are "
        "not supported in compressed animation clips!";
}

void AnimationClip::CompressRotationCurves(CompressedCurves& compressed)
{
    // Entry i belongs to rotation curve i, so the output is sized to match and previous entries
    // are overwritten.
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); i++)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        // Looking at key 0 is enough when the keys are in time order. The tolerance ignores
        // rounding: a first key at -0.000001 stays silent, one at -0.01 is reported. The message
        // names the clip and not the curve, so one per call suffices; the curve is compressed
        // either way.
        if (!warned && record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < -1e-5f)
        {
            LogMessage(Format(AnimationClipStoredForm::kNegativeTimeMessage, GetName()).c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0);
            warned = true;
        }
        CompressedAnimationCurve::CompressQuatCurve(compressed[i], record);
    }
}

void AnimationClip::DecompressRotationCurves(const CompressedCurves& compressed)
{
    // The curves are built in a local list and swapped in at the end, so m_RotationCurves is
    // replaced in one step by the entries that decompressed.
    QuaternionCurves curves;
    curves.reserve(compressed.size());
    for (const CompressedAnimationCurve& entry : compressed)
    {
        // The record is added first because decompression writes straight into it; a failed entry
        // is popped again, which also discards anything partly written.
        curves.emplace_back();
        if (!CompressedAnimationCurve::DecompressQuatCurve(entry, curves.back()))
        {
            ErrorStringObject(Format("The compressed rotation curve '%s' of the animation clip '%s' is corrupt; the curve is dropped.",
                                     entry.m_Path.c_str(), GetName()),
                              GetInstanceID());
            curves.pop_back();
        }
    }
    // Dropped entries leave spare capacity: 10 entries with one corrupt give a size of 9 and a
    // capacity of 10. Rebuilding from the range releases the excess.
    if (curves.size() != curves.capacity())
        QuaternionCurves(curves.begin(), curves.end()).swap(curves);
    m_RotationCurves.swap(curves);
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    using namespace AnimationClipStoredForm;
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kNotEditableMeta);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kNotEditableMeta);
    // The two bools take one byte each, so the stream is padded before the count of the first
    // curve list.
    transfer.Align();

    // Exactly one of the two rotation lists carries the curves; the other is stored empty and
    // dropped when read.
    const bool compressed = m_Compressed && !kIsTypeTree<TransferFunction> && !kIsRemap<TransferFunction>;
    // The choice relies on m_Compressed having been transferred above, so a read follows the
    // stored flag and not the clip's earlier state. The type tree and the remap use the real
    // rotation list whatever the flag says.
    QuaternionCurves plainStandIn;
    CompressedCurves compressedCurves;
    // Compression must come before the lists are written, because the plain list goes out first
    // and the compressed one right after it.
    if (compressed && kIsWrite<TransferFunction>)
        CompressRotationCurves(compressedCurves);
    RecordList(transfer, compressed ? plainStandIn : m_RotationCurves, "m_RotationCurves", kHiddenMeta, kTransformCurveMinimumSize);
    RecordList(transfer, compressedCurves, "m_CompressedRotationCurves", kHiddenMeta, kCompressedCurveMinimumSize);
    // Runs only once the compressed list has been read completely; the result replaces all
    // rotation curves of the clip.
    if (compressed && kIsRead<TransferFunction>)
        DecompressRotationCurves(compressedCurves);

    RecordList(transfer, m_PositionCurves, "m_PositionCurves", kHiddenMeta, kTransformCurveMinimumSize);
    RecordList(transfer, m_ScaleCurves, "m_ScaleCurves", kHiddenMeta, kTransformCurveMinimumSize);
    RecordList(transfer, m_FloatCurves, "m_FloatCurves", kHiddenMeta, kFloatCurveMinimumSize);
    RecordList(transfer, m_PPtrCurves, "m_PPtrCurves", kHiddenMeta, kPPtrCurveMinimumSize);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    Node(transfer, "m_Bounds", "AABB", [&] {
        transfer.Transfer(m_Bounds.m_Center, "m_Center", kVectorMeta);
        transfer.Transfer(m_Bounds.m_Extent, "m_Extent", kVectorMeta);
    });

    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (kIsRead<TransferFunction>)
    {
        bool failed = false;
        // A muscle clip that is already there is read into again; otherwise one is allocated here.
        if (m_MuscleClip == nullptr)
        {
            // The stored size only sizes the first block: a size beyond the object's bytes
            // cannot be the muscle clip's.
            const size_t left = transfer.GetCachedReader().GetBytesLeft();
            // With a stored size of 1000000 and 4096 bytes left, only 4096 are reserved. A size of
            // zero skips the reservation, and the allocation below still supplies the constant.
            const size_t reserved = std::min<size_t>(m_MuscleClipSize, left);
            failed = reserved != 0 && m_ClipAllocator.Reserve(reserved) == nullptr;
            void* memory = failed ? nullptr : m_ClipAllocator.Allocate(sizeof(ClipMuscleConstant), 16);
            // The constant is constructed in memory that belongs to the clip's allocator, so it
            // must not be deleted by itself. Constructing it first gives the walk defined fields
            // to read into.
            if (memory != nullptr)
                m_MuscleClip = new (memory) ClipMuscleConstant();
            failed = memory == nullptr;
        }
        if (failed)
            FailRead(transfer);
        else
        {
            // The scope must stay alive for the whole walk, because it directs the nested
            // allocations to this clip's allocator.
            vavizav::ConstantTransferScope scope(m_ClipAllocator);
            Muscle(transfer, *m_MuscleClip);
        }
    }
    else if constexpr (!kIsRemap<TransferFunction>)
    {
        // The type tree gets the default constant even when the clip has a muscle clip, so the
        // described layout does not depend on the clip's content. The remap has no branch here and
        // does not visit the muscle clip.
        ClipMuscleConstant standIn;
        Muscle(transfer, m_MuscleClip != nullptr && !kIsTypeTree<TransferFunction> ? *m_MuscleClip : standIn);
    }

    Node(transfer, "m_ClipBindingConstant", "AnimationClipBindingConstant", [&] {
        RecordArray(transfer, m_ClipBindingConstant.genericBindings, "genericBindings", 0, kGenericBindingSize,
                    [&](GenericBinding& binding, const char* name) {
                        if constexpr (kIsTypeTree<TransferFunction>)
                            transfer.Transfer(binding, name);
                        else
                            binding.Transfer(transfer);
                    });
        // In memory the mapping is a list of plain instance IDs, but each is stored as an 8-byte
        // reference and is visited by the remap.
        RecordArray(transfer, m_ClipBindingConstant.pptrCurveMapping, "pptrCurveMapping", 0, kReferenceSize,
                    [&](int& instanceID, const char* name) { Reference(transfer, instanceID, name, "PPtr<Object>"); });
    });
    RecordList(transfer, m_Events, "m_Events", kHiddenMeta, kEventMinimumSize);

    // A muscle clip that would be sampled past its data is not kept; the legacy curves stay.
    if constexpr (kIsRead<TransferFunction>)
    {
        // The check waits until the bindings have been read, because they are dropped together
        // with the muscle clip. A read that ran out of bounds is not judged here, since its fields
        // may be incomplete. The out-of-bounds test has to come before the validation call.
        if (m_MuscleClip != nullptr && !transfer.GetCachedReader().IsOutOfBounds() && !vavizav::clip::ValidateClipMuscleConstant(*m_MuscleClip))
        {
            ErrorStringObject(Format("The muscle clip of the animation clip '%s' is corrupt; it is dropped.", GetName()), GetInstanceID());
            DropMuscleClipAndBindings();
        }
    }
}
DUROZ_IMPLEMENT_SERIALIZE(AnimationClip)

namespace vavizav
{
namespace animation
{
    // Reads a muscle clip on its own, outside an AnimationClip, and returns null when memory runs
    // out, the read overruns or validation fails. The result and its nested data live in the
    // caller's allocator, so the allocator must outlive them. No message is logged here, so the
    // caller has to handle null.
    ClipMuscleConstant* ReadClipMuscleConstant(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
        if (memory == nullptr)
        {
            transfer::FailRead(transfer);
            return nullptr;
        }
        ClipMuscleConstant* muscle = new (memory) ClipMuscleConstant();
        ConstantTransferScope scope(allocator);
        AnimationClipStoredForm::Muscle(transfer, *muscle);
        // A rejected constant is not freed here; its memory stays with the allocator. The overrun
        // test comes first, so validation sees only data that was read in full.
        if (transfer.GetCachedReader().IsOutOfBounds() || !clip::ValidateClipMuscleConstant(*muscle))
            return nullptr;
        return muscle;
    }
}
}
