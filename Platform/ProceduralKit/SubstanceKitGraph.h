// The kit's own model of graphs, shared by the linker and the computing handles, with the text
// form both read and write.
#pragma once

#include <cstdint>
#include <vector>
#include "Platform/ProceduralKit/SubstanceKit.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace SubstanceKit
{
    struct KitInput
    {
        uint32_t uid = 0;
        int type = 0;
        core::string name;
        int imageWidth = 0, imageHeight = 0, imageFormat = 0;
        bool constant = false;
        int constantValues[4] = { 0, 0, 0, 0 };
    };

    enum KitSourceKind
    {
        kSourceConstant,
        kSourceColor,
        kSourceImage
    };

    struct KitSource
    {
        uint32_t uid = 0;
        int width = 1, height = 1;
        KitSourceKind kind = kSourceConstant;
        float constant[4] = { 0, 0, 0, 1 };
        uint32_t inputUID = 0;
    };

    struct KitGraph
    {
        core::string name;
        std::vector<KitInput, stl_allocator<KitInput, kMemSubstance>> inputs;
        std::vector<KitSource, stl_allocator<KitSource, kMemSubstance>> outputs;
    };

    struct KitShuffled
    {
        uint32_t uid = 0;
        int format = 0;
        int mipCount = 0;
        ShuffleChannel channels[4] = {};
    };

    using KitGraphs = std::vector<KitGraph, stl_allocator<KitGraph, kMemSubstance>>;
    using KitShuffledList = std::vector<KitShuffled, stl_allocator<KitShuffled, kMemSubstance>>;

    // "kitpackage 1" texts (packages) and "kitlinked 1" texts (linked data, which may also hold
    // constant inputs and shuffled outputs). False on any malformed line.
    bool ParseKitText(const char* text, size_t size, bool linked, KitGraphs& graphs, KitShuffledList& shuffled);
    core::string WriteLinkedText(const KitGraphs& graphs, const KitShuffledList& shuffled);

    bool IsKnownOutputFormat(int format);
    // Bytes of one level of an output of the format.
    size_t KitLevelSize(int width, int height, int format);

    void AppendCallLog(const core::string& line);
    // The injected answer for the operation, 0 when none is waiting (it is consumed).
    int TakeInjectedFailure(const char* operation);
}
