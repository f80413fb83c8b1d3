// The procedural-texture kit: links packages of procedural graphs and computes their outputs.
// Deterministic: a graph's outputs are images of one colour, taken from a constant, from an
// input's values or from the first pixel of an image input. Packages are text of our own:
//
//   kitpackage 1
//   graph <prototype name>
//   input <uid> <type> <name> [image <width> <height> <kit format>]
//   output <uid> <width> <height> constant <r> <g> <b> <a> | color <input uid> | image <input uid>
//
// Types are the kit's input types (0 to 3 one to four floats, 4 and 8 to 10 one to four
// integers, 5 an image). An input named "$outputsize" gives every output of its graph the
// size 2^x by 2^y. Every call answers 0 on success and another value on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

namespace SubstanceKit
{
    struct Context;
    struct Handle;
    struct LinkerContext;
    struct LinkerHandle;

    enum Result
    {
        kOk = 0,
        kInvalidArgument = 1,
        kParseError = 2,
        kNotFound = 3,
        kOutOfMemory = 4,
        kUnsupported = 5
    };

    enum CallbackIndex
    {
        kCallbackOutputCompleted = 2,
        kCallbackMemoryShortage = 3,
        kCallbackUIDCollision = 4, // linker contexts only
        kCallbackMalloc = 5,
        kCallbackFree = 6,
        kCallbackInputImage = 9,
        kCallbackEcho = 10
    };

    // Pixel formats of outputs and of image inputs.
    enum PixelFormat
    {
        kFormatRGBA8 = 0,
        kFormatDXT1 = 1,
        kFormatPVRTC4 = 7,
        kFormatRGB8 = 8,
        kFormatDXT3 = 9,
        kFormatETC1 = 11,
        kFormatL8 = 12,
        kFormatRGBA16 = 16,
        kFormatDXT5 = 17,
        kFormatRGB16 = 24
    };

    enum
    {
        kPushInputHint = 2048,
        kOutputsByUID = 2,
        kLinkerSelectClear = 2,
        kLinkerSelectOne = 1,
        kUIDCollisionOutput = 0,
        kUIDCollisionInput = 1
    };

    using Callback = void (*)();
    using MallocCallback = void* (*)(size_t size, size_t alignment);
    using FreeCallback = void (*)(void* memory);
    // The request names the size and format the kit wants; the pixels are read from the record
    // pushed as the input's value once the callback returns.
    using InputImageCallback = void (*)(Handle* handle, void* reserved, unsigned inputIndex, unsigned reserved2, void* request);
    using EchoCallback = void* (*)(void* pointer, unsigned number);
    using MemoryShortageCallback = void (*)();
    using OutputCompletedCallback = void (*)(Handle* handle, unsigned outputIndex);
    using UIDCollisionCallback = void (*)(int kind, uint32_t oldUID, uint32_t newUID);

    // One computed output; the pixels were allocated through the allocation callback and
    // belong to whoever retrieved them. mipCount 0 is the whole chain.
    struct TextureBuffer
    {
        void* pixels;
        uint16_t width;
        uint16_t height;
        uint8_t format;
        uint8_t reserved;
        uint8_t mipCount;
        uint8_t extra;
    };

    // The record of an image input; its first part has the layout of TextureBuffer.
    struct ImageRequest
    {
        void* pixels;
        uint16_t width;
        uint16_t height;
        uint8_t format;
        uint8_t reserved;
        uint8_t mipCount;
        uint8_t extra;
        uint32_t requestedWidth;
        uint32_t requestedHeight;
        uint8_t requestedFormat;
        uint8_t requestedMipCount;
        uint16_t requestExtra;
    };

    // Per-core use codes (9 use, 1 leave) and the memory budget in bytes (0 no limit).
    struct ResourceRecord
    {
        uint32_t reserved0;
        uint8_t cores[32];
        uint8_t reserved1[32];
        uint32_t memoryBudget;
        uint8_t reserved2[16];
    };
    static_assert(sizeof(ResourceRecord) == 88, "the kit reads 88 bytes");

