// The kit's channel groups: the master group and new groups (made by the system), and the
// group's calls (release, children, name, volume, mute, pause, DSP units, channels, wave data
// and spectrum).
#include <limits>
#include "Platform/AudioKit/AudioKitCalls.h"

namespace AudioKit
{
    namespace
    {
        // The size of an object's list, or one of its items, to an out-parameter under the lock.
        template<class Object, class List>
        Result AnswerListSize(Object* object, List Object::*list, int* count)
        {
            Mutex::AutoLock guard(LockOf(object));
            return Answer((int)(object->*list).size(), count);
        }
        template<class Object, class List, class Out>
        Result AnswerListItem(Object* object, List Object::*list, int index, Out* item)
        {
            Mutex::AutoLock guard(LockOf(object));
            const List& items = object->*list;
            // The index is checked before the out-parameter. With two items, 0 and 1 pass while -1
            // and 2 are refused; an empty list refuses any index.
            if (index < 0 || index >= (int)items.size())
                return kErrInvalidParam;
            return Answer(items[(size_t)index], item);
        }

        // Walks up from the group itself to the root, so a group counts as its own ancestor.
        bool IsAncestor(const ChannelGroupImpl* candidate, const ChannelGroupImpl* group)
        {
            for (const ChannelGroupImpl* g = group; g != nullptr; g = g->parent)
            {
                if (g == candidate)
                    return true;
            }
            return false;
        }

        // Leaves the group outside the tree, so a caller holding the lock must then give it a new
        // parent or delete it.
        void Unparent(ChannelGroupImpl* group)
        {
            if (group->parent != nullptr)
                EraseFrom(group->parent->children, group);
            group->parent = nullptr;
        }
    }

    // --- Making groups -------------------------------------------------------------------------

    Result System::GetMasterChannelGroup(ChannelGroup** group)
    {
        if (const int failure = InjectedFailure("GetMasterChannelGroup"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // A null out-parameter is reported ahead of an uninitialised system.
        if (const Result refused = Ready(s, group != nullptr))
            return refused;
        *group = s->master;
        return kOk;
    }

    Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
    {
        if (const int failure = InjectedFailure("CreateChannelGroup"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = Ready(s, group != nullptr))
            return refused;
        // Must follow the Ready check: NewGroup sizes the mix buffer from the system's block
        // length and channel count, so 1024 frames of 2 channels take 2048 floats. A null name is
        // stored as an empty one.
        ChannelGroupImpl* created = NewGroup(*s, name);
        created->parent = s->master;
        // A group is held twice, in its parent's children and in the system's flat list; Release
        // has to take it out of both.
        s->master->children.push_back(created);
        s->groups.push_back(created);
        *group = created;
        return kOk;
    }

    // --- Channel groups ------------------------------------------------------------------------

    Result ChannelGroup::Release()
    {
        ChannelGroupImpl* group = Impl(this);
        SystemImpl* s = group->system;
        Mutex::AutoLock guard(s->lock);
        // The master takes over the children and channels of released groups, so it can't be
        // released itself.
        if (group == s->master)
            return kErrInvalidParam;
        // Iterates over a copy, because Unparent erases from group->children and would upset a
        // loop over the list itself. The children survive, moved directly under the master.
        for (ChannelGroupImpl* child : KitVector<ChannelGroupImpl*>(group->children))
        {
            Unparent(child);
            child->parent = s->master;
            s->master->children.push_back(child);
        }
        // Channels in the group stay in use and are handed to the master; otherwise their slots
        // would point at freed memory.
        for (int i = 0; i < s->slotCount; i++)
        {
            if (s->slots[i].inUse && s->slots[i].group == group)
                s->slots[i].group = s->master;
        }
        // Again a copy, since DisconnectDSP erases from the list. The units are detached, not
        // deleted, so they can be added to another group.
        for (DSPImpl* dsp : KitVector<DSPImpl*>(group->dsps))
            DisconnectDSP(dsp);
        // Both lists must drop the group before DeleteGroup frees its buffer, history and record.
        // The guard stays valid because the lock belongs to the system.
        Unparent(group);
        EraseFrom(s->groups, group);
        DeleteGroup(group);
        return kOk;
    }

    Result ChannelGroup::AddGroup(ChannelGroup* child)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        if (child == nullptr)
            return kErrInvalidParam;
        ChannelGroupImpl* added = Impl(child);
        // Refuses a move that would close a loop in the tree. With A above B above C, adding A to
        // C walks C, B, A and finds A; adding a group to itself is caught at the first step.
        if (added->system != group->system || added == group->system->master || IsAncestor(added, group))
            return kErrInvalidParam;
        // Detaching first keeps the child in one list: adding it again to its present parent moves
        // it to the end instead of listing it twice.
        Unparent(added);
        added->parent = group;
        group->children.push_back(added);
        return kOk;
    }

    DUROZ_KIT_GETTER(ChannelGroup, GetParentGroup, ChannelGroup*, parent)

    Result ChannelGroup::GetNumGroups(int* count)
    {
        return AnswerListSize(Impl(this), &ChannelGroupImpl::children, count);
    }

    Result ChannelGroup::GetGroup(int index, ChannelGroup** child)
    {
        return AnswerListItem(Impl(this), &ChannelGroupImpl::children, index, child);
    }

    Result ChannelGroup::GetName(char* name, int length)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        // A short buffer gets a cut, terminated name: length 4 turns "Music" into "Mus". A null
        // buffer or a length of 0 or less writes nothing and still succeeds.
        CopyName(name, length, group->name);
        return kOk;
    }

    Result ChannelGroup::SetVolume(float volume)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        // Negative volumes become 0 and there is no upper limit, so -0.5 is stored as 0 and 3.0
        // stays 3.0. NaN and infinities are refused with kErrInvalidFloat, leaving the old volume.
        return StoreClamped(group->volume, volume, 0.0f, std::numeric_limits<float>::infinity());
    }

