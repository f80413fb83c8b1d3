// One generation of a procedural material, on the procedural-texture system's worker: cached
// outputs first, then the changed inputs and the wanted outputs pushed to the kit and one run
// of it, during which the kit asks for image inputs.
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceLinker.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Goes with a null value in pass 1 of ApplyInputs, so the kit is told which input is concerned
    // and not what it holds.
    const unsigned kGenerationHintFlags = SubstanceKit::kPushInputHint;
    const unsigned kGenerationOutputsFirstPass = 2;
    const unsigned kGenerationOutputsSecondPass = 2050;
    // Bounds both sides of a requested image before the size is cast to uint16_t or multiplied:
    // the largest buffer is 8192 * 8192 * 8 = 536870912 bytes.
    const uint32_t kGenerationMaxImageSide = 8192;

    // The two inputs a link with fixed size and seed turns into constants; ApplyInputs must not
    // push them then.
    bool GenerationIsSizeOrSeed(const core::string& name) { return name == "$outputsize" || name == "$randomseed"; }

    // The engine format an image input of the kit format is converted to, and its 16-bit
    // width (0 for 8-bit images). Compressed kit formats are refused: their images hold no
    // pixel memory here.
    bool GenerationImageFormat(int kitFormat, int& engineFormat, int& wideBytesPerPixel)
    {
        wideBytesPerPixel = 0;
        switch (kitFormat)
        {
            case SubstanceKit::kFormatRGBA8: engineFormat = kTexFormatRGBA32; return true;
            case SubstanceKit::kFormatRGB8: engineFormat = kTexFormatRGB24; return true;
            case SubstanceKit::kFormatL8: engineFormat = kTexFormatAlpha8; return true;
            // 16-bit formats get an 8-bit engine image, which is widened afterwards. The width
            // counts a whole pixel: 4 channels of 2 bytes are 8, and 3 channels are 6.
            case SubstanceKit::kFormatRGBA16:
                engineFormat = kTexFormatRGBA32;
                wideBytesPerPixel = 8;
                return true;
            case SubstanceKit::kFormatRGB16:
                engineFormat = kTexFormatRGB24;
                wideBytesPerPixel = 6;
                return true;
            default: return false;
        }
    }
}

// False means that nothing needed a run. True covers a finished run, outputs taken whole from the
// cache, a material that cannot run at all, and a start that failed, which is only logged.
bool ProceduralMaterial::StartComputation(SubstanceResults& results)
{
    SubstanceSystem* system = GetSubstanceSystem();
    SubstanceKit::Handle* handle = GetKitHandle();
    if (HasFlags(kProceduralFlagBroken) || system == nullptr || handle == nullptr)
        return true;
    SubstanceUIDSet cached;
    // When this returns false, the set is still used: SelectOutputs leaves out each output named
    // in it, so only the others are asked of the kit.
    if (LoadCachedOutputs(*this, cached))
    {
        // The cached outputs stand in for the run, so the values no longer wait to be pushed. The
        // changed mark is not touched here.
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~(uint32_t)kSubstanceInputToPush;
        return true;
    }
    system->ApplyGenerationBudget();
    bool changed = false;
    SubstanceUIDSet wanted;
    // The order matters. Pass 0 pushes values and gathers the outputs they alter, and
    // SelectOutputs then pushes those outputs. Pass 1 sends the hints and clears the marks pass 0
    // reads, and the outputs are pushed a second time with other flags.
    ApplyInputs(changed, 0, wanted);
    if (IsReadable())
    {
        // A readable material asks for each of its resolved outputs, not just those altered by a
        // marked input.
        for (ProceduralTexture* texture : m_ResolvedTextures)
        {
            if (texture != nullptr)
                wanted.insert(texture->GetPackageOutputUID());
        }
    }
    SelectOutputs(changed, 0, wanted, cached);
    ApplyInputs(changed, 1, wanted);
    SelectOutputs(changed, 1, wanted, cached);
    // A readable material runs even when nothing changed. For the others, changed is true here
    // only if the second SelectOutputs still found an output to make.
    if (IsReadable() || changed)
    {
        if (SubstanceKit::Start(handle, 0) != 0)
            ErrorStringObject("Failed to start substance computation", GetInstanceID());
        SubstanceKit::EndPush(handle);
        SaveCachedOutputs(*this, results, cached);
        return true;
    }
    // The pushes are closed on this path too, although no run followed them.
    SubstanceKit::EndPush(handle);
    return false;
}