    struct InputDesc
    {
        uint32_t uid;
        uint32_t type;
    };
    struct OutputDesc
    {
        uint32_t uid;
        uint32_t format;
    };

    // One channel of a shuffled output: a channel of a source output, remapped from [0, 1] to
    // [levelLow, levelHigh] when levelsApply.
    struct ShuffleChannel
    {
        uint32_t sourceUID;
        uint32_t sourceChannel;
        float levelLow;
        float levelHigh;
        bool levelsApply;
    };

    int CreateContext(Context** context, void* userData, unsigned version, unsigned reserved);
    int SetCallback(Context* context, int index, Callback function);
    int ReleaseContext(Context* context);

    // Size 0: the data is the NUL-terminated text of an earlier link.
    int HandleInit(Handle** handle, Context* context, const void* linkedData, size_t size, unsigned reserved);
    int ReleaseHandle(Handle* handle);
    // Inputs made constant in the link are not listed.
    int GetInputDesc(Handle* handle, unsigned index, InputDesc* description);
    int SetResources(Handle* handle, unsigned reserved, const ResourceRecord* resources, const void* reserved2, unsigned reserved3);
    // A value of four floats (float types), four int32 (integer types) or a pointer to the
    // input's ImageRequest record (type 5); flags kPushInputHint push a hint without a value.
    int PushInput(Handle* handle, unsigned flags, unsigned inputIndex, unsigned type, const void* value, const void* reserved);
    int PushOutputs(Handle* handle, unsigned flags, const uint32_t* uids, unsigned count, unsigned reserved);
    // Closes the push sequence: outputs pushed and not computed are forgotten.
    int EndPush(Handle* handle);
    // Flags 0: computes the pushed outputs on the calling thread, with every callback inside.
    int Start(Handle* handle, unsigned flags);
    // The output delivered under outputIndex during the running Start.
    int DescribeOutput(Handle* handle, unsigned outputIndex, OutputDesc* description);
    // Hands the computed output over; its pixels are the caller's from then on.
    int GetOutputs(Handle* handle, unsigned flags, uint32_t uid, unsigned count, TextureBuffer* output);

    int LinkerContextCreate(LinkerContext** context, unsigned version, unsigned target);
    int LinkerContextSetCallback(LinkerContext* context, int index, Callback function);
    int LinkerContextRelease(LinkerContext* context);
    int LinkerHandleCreate(LinkerHandle** handle, LinkerContext* context);
    int LinkerHandleRelease(LinkerHandle* handle);
    // UIDs already used in the link are renamed, each rename reported to callback 4.
    int LinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* data, size_t size);
    int LinkerHandleCreateShuffledOutput(LinkerHandle* handle, uint32_t* uid, unsigned format, unsigned mipCount, unsigned reserved,
                                         const ShuffleChannel channels[4]);
    int LinkerHandleConstifyInput(LinkerHandle* handle, uint32_t uid, const int values[4]);
    // Mode 2 clears the selection, mode 1 selects the source output uid. With a selection,
    // the link holds the graphs of the selected outputs; without, every graph.
    int LinkerHandleSelectOutputs(LinkerHandle* handle, unsigned mode, uint32_t uid);
    // The data stays valid until the handle is released.
    int LinkerHandleLink(LinkerHandle* handle, const void** data, size_t* size);

    // Test control. The call log lists the calls made since it was cleared, one a line
    // ("SetCallback 5", "PushAssemblyMemory", "Start", ...).
    core::string GetCallLog();
    void ClearCallLog();
    // The next call of the named operation ("Start", "GetOutputs", "Link", ...) answers result
    // without doing anything; result 0 removes the failure.
    void FailNextCall(const char* operation, int result);
    // Runs at the beginning of every Start, on the calling thread; null removes it.
    using StartHook = void (*)(Handle* handle, void* userData);
    void SetStartHook(StartHook hook, void* userData);
}
