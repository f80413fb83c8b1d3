// The records the procedural materials, their textures and the procedural-texture system
// share: input values and descriptions, the shared kit handle, the kit's output and image
// records, and the flag words.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "Platform/ProceduralKit/SubstanceKit.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/PPtr.h"

class Texture2D;
class ProceduralTexture;
class PixelImageBuffer;

// Bits of ProceduralMaterial's m_Flags.
enum ProceduralMaterialFlags
{
    kProceduralFlagClearedOnRead = 0x1,
    kProceduralFlagAnimated = 0x4,
    kProceduralFlagSharesSourceTextures = 0x8,
    kProceduralFlagConstantSizeAndSeed = 0x20,
    kProceduralFlagGenerateInPlayMode = 0x40,
    kProceduralFlagForeignLinkedData = 0x80,
    kProceduralFlagBroken = 0x800,
    kProceduralFlagReadable = 0x1000,
    kProceduralFlagBatchEnd = 0x2000,
    kProceduralFlagRemoved = 0x4000,
    kProceduralFlagCacheWritten = 0x8000,
    kProceduralFlagChangePending = 0x10000
};

// Bits of SubstanceInput::flags.
enum SubstanceInputFlags
{
    kSubstanceInputNoHint = 0x1,
    kSubstanceInputChanged = 0x2,
    kSubstanceInputCached = 0x4,
    kSubstanceInputToPush = 0x8,
    kSubstanceInputClamp = 0x10
};

// Loading behaviours.
enum ProceduralLoadingBehavior
{
    kProceduralDoNothing = 0,
    kProceduralGenerate = 1,
    kProceduralBakeAndKeep = 2,
    kProceduralBakeAndDiscard = 3,
    kProceduralCache = 4,
    kProceduralDoNothingAndCache = 5
};

// The engine's property type of an enumeration and of a texture input.
enum
{
    kSubstanceTypeEnum = 7,
    kSubstanceTypeTexture = 8,
    kSubstanceInternalImage = 5
};

struct SubstanceValue
{
    float scalar[4];
    // In a queued change, the texture's instance ID.
    PPtr<Texture2D> texture;

    SubstanceValue()
        : scalar{ 0, 0, 0, 0 } {}
    SubstanceValue(float a, float b, float c, float d)
        : scalar{ a, b, c, d } {}

    static const char* GetTypeString() { return "SubstanceValue"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    int value = 0;
    core::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

using SubstanceUIDSet = std::set<uint32_t, std::less<uint32_t>, stl_allocator<uint32_t, kMemSubstance>>;

struct SubstanceInput
{
    core::string name;
    core::string label;
    core::string group;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // The identifier the link under way gave the input; not stored.
    uint32_t shuffledIdentifier = 0;
    std::vector<core::string, stl_allocator<core::string, kMemSubstance>> componentLabels;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem, stl_allocator<SubstanceEnumItem, kMemSubstance>> enumValues;
    uint32_t flags = kSubstanceInputToPush;
    SubstanceUIDSet alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The number of scalars an input of the kit type carries; -1 for images and unknown types.
int SubstanceComponentCount(int internalType);
bool SubstanceIsIntegerType(int internalType);
// Budget bytes of a cache level or requested cache size.
uint32_t SubstanceCacheBudget(int index);

struct Hash128
{
    uint8_t bytes[16] = {};

    static const char* GetTypeString() { return "Hash128"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One kit handle over linked data, shared by the materials linked together.
struct SubstanceHandleRecord
{
    void* linkedData = nullptr;
    SubstanceKit::Handle* handle = nullptr;
    // Released from the main thread and the worker.
    std::atomic<int> referenceCount{ 0 };
};

using SubstanceTextureBuffer = SubstanceKit::TextureBuffer;
using SubstanceImageRequest = SubstanceKit::ImageRequest;

// One image input of a material: the texture that feeds it and what was given to the kit.
struct SubstanceImageInputSlot
{
    Texture2D* texture = nullptr;
    PixelImageBuffer* image = nullptr;
    SubstanceImageRequest* request = nullptr;
    uint8_t* wideBuffer = nullptr;
};

using SubstanceValues = std::map<core::string, SubstanceValue, std::less<core::string>,
                                 stl_allocator<std::pair<const core::string, SubstanceValue>, kMemSubstance>>;
using SubstanceResults = std::map<ProceduralTexture*, SubstanceTextureBuffer, std::less<ProceduralTexture*>,
                                  stl_allocator<std::pair<ProceduralTexture* const, SubstanceTextureBuffer>, kMemSubstance>>;