// Pass 0 pushes the values of marked inputs and adds the outputs they alter to wanted. Pass 1
// pushes hints, sets changed and clears the marks. Pass 0 leaves the marks alone because pass 1
// still needs them.
void ProceduralMaterial::ApplyInputs(bool& changed, int pass, SubstanceUIDSet& wanted)
{
    SubstanceKit::Handle* handle = GetKitHandle();
    Mutex::AutoLock lock(GetInputMutex());
    size_t imageSlot = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const bool image = input.internalType == kSubstanceInternalImage;
        // The slot is the number of image inputs before this one, and it is counted ahead of every
        // continue below. An image input that is skipped must still use up its slot, or the next
        // one would push the wrong image.
        const size_t slot = imageSlot;
        if (image)
            imageSlot++;
        if (HasFlags(kProceduralFlagConstantSizeAndSeed) && GenerationIsSizeOrSeed(input.name))
            continue;
        if (pass == 1)
        {
            // An input marked as cached gets its hint in each generation, changed or not, and so
            // counts as a change as well.
            if (input.flags & (kSubstanceInputChanged | kSubstanceInputCached))
            {
                // The no-hint mark stops only the push; the input still counts as changed.
                if ((input.flags & kSubstanceInputNoHint) == 0 &&
                    SubstanceKit::PushInput(handle, kGenerationHintFlags, input.internalIndex, (unsigned)input.internalType, nullptr, nullptr) != 0)
                    ErrorStringObject("Failed to apply substance input as hint", GetInstanceID());
                changed = true;
                input.flags &= ~(uint32_t)kSubstanceInputChanged;
            }
            // An input that only waited to be pushed, as after a read, causes a run without a
            // hint.
            if (input.flags & kSubstanceInputToPush)
            {
                changed = true;
                input.flags &= ~(uint32_t)kSubstanceInputToPush;
            }
            continue;
        }
        if ((input.flags & (kSubstanceInputChanged | kSubstanceInputToPush)) == 0)
            continue;
        int result = 0;
        bool pushed = false;
        switch (input.internalType)
        {
            case 0:
            case 1:
            case 2:
            case 3:
                result = SubstanceKit::PushInput(handle, 0, input.internalIndex, (unsigned)input.internalType, input.value.scalar, nullptr);
                pushed = true;
                break;
            // Integer inputs are stored as floats, so they are converted before the kit reads them
            // as int32. The cast drops the fraction: 7.9 becomes 7. Four values are converted
            // whatever the input's component count.
            case 4:
            case 8:
            case 9:
            case 10:
            {
                const int32_t values[4] = { (int32_t)input.value.scalar[0], (int32_t)input.value.scalar[1], (int32_t)input.value.scalar[2],
                                            (int32_t)input.value.scalar[3] };
                result = SubstanceKit::PushInput(handle, 0, input.internalIndex, (unsigned)input.internalType, values, nullptr);
                pushed = true;
                break;
            }
            case kSubstanceInternalImage:
                if (slot < m_ImageSlots.size())
                {
                    // What is pushed is the slot's request record, not pixels. ApplyTextureInput
                    // fills the same record with size, format and pixel pointer when the kit asks
                    // for the image.
                    result = SubstanceKit::PushInput(handle, 0, input.internalIndex, (unsigned)input.internalType, m_ImageSlots[slot].request, nullptr);
                    pushed = true;
                }
                else
                    ErrorStringObject("failed to apply substance input image", GetInstanceID());
                break;
            default: ErrorStringObject("unsupported substance input type", GetInstanceID()); break;
        }
        if (pushed && result != 0)
            ErrorStringObject("Failed to apply substance input", GetInstanceID());
        // Reached after a failed push too, so the altered outputs are wanted either way. The set
        // keeps an output altered by several inputs once.
        wanted.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

// Pushes the outputs that are wanted and not cached. Wanted and cached hold package output UIDs,
// while the kit and the system's map take the output UID, so the two must not be mixed.
void ProceduralMaterial::SelectOutputs(bool& changed, int pass, SubstanceUIDSet& wanted, const SubstanceUIDSet& cached)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (pass == 0)
    {
        for (ProceduralTexture* texture : m_ResolvedTextures)
        {
            // A texture without data has never been filled, so it is made even if no input that
            // alters it is marked.
            if (texture != nullptr && texture->GetDataWidth() == 0)
            {
                wanted.insert(texture->GetPackageOutputUID());
                changed = true;
            }
        }
    }
    // The map is rebuilt in each pass; without the clear, entries of the earlier pass or of
    // another generation would remain.
    system->ClearOutputMap();
    std::vector<uint32_t, stl_allocator<uint32_t, kMemSubstance>> outputs;
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr)
            continue;
        const uint32_t id = texture->GetPackageOutputUID();
        if (wanted.count(id) == 0 || cached.count(id) != 0)
            continue;
        system->MapOutput(texture->GetOutputUID(), texture);
        outputs.push_back(texture->GetOutputUID());
    }
    // Clearing wanted in pass 0 carries over: pass 1 may set changed again for its hints, but it
    // then finds no output either and resets it, so no run is started for hints alone.
    if (outputs.empty())
    {
        wanted.clear();
        changed = false;
        return;
    }
    if (SubstanceKit::PushOutputs(GetKitHandle(), pass == 0 ? kGenerationOutputsFirstPass : kGenerationOutputsSecondPass, outputs.data(),
                                  (unsigned)outputs.size(), 0) != 0)
        ErrorStringObject("Failed to apply substance texture outputs", GetInstanceID());
}

