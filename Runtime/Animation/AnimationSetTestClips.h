// Small clips and controllers for the animation set and animator binding tests.
#pragma once

#include <memory>
#include <vector>
#include "Runtime/Animation/AnimationSetBindings.h"

namespace AnimationSetTestClips
{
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
        binding.classID = uint16_t(classID);
        binding.customType = uint8_t(customType);
        return binding;
    }

    // A clip with `animated` leading curves (streamed) and the rest constant with the values given.
    struct TestClip
    {
        TestClip(std::vector<GenericBinding> list, uint32_t animated, std::vector<float> constants)
            : bindings(std::move(list))
            , constantValues(std::move(constants))
        {
            clip.m_StreamedClip = { 0, nullptr, animated };
            clip.m_DenseClip = {};
            clip.m_ConstantClip = { (uint32_t)constantValues.size(), constantValues.data() };
            clip.m_Binding = nullptr;
            muscle.m_Clip = &clip;
        }

        AnimationSetClipSource Source() const { return { &muscle, bindings.data(), bindings.size() }; }

        std::vector<GenericBinding> bindings;
        std::vector<float> constantValues;
        vavizav::animation::ClipConstant clip;
        ClipMuscleConstant muscle;
    };

    struct SetDeleter
    {
        void operator()(AnimationSetBindings* set) const { DestroyAnimationSetBindings(set); }
    };
    using SetPtr = std::unique_ptr<AnimationSetBindings, SetDeleter>;

    inline SetPtr Build(const std::vector<const TestClip*>& clips, const AnimatorControllerRecord& controller = AnimatorControllerRecord())
    {
        std::vector<AnimationSetClipSource> sources;
        for (const TestClip* clip : clips)
            sources.push_back(clip->Source());
        return SetPtr(CreateAnimationSetBindings(&controller, sources));
    }
}

