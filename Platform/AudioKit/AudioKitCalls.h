// What the kit's calls share: the casts from the public classes to their records, the
// system's lock, argument checks, out- and in-parameters, the field accessors, and the records
// that both the system and their own objects make or delete. Private to Platform/AudioKit.
#pragma once

#include <cmath>
#include <cstring>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
    // Unnamed, as they were: calls outside the kit that pass its types (the test control's own
    // Impl) do not find them by their arguments.
    namespace
    {
        inline SystemImpl* Impl(System* system) { return static_cast<SystemImpl*>(system); }
        inline SoundImpl* Impl(Sound* sound) { return static_cast<SoundImpl*>(sound); }
        inline ChannelGroupImpl* Impl(ChannelGroup* group) { return static_cast<ChannelGroupImpl*>(group); }
        inline DSPImpl* Impl(DSP* dsp) { return static_cast<DSPImpl*>(dsp); }
        inline Reverb3DImpl* Impl(Reverb3D* reverb) { return static_cast<Reverb3DImpl*>(reverb); }

        template<class T>
        void EraseFrom(KitVector<T*>& list, T* item)
        {
            for (size_t i = 0; i < list.size(); i++)
            {
                if (list[i] == item)
                {
                    list.erase(list.begin() + (long)i);
                    return;
                }
            }
        }

        inline bool Finite(float value) { return std::isfinite(value); }

        inline void CopyName(char* destination, int length, const char* name)
        {
            if (destination == nullptr || length <= 0)
                return;
            const size_t size = strnlen(name, (size_t)length - 1);
            memcpy(destination, name, size);
            destination[size] = '\0';
        }

        // The lock a system's objects share.
        inline Mutex& LockOf(SystemImpl* system) { return system->lock; }
        template<class Object>
        Mutex& LockOf(Object* object) { return object->system->lock; }

        // A value given to an out-parameter; a null one is refused.
        template<class Value, class Out>
        Result Answer(const Value& value, Out* out)
        {
            if (out == nullptr)
                return kErrInvalidParam;
            *out = value;
            return kOk;
        }

        // For the out-parameters a caller may leave out, and the in-parameters it may.
        template<class Value, class Out>
        void AnswerIfAsked(const Value& value, Out* out)
        {
            if (out != nullptr)
                *out = value;
        }
        template<class Field, class In>
        void TakeIfGiven(Field& field, const In* in)
        {
            if (in != nullptr)
                field = *in;
        }

        // A float parameter kept if it is finite and within its range, refused otherwise.
        inline Result StoreInRange(float& field, float value, float low, float high)
        {
            if (!Finite(value) || value < low || value > high)
                return kErrInvalidParam;
            field = value;
            return kOk;
        }
        // One brought into its range; not finite, refused as such.
        inline Result StoreClamped(float& field, float value, float low, float high)
        {
            if (!Finite(value))
                return kErrInvalidFloat;
            field = value < low ? low : value > high ? high : value;
            return kOk;
        }

        // Calls that need their arguments and an initialised system.
        inline Result Ready(SystemImpl* s, bool argumentsGiven)
        {
            if (!argumentsGiven)
                return kErrInvalidParam;
            return s->initialised ? kOk : kErrUninitialized;
        }

        // An object's field set, or given to an out-parameter, under the system's lock.
        template<class Object, class Field, class Value>
        Result StoreField(Object* object, Field Object::*field, const Value& value)
        {
            Mutex::AutoLock guard(LockOf(object));
            object->*field = value;
            return kOk;
        }
        template<class Object, class Field, class Out>
        Result AnswerField(Object* object, Field Object::*field, Out* out)
        {
            Mutex::AutoLock guard(LockOf(object));
            return Answer(object->*field, out);
        }

        inline ChannelGroupImpl* NewGroup(SystemImpl& system, const char* name)
        {
            ChannelGroupImpl* group = KitNew<ChannelGroupImpl>();
            group->system = &system;
            CopyName(group->name, (int)sizeof(group->name), name != nullptr ? name : "");
            group->buffer = static_cast<float*>(KitAlloc(sizeof(float) * system.dspLength * (size_t)system.mixChannels, kMemoryTypeMixBuffer));
            return group;
        }

        inline void DeleteGroup(ChannelGroupImpl* group)
        {
            KitFree(group->buffer, kMemoryTypeMixBuffer);
            group->history.Free();
            KitDelete(group);
        }

        inline void DeleteDSP(DSPImpl* dsp)
        {
            FreeEffect(*dsp);
            KitDelete(dsp);
        }

        inline void DeleteSound(SoundImpl* sound)
        {
            KitFree(sound->data, kMemoryTypeSampleData);
            KitFree(sound->encoded, kMemoryTypeSampleData);
            KitDelete(sound->decoder);
            KitDelete(sound);
        }

        inline void DisconnectDSP(DSPImpl* dsp)
        {
            if (dsp->group != nullptr)
            {
                EraseFrom(dsp->group->dsps, dsp);
                dsp->group = nullptr;
            }
        }
    }

// Accessors that only set a field of a kit object, or give it to an out-parameter (a null one
// refused), under the system's lock.
#define DUROZ_KIT_SETTER(Class, Method, Type, field) \
    Result Class::Method(Type value) { return StoreField(Impl(this), &Class##Impl::field, value); }
#define DUROZ_KIT_GETTER(Class, Method, Type, field) \
    Result Class::Method(Type* value) { return AnswerField(Impl(this), &Class##Impl::field, value); }
}
