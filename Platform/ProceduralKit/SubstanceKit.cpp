/*
 * Computes single-colour textures from graphs parsed out of a linked text. A context holds the
 * engine's callbacks, and a handle holds the graphs, the pushed input values, the requested
 * outputs and the computed textures. Control runs from HandleInit through PushInput and
 * PushOutputs to Start, which works out one colour per requested output, fills engine-allocated
 * memory with it and announces each texture; GetOutputs then hands the pixels over. EndPush drops
 * the requests and the textures nobody fetched. Several entry points first ask for an injected
 * failure, and accepted calls are written to a call log.
 */
#include "Platform/ProceduralKit/SubstanceKit.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include "Platform/ProceduralKit/SubstanceKitGraph.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace SubstanceKit
{
    // Handles keep a plain pointer to their context and call through it even while they are
    // released, so a context has to outlive its handles.
    struct Context
    {
        void* userData = nullptr;
        // A slot left null means that the engine did not set that callback, and the code then goes
        // on without it.
        Callback callbacks[11] = {};
    };

    namespace
    {
        // One input of a handle: where it lives in the linked graphs and its last pushed value.
        struct HandleInput
        {
            // Positions and not pointers: graph counts into the handle's graphs, input into the
            // inputs of that graph.
            size_t graph = 0, input = 0;
            // Tells a pushed zero from an input that was never pushed, which matters for the
            // output size.
            bool hasValue = false;
            float values[4] = { 0, 0, 0, 0 };
            // The caller's own record, kept by address and not copied. It has to stay valid for as
            // long as a Start may read it.
            const ImageRequest* image = nullptr;
        };

        // A finished texture. Until retrieved is set the handle owns the pixels and frees them;
        // afterwards they belong to whoever called GetOutputs.
        struct ComputedOutput
        {
            uint32_t uid;
            int format;
            TextureBuffer buffer;
            bool retrieved;
        };

        using FetchedFlags = std::vector<uint8_t, stl_allocator<uint8_t, kMemSubstance>>;

        // Shared by all handles in the process, and atomic because the hook may be set on one
        // thread while another runs Start.
        std::atomic<StartHook> gKitStartHook(nullptr);
        std::atomic<void*> gKitStartHookData(nullptr);

        // The slots hold one generic function type, so T has to be the type the function really
        // has at that index; the cast checks nothing. Null stands for no context or an unset slot.
        template<class T>
        T KitCallback(const Context* context, int index)
        {
            return context != nullptr ? reinterpret_cast<T>(context->callbacks[index]) : nullptr;
        }

        bool KitIsIntegerType(int type) { return type == 4 || (type >= 8 && type <= 10); }

        // Types without number components, such as the image type 5, give 0, which SourceColor
        // takes as no value to read.
        int KitComponentCount(int type)
        {
            switch (type)
            {
                case 0:
                case 4: return 1;
                case 1:
                case 8: return 2;
                case 2:
                case 9: return 3;
                case 3:
                case 10: return 4;
                default: return 0;
            }
        }

        float KitClamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
        // Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Values outside 0..1 are
        // clamped first, so they cannot wrap around.
        uint8_t KitToByte(float v) { return (uint8_t)(KitClamp01(v) * 255.0f + 0.5f); }
    }

    struct Handle
    {
        Context* context = nullptr;
        KitGraphs graphs;
        KitShuffledList shuffled;
        std::vector<HandleInput, stl_allocator<HandleInput, kMemSubstance>> inputs;
        // Distinct UIDs in the order they were pushed. The list outlives Start, so a second Start
        // computes the same outputs again, until EndPush clears it.
        std::vector<uint32_t, stl_allocator<uint32_t, kMemSubstance>> pushedOutputs;
        // Holds the results of the latest Start. The index given to the completion callback and to
        // DescribeOutput counts in this list, so it is void after the next Start or EndPush.
        std::vector<ComputedOutput, stl_allocator<ComputedOutput, kMemSubstance>> computed;
        // Zero means no limit.
        uint32_t memoryBudget = 0;
        bool shortageReported = false;

        const KitInput& Input(const HandleInput& entry) const { return graphs[entry.graph].inputs[entry.input]; }

        // The graph and source output of a source UID, or null.
        const KitSource* FindSource(uint32_t uid, size_t* graphIndex) const
        {
            // The first match wins, in graph order. graphIndex is written only on a match, and the
            // returned pointer leads into graphs, which stays unchanged once HandleInit has filled
            // it.
            for (size_t g = 0; g < graphs.size(); g++)
            {
                for (const KitSource& output : graphs[g].outputs)
                {
                    if (output.uid == uid)
                    {
                        if (graphIndex != nullptr)
                            *graphIndex = g;
                        return &output;
                    }
                }
            }
            return nullptr;
        }

        const KitShuffled* FindShuffled(uint32_t uid) const
        {
            for (const KitShuffled& entry : shuffled)
            {
                if (entry.uid == uid)
                    return &entry;
            }
            return nullptr;
        }

        // The value of a graph's input as four floats: pushed, constant or zero.
        bool InputValues(size_t graph, uint32_t uid, float out[4], int* type, int* handleIndex) const
        {
            for (const KitInput& input : graphs[graph].inputs)
            {
                if (input.uid != uid)
                    continue;
                *type = input.type;
                // Starts from the constant or zero; the loop below replaces it when a value has
                // been pushed.
                for (int c = 0; c < 4; c++)
                    out[c] = input.constant ? (float)input.constantValues[c] : 0.0f;
                for (size_t i = 0; i < inputs.size(); i++)
                {
                    const HandleInput& entry = inputs[i];
                    if (entry.graph == graph && Input(entry).uid == uid)
                    {
                        // A constant input has no entry in the handle, so the index keeps what the
                        // caller put there. Callers preset -1 to recognise this.
                        if (handleIndex != nullptr)
                            *handleIndex = (int)i;
                        if (entry.hasValue)
                            std::memcpy(out, entry.values, sizeof(entry.values));
                    }
                }
                return true;
            }
            // Nothing has been written to the outputs here, so the caller must not read them.
            return false;
        }

        void OutputSize(size_t graph, const KitSource& source, int& width, int& height) const
        {
            width = source.width;
            height = source.height;
            for (const KitInput& input : graphs[graph].inputs)
            {
                if (input.name != "$outputsize")
                    continue;
                float values[4];
                int type = 0, index = -1;
                InputValues(graph, input.uid, values, &type, &index);
                // A size input that is neither constant nor pushed would read as zeros and shrink
                // the texture to 1x1, so the source's own size stays in that case.
                const bool set = input.constant || (index >= 0 && inputs[(size_t)index].hasValue);
                if (!set)
                    continue;
                // The input holds the size as a power of two: 10 gives 1024, and 9.7 is cut to 9
                // and gives 512. The exponent is kept within 0..12, so a side ranges from 1 to
                // 4096.
                auto side = [](float log2) {
                    const int e = (int)log2;
                    return 1 << (e < 0 ? 0 : (e > 12 ? 12 : e));
                };
                width = side(values[0]);
                height = side(values[1]);
            }
        }

        // The first pixel of the image the engine filled for the input, as 0..1 values.
        void ReadImageColor(const ImageRequest* record, float out[4]) const
        {
            // Stays transparent black when there is no image, no pixels or a format not handled
            // below.
            out[0] = out[1] = out[2] = out[3] = 0.0f;
            if (record == nullptr || record->pixels == nullptr || record->width == 0 || record->height == 0)
                return;
            const uint8_t* p = static_cast<const uint8_t*>(record->pixels);
            // The same memory seen as 16-bit channels, for the formats that divide by 65535.
            const uint16_t* wide = static_cast<const uint16_t*>(record->pixels);
            switch (record->format)
            {
                case kFormatRGBA8:
                    for (int c = 0; c < 4; c++)
                        out[c] = p[c] / 255.0f;
                    break;
                case kFormatRGB8:
                    for (int c = 0; c < 3; c++)
                        out[c] = p[c] / 255.0f;
                    // Formats without an alpha channel count as opaque.
                    out[3] = 1.0f;
                    break;
                case kFormatL8:
                    // The single grey channel goes to red, green and blue alike.
                    out[0] = out[1] = out[2] = p[0] / 255.0f;
                    out[3] = 1.0f;
                    break;
                case kFormatRGBA16:
                    for (int c = 0; c < 4; c++)
                        out[c] = wide[c] / 65535.0f;
                    break;
                case kFormatRGB16:
                    for (int c = 0; c < 3; c++)
                        out[c] = wide[c] / 65535.0f;
                    out[3] = 1.0f;
                    break;
                default: break;
            }
        }

        // Asks the engine for the image of an input once per computation.
        void FetchImage(int handleIndex, FetchedFlags& fetched)
        {
            // A negative index means that the input has no entry in the handle, so there is
            // nothing the engine could be asked for.
            if (handleIndex < 0 || (size_t)handleIndex >= fetched.size() || fetched[(size_t)handleIndex] != 0)
                return;
            // Marked before the call, so several channels or outputs that read the same input
            // cause one request per Start, even if the engine delivers nothing.
            fetched[(size_t)handleIndex] = 1;
            const KitInput& input = Input(inputs[(size_t)handleIndex]);
            ImageRequest ask;
            std::memset(&ask, 0, sizeof(ask));
            ask.requestedWidth = (uint32_t)input.imageWidth;
            ask.requestedHeight = (uint32_t)input.imageHeight;
            ask.requestedFormat = (uint8_t)input.imageFormat;
            ask.requestedMipCount = 1;
            // The request only states the wanted size, format and mip count. SourceColor
            // afterwards reads the record pushed for this input, so the pixels have to arrive
            // there and not in the request.
            if (InputImageCallback callback = KitCallback<InputImageCallback>(context, kCallbackInputImage))
                callback(this, nullptr, (unsigned)handleIndex, 0, &ask);
        }

        void SourceColor(uint32_t uid, float out[4], int& width, int& height, FetchedFlags& fetched)
        {
            size_t graph = 0;
            const KitSource* source = FindSource(uid, &graph);
            // Opaque black at 1x1 is the answer for an unknown UID. The colour also stays when the
            // input is missing or has no components.
            out[0] = out[1] = out[2] = 0.0f;
            out[3] = 1.0f;
            width = height = 1;
            if (source == nullptr)
                return;
            OutputSize(graph, *source, width, height);
            if (source->kind == kSourceConstant)
            {
                std::memcpy(out, source->constant, sizeof(source->constant));
                return;
            }
            float values[4];
            int type = 0, index = -1;
            if (!InputValues(graph, source->inputUID, values, &type, &index))
                return;
            if (source->kind == kSourceImage)
            {
                // The order matters: the engine may fill the image during this call, and the
                // colour is read right after it.
                FetchImage(index, fetched);
                ReadImageColor(index >= 0 ? inputs[(size_t)index].image : nullptr, out);
                return;
            }
            const int n = KitComponentCount(type);
            // Integer inputs count in 0..255 and are brought to 0..1, so 51 becomes 0.2. Float
            // inputs are used as they are.
            const float scale = KitIsIntegerType(type) ? 1.0f / 255.0f : 1.0f;
            // A single value makes an opaque grey. With two or three components, the channels not
            // given keep their start values, blue 0 and alpha 1.
            if (n == 1)
                out[0] = out[1] = out[2] = values[0] * scale;
            for (int c = 0; c < n && n > 1; c++)
                out[c] = values[c] * scale;
        }

        // Leaves out textures already fetched through GetOutputs, as freeing those would pull the
        // pixels away from their new owner.
        void ReleaseComputed()
        {
            FreeCallback release = KitCallback<FreeCallback>(context, kCallbackFree);
            for (ComputedOutput& output : computed)
            {
                if (!output.retrieved && output.buffer.pixels != nullptr && release != nullptr)
                    release(output.buffer.pixels);
            }
            computed.clear();
        }
    };

    namespace
    {
        void KitWriteRGB565(uint8_t* block, const uint8_t rgba[4])
        {
            // Packs 5, 6 and 5 bits: pure red gives 0xF800, stored low byte first as 00 F8.
            const uint16_t color = (uint16_t)(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
            block[0] = block[2] = (uint8_t)(color & 0xFF);
            block[1] = block[3] = (uint8_t)(color >> 8);
            // Both end colours are the same and all selectors are 0, so each of the 16 pixels
            // takes the first colour.
            block[4] = block[5] = block[6] = block[7] = 0;
        }

        // One block (or pixel) of the format in the colour.
        size_t KitWriteUnit(uint8_t* out, int format, const uint8_t rgba[4])
        {
            switch (format)
            {
                case kFormatDXT1: KitWriteRGB565(out, rgba); return 8;
                case kFormatDXT3:
                {
                    // DXT3 keeps 4 bits of alpha per pixel, two pixels to a byte, so the high half
                    // is repeated: 200 is 0xC8 and becomes 0xCC.
                    const uint8_t a = (uint8_t)((rgba[3] >> 4) | (rgba[3] & 0xF0));
                    std::memset(out, a, 8);
                    KitWriteRGB565(out + 8, rgba);
                    return 16;
                }
                case kFormatDXT5:
                    // Equal alpha ends and zero selectors give the whole block this alpha, in full
                    // 8 bits.
                    out[0] = out[1] = rgba[3];
                    std::memset(out + 2, 0, 6);
                    KitWriteRGB565(out + 8, rgba);
                    return 16;
                case kFormatETC1:
                    // ETC1 with two separate base colours of 4 bits per channel, one for each half
                    // of the block. Both get the same value, so 0xC8 is stored as 0xCC.
                    out[0] = (uint8_t)((rgba[0] & 0xF0) | (rgba[0] >> 4));
                    out[1] = (uint8_t)((rgba[1] & 0xF0) | (rgba[1] >> 4));
                    out[2] = (uint8_t)((rgba[2] & 0xF0) | (rgba[2] >> 4));
                    // The zero byte after the colours selects the mode with separate base colours
                    // and the weakest modifier table; the zero selectors then shift the colour
                    // only slightly.
                    std::memset(out + 3, 0, 5);
                    return 8;
                case kFormatPVRTC4:
                {
                    // Modulation 0 everywhere: every pixel shows colour A; B is the same colour.
                    uint16_t a, b;
                    if (rgba[3] == 255)
                    {
                        // The top bit marks an opaque colour. Bit 0 of this word is the modulation
                        // mode flag and has to stay 0, so blue has 4 bits here and 5 in the second
                        // colour.
                        a = (uint16_t)(0x8000 | ((rgba[0] >> 3) << 10) | ((rgba[1] >> 3) << 5) | ((rgba[2] >> 4) << 1));
                        b = (uint16_t)(0x8000 | ((rgba[0] >> 3) << 10) | ((rgba[1] >> 3) << 5) | (rgba[2] >> 3));
                    }
                    else
                    {
                        // With alpha the top bit stays clear and the colour has 3 bits of alpha:
                        // 200 >> 5 is 6. Red and green shrink to 4 bits to make room.
                        const int alpha = rgba[3] >> 5;
                        a = (uint16_t)((alpha << 12) | ((rgba[0] >> 4) << 8) | ((rgba[1] >> 4) << 4) | ((rgba[2] >> 5) << 1));
                        b = (uint16_t)((alpha << 12) | ((rgba[0] >> 4) << 8) | ((rgba[1] >> 4) << 4) | (rgba[2] >> 4));
                    }
                    std::memset(out, 0, 4);
                    out[4] = (uint8_t)(a & 0xFF);
                    out[5] = (uint8_t)(a >> 8);
                    out[6] = (uint8_t)(b & 0xFF);
                    out[7] = (uint8_t)(b >> 8);
                    return 8;
                }
                default: std::memcpy(out, rgba, 4); return 4;
            }
        }

        void KitFill(uint8_t* data, size_t size, int format, const uint8_t rgba[4])
        {
            size_t at = 0;
            // The unit tells how far to move on, so blocks and pixels share one loop: 1024 bytes
            // of DXT1 take 128 rounds. As the mip levels share one colour, the whole chain is
            // filled in one go.
            while (at < size)
                at += KitWriteUnit(data + at, format, rgba);
        }

        // Takes a long long so that a UID above 0x7FFFFFFF is logged as a positive number.
        core::string KitLogLine(const char* operation, long long a)
        {
            core::string line;
            FormatString(line, "%s %lld", operation, a);
            return line;
        }
    }

    int CreateContext(Context** context, void* userData, unsigned version, unsigned)
    {
        // Comes before the argument checks, so an injected failure is returned whatever the
        // arguments are.
        if (int injected = TakeInjectedFailure("CreateContext"))
            return injected;
        if (context == nullptr || version != 0x10003)
            return kInvalidArgument;
        AppendCallLog("CreateContext");
        *context = new (NewWithLabel(sizeof(Context), kMemSubstance, true, alignof(Context), "", __LINE__)) Context();
        (*context)->userData = userData;
        return kOk;
    }

    int SetCallback(Context* context, int index, Callback function)
    {
        // The limit has to match the 11 slots of Context. A null function is accepted and unsets
        // the slot.
        if (context == nullptr || index < 0 || index > 10)
            return kInvalidArgument;
        AppendCallLog(KitLogLine("SetCallback", index));
        context->callbacks[index] = function;
        return kOk;
    }

    int ReleaseContext(Context* context)
    {
        if (context == nullptr)
            return kInvalidArgument;
        AppendCallLog("ReleaseContext");
        DeleteWithLabel(context, kMemSubstance);
        return kOk;
    }

    int HandleInit(Handle** handle, Context* context, const void* linkedData, size_t size, unsigned)
    {
        if (int injected = TakeInjectedFailure("HandleInit"))
            return injected;
        if (handle == nullptr || context == nullptr || linkedData == nullptr)
            return kInvalidArgument;
        const char* text = static_cast<const char*>(linkedData);
        // A size of 0 means that the text ends at its terminating zero, which then has to be
        // there.
        if (size == 0)
            size = std::strlen(text);
        Handle* made = new (NewWithLabel(sizeof(Handle), kMemSubstance, true, alignof(Handle), "", __LINE__)) Handle();
        // On a parse error the half-built handle is deleted and the caller's pointer is left as it
        // was.
        if (!ParseKitText(text, size, true, made->graphs, made->shuffled))
        {
            DeleteWithLabel(made, kMemSubstance);
            return kParseError;
        }
        made->context = context;
        for (size_t g = 0; g < made->graphs.size(); g++)
        {
            for (size_t i = 0; i < made->graphs[g].inputs.size(); i++)
            {
                // Constant inputs cannot be pushed and get no entry, so callers' indices skip
                // them. With inputs A, constant B and C in the first graph and D in the second, A
                // is 0, C is 1 and D is 2.
                if (made->graphs[g].inputs[i].constant)
                    continue;
                HandleInput entry;
                entry.graph = g;
                entry.input = i;
                made->inputs.push_back(entry);
            }
        }
        AppendCallLog("HandleInit");
        *handle = made;
        return kOk;
    }

    int ReleaseHandle(Handle* handle)
    {
        if (handle == nullptr)
            return kInvalidArgument;
        AppendCallLog("ReleaseHandle");
        handle->ReleaseComputed();
        DeleteWithLabel(handle, kMemSubstance);
        return kOk;
    }

    int GetInputDesc(Handle* handle, unsigned index, InputDesc* description)
    {
        if (handle == nullptr || description == nullptr)
            return kInvalidArgument;
        // An index past the end has its own result, so a caller can count up from 0 until
        // kNotFound to list the inputs.
        if (index >= handle->inputs.size())
            return kNotFound;
        const KitInput& input = handle->Input(handle->inputs[index]);
        description->uid = input.uid;
        description->type = (uint32_t)input.type;
        return kOk;
    }

    int SetResources(Handle* handle, unsigned, const ResourceRecord* resources, const void*, unsigned)
    {
        if (int injected = TakeInjectedFailure("SetResources"))
            return injected;
        if (handle == nullptr || resources == nullptr)
            return kInvalidArgument;
        core::string line;
        FormatString(line, "SetResources %u ", resources->memoryBudget);
        // One character per entry; values other than 9 and 1 show as a question mark. The entries
        // are only logged, and the handle keeps just the memory budget.
        for (int i = 0; i < 4; i++)
            line += resources->cores[i] == 9 ? '9' : (resources->cores[i] == 1 ? '1' : '?');
        AppendCallLog(line);
        handle->memoryBudget = resources->memoryBudget;
        return kOk;
    }

    int PushInput(Handle* handle, unsigned flags, unsigned inputIndex, unsigned type, const void* value, const void*)
    {
        if (int injected = TakeInjectedFailure("PushInput"))
            return injected;
        if (handle == nullptr || inputIndex >= handle->inputs.size())
            return kInvalidArgument;
        HandleInput& entry = handle->inputs[inputIndex];
        const KitInput& input = handle->Input(entry);
        // The type has to be the one the graph declares, because it decides below how the untyped
        // value pointer is read.
        if ((int)type != input.type || type == 6 || type == 7 || type > 10)
            return kInvalidArgument;
        // A hint is only logged. It returns before the null check, so it needs no value, and a
        // value pushed earlier stays in place.
        if (flags & kPushInputHint)
        {
            AppendCallLog(KitLogLine("PushHint", input.uid));
            return kOk;
        }
        if (value == nullptr)
            return kInvalidArgument;
        AppendCallLog(KitLogLine("PushInput", input.uid));
        if (type == 5)
        {
            // Only the address is stored, so the engine can still fill the record later, while
            // Start asks for the image.
            entry.image = static_cast<const ImageRequest*>(value);
            entry.hasValue = true;
            return kOk;
        }
        const int n = KitComponentCount((int)type);
        // The value pointer is read only as far as the type has components, and the rest become 0.
        // Integers are kept as floats, which is exact up to 16777216.
        for (int c = 0; c < 4; c++)
        {
            if (c >= n)
                entry.values[c] = 0.0f;
            else if (KitIsIntegerType((int)type))
                entry.values[c] = (float)static_cast<const int32_t*>(value)[c];
            else
                entry.values[c] = static_cast<const float*>(value)[c];
        }
        entry.hasValue = true;
        return kOk;
    }

    int PushOutputs(Handle* handle, unsigned flags, const uint32_t* uids, unsigned count, unsigned)
    {
        if (int injected = TakeInjectedFailure("PushOutputs"))
            return injected;
        if (handle == nullptr || (count > 0 && uids == nullptr) || (flags & 2) == 0)
            return kInvalidArgument;
        // All UIDs are checked before the first one is added, so a kNotFound leaves the list of
        // requests unchanged.
        for (unsigned i = 0; i < count; i++)
        {
            if (handle->FindShuffled(uids[i]) == nullptr && handle->FindSource(uids[i], nullptr) == nullptr)
                return kNotFound;
        }
        for (unsigned i = 0; i < count; i++)
        {
            AppendCallLog(KitLogLine("PushOutput", uids[i]));
            bool present = false;
            // A UID pushed twice is logged twice but computed once per Start.
            for (uint32_t pushed : handle->pushedOutputs)
                present = present || pushed == uids[i];
            if (!present)
                handle->pushedOutputs.push_back(uids[i]);
        }
        return kOk;
    }

    int EndPush(Handle* handle)
    {
        if (handle == nullptr)
            return kInvalidArgument;
        AppendCallLog("EndPush");
        // Input values stay in the handle; only the requests and the computed textures go.
        handle->pushedOutputs.clear();
        handle->ReleaseComputed();
        return kOk;
    }

    int Start(Handle* handle, unsigned flags)
    {
        // Runs before any check, so the hook also sees calls that are then refused, and its handle
        // may be null.
        if (StartHook hook = gKitStartHook.load())
            hook(handle, gKitStartHookData.load());
        if (int injected = TakeInjectedFailure("Start"))
            return injected;
        if (handle == nullptr || flags != 0)
            return kInvalidArgument;
        EchoCallback echo = KitCallback<EchoCallback>(handle->context, kCallbackEcho);
        // The callback has to give back the handle it was passed; any other answer refuses the
        // start before earlier results are dropped.
        if (echo != nullptr && echo(handle, 0) != handle)
            return kInvalidArgument;
        AppendCallLog(KitLogLine("Start", (long long)handle->pushedOutputs.size()));
        handle->ReleaseComputed();
        handle->shortageReported = false;
        MallocCallback allocate = KitCallback<MallocCallback>(handle->context, kCallbackMalloc);
        OutputCompletedCallback completed = KitCallback<OutputCompletedCallback>(handle->context, kCallbackOutputCompleted);
        // One flag per input, made anew here, so each Start asks the engine for its images again.
        FetchedFlags fetched(handle->inputs.size(), 0);
        // A copy, because callbacks run inside the loop, and one that pushes outputs or ends the
        // push would change the list being walked.
        const std::vector<uint32_t, stl_allocator<uint32_t, kMemSubstance>> wanted = handle->pushedOutputs;
        for (uint32_t uid : wanted)
        {
            float channels[4] = { 0, 0, 0, 1 };
            int width = 1, height = 1, format = kFormatRGBA8, mipCount = 1;
            // Shuffled outputs are looked up first, so they win if a source has the same UID.
            if (const KitShuffled* shuffled = handle->FindShuffled(uid))
            {
                format = shuffled->format;
                mipCount = shuffled->mipCount;
                for (int c = 0; c < 4; c++)
                {
                    const ShuffleChannel& channel = shuffled->channels[c];
                    float color[4];
                    int w = 1, h = 1;
                    handle->SourceColor(channel.sourceUID, color, w, h, fetched);
                    // The texture takes its size from the source of the red channel; the sizes of
                    // the other three are ignored.
                    if (c == 0)
                    {
                        width = w;
                        height = h;
                    }
                    const float v = color[channel.sourceChannel & 3];
                    // Maps 0..1 onto the channel's levels: with low 0.25 and high 0.75, a value of
                    // 0.2 becomes 0.25 + 0.5 * 0.2 = 0.35.
                    channels[c] = channel.levelsApply ? channel.levelLow + (channel.levelHigh - channel.levelLow) * v : v;
                }
            }
            else
                handle->SourceColor(uid, channels, width, height, fetched);

            // Counts halvings of the longer side down to 1: 256x64 has 9 levels.
            const int fullChain = [&] {
                int side = width > height ? width : height, count = 1;
                while (side > 1)
                {
                    side >>= 1;
                    count++;
                }
                return count;
            }();
            // A count of 0 asks for the full chain, and a count beyond it is cut down to it.
            const int levels = mipCount == 0 || mipCount > fullChain ? fullChain : mipCount;
            size_t bytes = 0;
            for (int level = 0; level < levels; level++)
            {
                // The shorter side reaches 1 first and stays there: level 7 of 256x64 is 2x1.
                const int w = (width >> level) > 1 ? width >> level : 1, h = (height >> level) > 1 ? height >> level : 1;
                bytes += KitLevelSize(w, h, format);
            }
            // Compares each texture by itself, not their sum, and reports once per Start. The
            // report does not stop the work; the texture is still allocated.
            if (handle->memoryBudget != 0 && bytes > handle->memoryBudget && !handle->shortageReported)
            {
                handle->shortageReported = true;
                if (MemoryShortageCallback shortage = KitCallback<MemoryShortageCallback>(handle->context, kCallbackMemoryShortage))
                    shortage();
            }
            // Without memory the output is left out and not announced, while Start goes on and
            // still returns kOk. Later indices therefore count finished textures, not pushed UIDs.
            void* pixels = allocate != nullptr ? allocate(bytes, 16) : nullptr;
            if (pixels == nullptr)
                continue;
            const uint8_t rgba[4] = { KitToByte(channels[0]), KitToByte(channels[1]), KitToByte(channels[2]), KitToByte(channels[3]) };
            KitFill(static_cast<uint8_t*>(pixels), bytes, format, rgba);
            ComputedOutput output;
            output.uid = uid;
            output.format = format;
            output.buffer.pixels = pixels;
            output.buffer.width = (uint16_t)width;
            output.buffer.height = (uint16_t)height;
            output.buffer.format = (uint8_t)format;
            output.buffer.reserved = 0;
            output.buffer.mipCount = (uint8_t)mipCount;
            output.buffer.extra = 0;
            output.retrieved = false;
            // Stored before the callback runs, so the callback can already describe and fetch the
            // texture by this index.
            handle->computed.push_back(output);
            if (completed != nullptr)
                completed(handle, (unsigned)(handle->computed.size() - 1));
        }
        return kOk;
    }

    int DescribeOutput(Handle* handle, unsigned outputIndex, OutputDesc* description)
    {
        if (int injected = TakeInjectedFailure("DescribeOutput"))
            return injected;
        // Takes the index from the completion callback. A texture already fetched can still be
        // described, as its entry stays in the list.
        if (handle == nullptr || description == nullptr || outputIndex >= handle->computed.size())
            return kInvalidArgument;
        description->uid = handle->computed[outputIndex].uid;
        description->format = (uint32_t)handle->computed[outputIndex].format;
        return kOk;
    }

    int GetOutputs(Handle* handle, unsigned flags, uint32_t uid, unsigned count, TextureBuffer* output)
    {
        if (int injected = TakeInjectedFailure("GetOutputs"))
            return injected;
        if (handle == nullptr || output == nullptr || flags != kOutputsByUID || count != 1)
            return kInvalidArgument;
        for (ComputedOutput& computed : handle->computed)
        {
            // Each texture is handed out once; asking again for the same UID gives kNotFound until
            // another Start computes it.
            if (computed.uid == uid && !computed.retrieved)
            {
                AppendCallLog(KitLogLine("GetOutputs", uid));
                *output = computed.buffer;
                // From here on the caller has to free the pixels, as ReleaseComputed passes over
                // this entry.
                computed.retrieved = true;
                return kOk;
            }
        }
        return kNotFound;
    }

    void SetStartHook(StartHook hook, void* userData)
    {
        // The data goes in before the hook, and Start loads them the other way round, so a Start
        // that sees the new hook does not pair it with older data.
        gKitStartHookData.store(userData);
        gKitStartHook.store(hook);
    }
}
