// Small clips and controllers for the animation set and animator binding tests.
#pragma once

#include <memory>
#include <vector>
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Tests/Support/ControllerBuilder.h"

namespace AnimationSetTestClips
{
    // Class 4 is what makes this a transform binding. Attribute 1 then stands for position, 2 for
    // rotation and 3 for scale.
    inline GenericBinding TransformBinding(uint32_t path, uint32_t attribute)
    {
        GenericBinding binding;
        binding.path = path;
        binding.attribute = attribute;
        binding.classID = 4;
        return binding;
    }

    inline GenericBinding FloatBinding(uint32_t path, uint32_t attribute, int classID = 114, int customType = 0)
    {
        GenericBinding binding;
        binding.path = path;
        binding.attribute = attribute;
        // Narrowed to the width of the fields, so class IDs must fit 16 bits and custom types 8.
        binding.classID = uint16_t(classID);
        binding.customType = uint8_t(customType);
        return binding;
    }

    // A clip with `animated` leading curves (streamed) and the rest constant with the values given.
    struct TestClip
    {
        // `animated` counts curves, not bindings: one animated position is 3. The finished object
        // has to stay where it is, because muscle points at clip and clip at constantValues; a
        // copy would still refer to the members of the original.
        TestClip(std::vector<GenericBinding> list, uint32_t animated, std::vector<float> constants)
            : bindings(std::move(list))
            , constantValues(std::move(constants))
        {
            // A curve count without data is enough to build a set, but the clip cannot be sampled.
            clip.m_StreamedClip = { 0, nullptr, animated };
            clip.m_DenseClip = {};
            // Reads the member, not the parameter, whose contents have already been moved away.
            clip.m_ConstantClip = { (uint32_t)constantValues.size(), constantValues.data() };
            clip.m_Binding = nullptr;
            muscle.m_Clip = &clip;
        }

        // Hands out pointers into this object, so it has to outlive the set made from them.
        AnimationSetClipSource Source() const { return { &muscle, bindings.data(), bindings.size() }; }

        std::vector<GenericBinding> bindings;
        std::vector<float> constantValues;
        vavizav::animation::ClipConstant clip;
        ClipMuscleConstant muscle;
    };

    struct SetDeleter
    {
        // A set made by CreateAnimationSetBindings goes back through its matching function; a null
        // SetPtr does not get here.
        void operator()(AnimationSetBindings* set) const { DestroyAnimationSetBindings(set); }
    };
    using SetPtr = std::unique_ptr<AnimationSetBindings, SetDeleter>;

    // A controller whose layer 0 runs one state machine with one state per clip, so motion slot j
    // plays clip j; further layers run no state machine. Its float parameters have the IDs given.
    struct TestController
    {
        explicit TestController(size_t clipCount, const std::vector<uint32_t>& floatParameters = {}, size_t layerCount = 1)
        {
            namespace sm = vavizav::statemachine;
            std::vector<sm::StateConstant*> states;
            for (size_t j = 0; j < clipCount; j++)
                states.push_back(ControllerBuilder::ClipState(uint32_t(j), uint32_t(100 + j), {}, allocator));
            std::vector<sm::StateMachineConstant*> machines;
            // Without clips no machine is made, and the layer below then gets kNoIndex instead of
            // machine 0.
            if (!states.empty())
                machines.push_back(sm::CreateStateMachineConstant(states.data(), uint32_t(states.size()), 0, nullptr, 0, 1, allocator));
            for (size_t l = 0; l < layerCount; l++)
                layers.push_back(vavizav::animation::CreateLayerConstant(l == 0 && !machines.empty() ? 0u : uint32_t(sm::kNoIndex), 0, allocator));
            std::vector<std::pair<uint32_t, uint32_t>> entries;
            for (uint32_t id : floatParameters)
                entries.push_back({ id, vavizav::kFloatType });
            const ControllerBuilder::Parameters parameters = ControllerBuilder::MakeParameters(entries, allocator);
            constant = vavizav::animation::CreateControllerConstant(layers.data(), uint32_t(layers.size()), machines.data(), uint32_t(machines.size()),
                                                                    parameters.constant, parameters.defaults, allocator);
        }

        // The layer's skeleton mask: {path hash, weight} per entry.
        void Mask(size_t layer, const std::vector<vavizav::skeleton::SkeletonMaskElement>& elements)
        {
            // The layer records stay reachable through `layers`, so a mask can be attached after
            // the controller was created, as long as that happens before the set is built.
            auto* mask = vavizav::transfer::AllocateRecords<vavizav::skeleton::SkeletonMask>(allocator, 1);
            mask->m_Data = ControllerBuilder::Array(elements, allocator);
            mask->m_Count = uint32_t(elements.size());
            layers[layer]->m_SkeletonMask = mask;
        }

        // Declared first and so destroyed last; the records that layers and constant point at come
        // from it.
        vavizav::memory::ChainedAllocator allocator;
        std::vector<vavizav::animation::LayerConstant*> layers;
        vavizav::animation::ControllerConstant* constant = nullptr;
    };

    inline SetPtr Build(const std::vector<const TestClip*>& clips, const TestController& controller)
    {
        // Keeps the order of the list, since the states refer to clips by their position in it.
        std::vector<AnimationSetClipSource> sources;
        for (const TestClip* clip : clips)
            sources.push_back(clip->Source());
        return SetPtr(CreateAnimationSetBindings(controller.constant, sources));
    }

    // The temporary controller lives until the inner call has returned, which covers the creation
    // of the set.
    inline SetPtr Build(const std::vector<const TestClip*>& clips) { return Build(clips, TestController(clips.size())); }

    // One of a clip set entry's index tables as a list.
    inline std::vector<uint16_t> Table(const uint16_t* table, uint32_t count)
    {
        // A missing table becomes an empty list, so tests that care about null compare the pointer
        // itself.
        return table != nullptr ? std::vector<uint16_t>(table, table + count) : std::vector<uint16_t>();
    }
}