// Answers the kit's request for an image during the run. The slot is found as in ApplyInputs, by
// counting the image inputs before the one asked for; both counts must stay alike.
void ProceduralMaterial::ApplyTextureInput(unsigned inputIndex, const SubstanceImageRequest& request)
{
    size_t slotIndex = 0;
    const SubstanceInput* found = nullptr;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalIndex == inputIndex)
        {
            found = &input;
            break;
        }
        if (input.internalType == kSubstanceInternalImage)
            slotIndex++;
    }
    if (found == nullptr || slotIndex >= m_ImageSlots.size() || request.requestedWidth == 0 || request.requestedHeight == 0 ||
        request.requestedWidth > kGenerationMaxImageSide || request.requestedHeight > kGenerationMaxImageSide)
    {
        ErrorStringObject("Failed to push Substance texture input", GetInstanceID());
        return;
    }
    int engineFormat = 0, wideBytes = 0;
    if (!GenerationImageFormat(request.requestedFormat, engineFormat, wideBytes))
    {
        ErrorStringObject("Failed to push Substance texture input : unsupported format", GetInstanceID());
        return;
    }
    SubstanceImageInputSlot& slot = m_ImageSlots[slotIndex];
    SubstanceImageRequest& record = *slot.request;
    const int width = (int)request.requestedWidth, height = (int)request.requestedHeight;
    // With the same size and format as last time the buffers and the record are kept. The pixels
    // are still filled again below, since the texture may have changed.
    const bool same = record.requestedWidth == request.requestedWidth && record.requestedHeight == request.requestedHeight &&
        record.requestedFormat == request.requestedFormat && slot.image != nullptr;
    if (!same)
    {
        // The copy brings the requested fields that the comparison above reads next time; the
        // fields describing the actual image are then set from them.
        record = request;
        record.width = (uint16_t)width;
        record.height = (uint16_t)height;
        record.format = request.requestedFormat;
        record.reserved = 0;
        record.mipCount = request.requestedMipCount;
        if (slot.image == nullptr)
            slot.image = new PixelImageBuffer(width, height, engineFormat);
        else
            slot.image->Reformat(width, height, engineFormat, true);
        FreeWithLabel(slot.wideBuffer, kMemSubstance);
        // Reset so that a switch from a 16-bit to an 8-bit format leaves no pointer to freed
        // memory.
        slot.wideBuffer = nullptr;
        if (wideBytes != 0)
        {
            slot.wideBuffer = static_cast<uint8_t*>(AllocateWithLabel((size_t)width * (size_t)height * (size_t)wideBytes, 16, kMemSubstance, 0, "", __LINE__));
            if (slot.wideBuffer == nullptr)
            {
                ErrorStringObject("Could not allocate memory for textureInput.buffer (ApplyTextureInput)", GetInstanceID());
                return;
            }
            // For 16-bit formats the kit reads the widened copy, and the engine image is only its
            // source.
            record.pixels = slot.wideBuffer;
        }
        else
            record.pixels = slot.image->GetData();
    }
    PixelImageBuffer& image = *slot.image;
    if (!image.IsValid())
        return;
    // An input without a texture reads as plain white. Only a read-back image is flipped; a
    // uniform fill looks the same either way up.
    if (slot.texture == nullptr)
        PixelImage::Clear(image, ColorRGBA32(255, 255, 255, 255), 3);
    else if (slot.texture->ReadbackImage(image, 0))
        PixelImage::FlipVertical(image);
    else
    {
        ErrorStringObject("Incorrect ProceduralMaterial input", GetInstanceID());
        if (slot.texture->GetRawImageData() == nullptr)
            ErrorStringObject("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport", slot.texture->GetInstanceID());
        else
            ErrorStringObject("ProceduralMaterial: Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material",
                              slot.texture->GetInstanceID());
        // Solid red makes the failed input visible in the outputs, and the run goes on.
        PixelImage::Clear(image, ColorRGBA32(255, 0, 0, 255), 3);
    }
    if (wideBytes != 0 && slot.wideBuffer != nullptr)
    {
        const size_t channels = (size_t)wideBytes / 2;
        const size_t count = (size_t)width * (size_t)height * channels;
        const uint8_t* narrow = image.GetData();
        uint16_t* wide = reinterpret_cast<uint16_t*>(slot.wideBuffer);
        // 257 spreads 8 bits over the full 16-bit range: 0 stays 0, 128 becomes 32896 and 255
        // becomes 65535. The image is read as one run of bytes, which relies on rows without
        // padding.
        for (size_t i = 0; i < count; i++)
            wide[i] = (uint16_t)(narrow[i] * 257);
    }
}
