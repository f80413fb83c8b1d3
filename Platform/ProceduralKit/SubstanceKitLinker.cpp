/*
 * Collects package graphs in a handle, edits them, and writes the chosen ones as linked text. A
 * push parses the package and claims its UIDs in one set shared by inputs, outputs and shuffled
 * outputs, so that a UID names one thing within a handle. Shuffled outputs, constant inputs and
 * the selection refer to those final UIDs, so they come after the push and before the link.
 * Linking works on copies and leaves the handle's graphs as they were, so it can be repeated with
 * another selection.
 */
#include "Platform/ProceduralKit/SubstanceKit.h"

#include <set>
#include "Platform/ProceduralKit/SubstanceKitGraph.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace SubstanceKit
{
    // Shared by the handles created from it, which keep a plain pointer to it. It must stay alive
    // while packages are pushed, because a collision reads the callback through that pointer.
    struct LinkerContext
    {
        UIDCollisionCallback collision = nullptr;
    };

    struct LinkerHandle
    {
        LinkerContext* context = nullptr;
        KitGraphs graphs;
        KitShuffledList shuffled;
        std::set<uint32_t, std::less<uint32_t>, stl_allocator<uint32_t, kMemSubstance>> used;
        // UIDs of graph outputs to link. Empty means that all graphs are linked, not none.
        std::set<uint32_t, std::less<uint32_t>, stl_allocator<uint32_t, kMemSubstance>> selection;
        // Owns the text that LinkerHandleLink hands out.
        core::string linked;

        uint32_t NextFreeUID() const
        {
            // One past the highest UID in use, so gaps lower down are normally not filled. After
            // 0xFFFFFFFF the sum wraps to 0; the loop then skips 0 and takes the first gap from 1
            // upwards.
            uint32_t uid = used.empty() ? 1u : *used.rbegin() + 1u;
            while (used.count(uid) != 0 || uid == 0)
                uid++;
            return uid;
        }

        // A taken UID gets a fresh one, reported to the collision callback.
        uint32_t Claim(uint32_t uid, int kind)
        {
            if (used.count(uid) == 0)
            {
                used.insert(uid);
                return uid;
            }
            const uint32_t renamed = NextFreeUID();
            // Inserted before the callback runs, so the new UID is already reserved when it is
            // reported.
            used.insert(renamed);
            if (context->collision != nullptr)
                context->collision(kind, uid, renamed);
            return renamed;
        }

        // Looks at graph outputs only, so a shuffled output can be neither a source for another
        // one nor selected. graphIndex may be null when the caller needs just the answer.
        bool HasSource(uint32_t uid, size_t* graphIndex) const
        {
            for (size_t g = 0; g < graphs.size(); g++)
            {
                for (const KitSource& output : graphs[g].outputs)
                {
                    if (output.uid == uid)
                    {
                        if (graphIndex != nullptr)
                            *graphIndex = g;
                        return true;
                    }
                }
            }
            return false;
        }
    };

    int LinkerContextCreate(LinkerContext** context, unsigned version, unsigned target)
    {
        // Asked before the arguments are checked, so an injected result is returned and used up
        // even by a call that would fail anyway.
        if (int injected = TakeInjectedFailure("LinkerContextCreate"))
            return injected;
        if (context == nullptr || version != 0x10001 || target != 19)
            return kInvalidArgument;
        *context = new (NewWithLabel(sizeof(LinkerContext), kMemSubstance, true, alignof(LinkerContext), "", __LINE__)) LinkerContext();
        return kOk;
    }

    int LinkerContextSetCallback(LinkerContext* context, int index, Callback function)
    {
        if (context == nullptr || index != kCallbackUIDCollision)
            return kInvalidArgument;
        // The cast is unchecked: the function must really have the UIDCollisionCallback signature.
        // A null one turns reporting off, while colliding UIDs are still renamed.
        context->collision = reinterpret_cast<UIDCollisionCallback>(function);
        return kOk;
    }

    int LinkerContextRelease(LinkerContext* context)
    {
        if (context == nullptr)
            return kInvalidArgument;
        DeleteWithLabel(context, kMemSubstance);
        return kOk;
    }

    int LinkerHandleCreate(LinkerHandle** handle, LinkerContext* context)
    {
        if (int injected = TakeInjectedFailure("LinkerHandleCreate"))
            return injected;
        if (handle == nullptr || context == nullptr)
            return kInvalidArgument;
        *handle = new (NewWithLabel(sizeof(LinkerHandle), kMemSubstance, true, alignof(LinkerHandle), "", __LINE__)) LinkerHandle();
        (*handle)->context = context;
        return kOk;
    }

    // Also frees the text of the last link, so pointers obtained from LinkerHandleLink end here.
    int LinkerHandleRelease(LinkerHandle* handle)
    {
        if (handle == nullptr)
            return kInvalidArgument;
        DeleteWithLabel(handle, kMemSubstance);
        return kOk;
    }

    int LinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* data, size_t size)
    {
        if (int injected = TakeInjectedFailure("PushAssemblyMemory"))
            return injected;
        if (handle == nullptr || data == nullptr)
            return kInvalidArgument;
        // Parsed into local lists first, so a malformed package leaves the handle untouched and is
        // not logged.
        KitGraphs pushed;
        KitShuffledList none;
        if (!ParseKitText(static_cast<const char*>(data), size, false, pushed, none))
            return kParseError;
        AppendCallLog("PushAssemblyMemory");
        for (KitGraph& graph : pushed)
        {
            for (KitInput& input : graph.inputs)
            {
                // Inputs are claimed before the outputs of the same graph. When a package with
                // UIDs up to 40 is pushed a second time, its first input 10 becomes 41, and an
                // output coloured by input 10 now refers to 41.
                const uint32_t uid = handle->Claim(input.uid, kUIDCollisionInput);
                // References of this graph follow the rename.
                for (KitSource& output : graph.outputs)
                {
                    if (output.kind != kSourceConstant && output.inputUID == input.uid)
                        output.inputUID = uid;
                }
                input.uid = uid;
            }
            for (KitSource& output : graph.outputs)
                output.uid = handle->Claim(output.uid, kUIDCollisionOutput);
            handle->graphs.push_back(graph);
        }
        return kOk;
    }

    int LinkerHandleCreateShuffledOutput(LinkerHandle* handle, uint32_t* uid, unsigned format, unsigned mipCount, unsigned,
                                         const ShuffleChannel channels[4])
    {
        if (int injected = TakeInjectedFailure("CreateShuffledOutput"))
            return injected;
        if (handle == nullptr || uid == nullptr || channels == nullptr)
            return kInvalidArgument;
        if (!IsKnownOutputFormat((int)format))
            return kUnsupported;
        KitShuffled entry;
        for (int c = 0; c < 4; c++)
        {
            // One bad channel refuses the whole entry. Nothing has been stored and no UID taken at
            // this point, so the handle is unchanged.
            if (!handle->HasSource(channels[c].sourceUID, nullptr) || channels[c].sourceChannel > 3)
                return kNotFound;
            entry.channels[c] = channels[c];
        }
        // The UID is new by construction, so no collision is reported; the caller learns it
        // through the out parameter.
        entry.uid = handle->NextFreeUID();
        entry.format = (int)format;
        entry.mipCount = (int)mipCount;
        handle->used.insert(entry.uid);
        handle->shuffled.push_back(entry);
        *uid = entry.uid;
        return kOk;
    }

    int LinkerHandleConstifyInput(LinkerHandle* handle, uint32_t uid, const int values[4])
    {
        if (int injected = TakeInjectedFailure("ConstifyInput"))
            return injected;
        if (handle == nullptr || values == nullptr)
            return kInvalidArgument;
        for (KitGraph& graph : handle->graphs)
        {
            for (KitInput& input : graph.inputs)
            {
                // UIDs are unique within the handle, so the first match is the only one. Calling
                // again for the same input overwrites its values.
                if (input.uid != uid)
                    continue;
                core::string line;
                FormatString(line, "ConstifyInput %u %d %d %d %d", uid, values[0], values[1], values[2], values[3]);
                AppendCallLog(line);
                input.constant = true;
                for (int c = 0; c < 4; c++)
                    input.constantValues[c] = values[c];
                return kOk;
            }
        }
        return kNotFound;
    }

    int LinkerHandleSelectOutputs(LinkerHandle* handle, unsigned mode, uint32_t uid)
    {
        if (int injected = TakeInjectedFailure("SelectOutputs"))
            return injected;
        if (handle == nullptr)
            return kInvalidArgument;
        if (mode == kLinkerSelectClear)
        {
            handle->selection.clear();
            return kOk;
        }
        if (mode != kLinkerSelectOne)
            return kInvalidArgument;
        // Selections add up until they are cleared. An unknown UID is refused here, because in the
        // set it would match no graph and could make the link come out empty.
        if (!handle->HasSource(uid, nullptr))
            return kNotFound;
        handle->selection.insert(uid);
        return kOk;
    }

    int LinkerHandleLink(LinkerHandle* handle, const void** data, size_t* size)
    {
        if (int injected = TakeInjectedFailure("Link"))
            return injected;
        if (handle == nullptr || data == nullptr || size == nullptr)
            return kInvalidArgument;
        KitGraphs graphs;
        std::set<uint32_t, std::less<uint32_t>, stl_allocator<uint32_t, kMemSubstance>> kept;
        for (const KitGraph& graph : handle->graphs)
        {
            // One selected output keeps its whole graph, including the outputs that were not
            // selected.
            bool selected = handle->selection.empty();
            for (const KitSource& output : graph.outputs)
                selected = selected || handle->selection.count(output.uid) != 0;
            if (!selected)
                continue;
            graphs.push_back(graph);
            for (const KitSource& output : graph.outputs)
                kept.insert(output.uid);
        }
        KitShuffledList shuffled;
        for (const KitShuffled& entry : handle->shuffled)
        {
            // A shuffled output survives only if the sources of all four channels are in kept
            // graphs. With output 20 selected, one that reads 20 and 21 of the same graph stays,
            // while one that reads output 40 of another graph is dropped.
            bool complete = true;
            for (const ShuffleChannel& channel : entry.channels)
                complete = complete && kept.count(channel.sourceUID) != 0;
            if (complete)
                shuffled.push_back(entry);
        }
        AppendCallLog("Link");
        // The returned pointer refers to this member, so it is good until the next link or the
        // release of the handle. The size counts the terminator.
        handle->linked = WriteLinkedText(graphs, shuffled);
        *data = handle->linked.c_str();
        *size = handle->linked.size() + 1;
        return kOk;
    }
}