    DUROZ_KIT_GETTER(ChannelGroup, GetVolume, float, volume)
    DUROZ_KIT_SETTER(ChannelGroup, SetMute, bool, mute)
    DUROZ_KIT_SETTER(ChannelGroup, SetPaused, bool, paused)

    Result ChannelGroup::AddDSP(DSP* dsp)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        if (dsp == nullptr)
            return kErrInvalidParam;
        DSPImpl* unit = Impl(dsp);
        if (unit->system != group->system)
            return kErrInvalidHandle;
        // A unit has one place at a time, in a group or playing on a channel. Adding it again to
        // the same group is refused too.
        if (unit->group != nullptr || unit->playingSlot >= 0)
            return kErrDSPConnection;
        // The back pointer and the list change together, as DisconnectDSP uses the pointer to find
        // the list to erase from.
        unit->group = group;
        group->dsps.push_back(unit);
        return kOk;
    }

    Result ChannelGroup::GetNumDSPs(int* count)
    {
        return AnswerListSize(Impl(this), &ChannelGroupImpl::dsps, count);
    }

    Result ChannelGroup::GetDSP(int index, DSP** dsp)
    {
        return AnswerListItem(Impl(this), &ChannelGroupImpl::dsps, index, dsp);
    }

    Result ChannelGroup::GetNumChannels(int* count)
    {
        ChannelGroupImpl* group = Impl(this);
        SystemImpl* s = group->system;
        Mutex::AutoLock guard(s->lock);
        if (count == nullptr)
            return kErrInvalidParam;
        // Groups keep no list of their channels, so the slots are scanned. Channels in child
        // groups are not included.
        int channels = 0;
        for (int i = 0; i < s->slotCount; i++)
            channels += s->slots[i].inUse && s->slots[i].group == group ? 1 : 0;
        *count = channels;
        return kOk;
    }

    Result ChannelGroup::GetWaveData(float* values, int count, int channelOffset)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        return (Result)ReadWaveData(group->history, group->system->mixChannels, values, count, channelOffset);
    }

    Result ChannelGroup::GetSpectrum(float* values, int count, int channelOffset, int window)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        return (Result)ComputeSpectrum(group->history, group->system->mixChannels, values, count, channelOffset, window);
    }
}
