/*
 * Links the assemblies of a batch of materials into one kit handle that those materials share.
 * PackSubstances pushes the packages, lets ShuffleOutputs define the channel layout and format of
 * each texture, selects the outputs, links, and gives each surviving material a reference to the
 * handle record. The kit reports renamed UIDs through a callback that reaches the current material
 * by a global, so one mutex covers the whole run. A material that fails alone is marked broken and
 * left out; a failure of the link or the handle breaks those still in the batch.
 */
#include "Runtime/Textures/Procedural/SubstanceLinker.h"

#include <cstring>
#include <mutex>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

namespace
{
    const unsigned kLinkerVersion = 0x10001;
    const unsigned kLinkerTarget = 19;
    const size_t kLinkedDataAlignment = 32;

    // The material the UID-collision callback works on; one link at a time.
    ProceduralMaterial* gLinkCurrentMaterial = nullptr;
    // Held for all the work of PackSubstances. It guards gLinkCurrentMaterial and also the
    // m_Pushed and m_PushedPrototypes marks on packages, which describe the one linker in use.
    std::mutex gLinkMutex;

    // Matches against the identifiers taken from the package, which this callback leaves
    // unchanged, and writes the new UID to the current ones. An output can be one texture's own
    // image and another's alpha source, so all textures are visited; for inputs the first match
    // ends the search.
    void LinkerUIDCollision(int kind, uint32_t oldUID, uint32_t newUID)
    {
        ProceduralMaterial* material = gLinkCurrentMaterial;
        if (material == nullptr)
            return;
        if (kind == SubstanceKit::kUIDCollisionOutput)
        {
            for (ProceduralTexture* texture : material->GetTextures())
            {
                if (texture == nullptr)
                    continue;
                if (texture->GetPackageOutputUID() == oldUID)
                    texture->SetOutputUID(newUID);
                if (texture->GetPackageAlphaSourceUID() == oldUID)
                    texture->SetCurrentAlphaSourceUID(newUID);
            }
            return;
        }
        for (SubstanceInput& input : material->GetInputs())
        {
            if (input.internalIdentifier == oldUID)
            {
                input.shuffledIdentifier = newUID;
                return;
            }
        }
    }

    bool LinkIsSizeOrSeed(const core::string& name) { return name == "$outputsize" || name == "$randomseed"; }

    void LinkMarkBroken(const ProceduralMaterialList& materials)
    {
        for (ProceduralMaterial* material : materials)
            material->SetFlags(kProceduralFlagBroken);
    }

    void LinkReport(const char* message, ProceduralMaterial* material)
    {
        ErrorStringObject(message, material != nullptr ? material->GetInstanceID() : 0);
    }

    void LinkReportCode(const char* format, int code, ProceduralMaterial* material)
    {
        core::string message;
        FormatString(message, format, code);
        LinkReport(message.c_str(), material);
    }

    // Fills the inputs' kit identifiers from a link of the package alone.
    bool LinkReadInputIdentifiers(ProceduralMaterial& material, SubstanceArchive& package)
    {
        SubstanceKit::LinkerContext* context = nullptr;
        SubstanceKit::LinkerHandle* linker = nullptr;
        SubstanceKit::Handle* handle = nullptr;
        const void* data = nullptr;
        size_t size = 0;
        // Each step runs only if the one before succeeded, so on failure the later pointers stay
        // null and the releases below skip them.
        bool ok = SubstanceKit::LinkerContextCreate(&context, kLinkerVersion, kLinkerTarget) == 0 &&
            SubstanceKit::LinkerHandleCreate(&linker, context) == 0 &&
            SubstanceKit::LinkerHandlePushAssemblyMemory(linker, package.GetPackageData(), package.GetPackageSize()) == 0 &&
            SubstanceKit::LinkerHandleLink(linker, &data, &size) == 0 &&
            SubstanceKit::HandleInit(&handle, GetSubstanceSystem()->GetContext(), data, size, 0) == 0;
        if (ok)
        {
            for (SubstanceInput& input : material.GetInputs())
            {
                SubstanceKit::InputDesc description = {};
                // Looked up by position, so internalIndex must follow the input order of the
                // package linked alone.
                if (SubstanceKit::GetInputDesc(handle, input.internalIndex, &description) == 0)
                    input.internalIdentifier = description.uid;
            }
        }
        // Released in reverse order of creation: the handle was set up on data that came from the
        // linker.
        if (handle != nullptr)
            SubstanceKit::ReleaseHandle(handle);
        if (linker != nullptr)
            SubstanceKit::LinkerHandleRelease(linker);
        if (context != nullptr)
            SubstanceKit::LinkerContextRelease(context);
        return ok;
    }

    void* LinkPrivateCopy(const void* data, size_t size)
    {
        void* copy = AllocateWithLabel(size, kLinkedDataAlignment, kMemSubstance, 0, "", __LINE__);
        if (copy != nullptr)
            std::memcpy(copy, data, size);
        return copy;
    }

    // Both PVRTC cases share one kit format; a format without a case falls back to RGBA8.
    int LinkKitFormat(int textureFormat)
    {
        switch (textureFormat)
        {
            case kTexFormatDXT1: return SubstanceKit::kFormatDXT1;
            case kTexFormatDXT5: return SubstanceKit::kFormatDXT5;
            case kTexFormatPVRTC_RGB4:
            case kTexFormatPVRTC_RGBA4: return SubstanceKit::kFormatPVRTC4;
            case kTexFormatETC_RGB4: return SubstanceKit::kFormatETC1;
            default: return SubstanceKit::kFormatRGBA8;
        }
    }
}

// Asks the kit for one shuffled output per texture, then moves the texture's output UID to it.
// Returns 0, or the kit's code at the first failure, leaving textures already handled with their
// new UIDs. Must follow the push, since a collision can change the UIDs read here.
int ShuffleOutputs(SubstanceKit::LinkerHandle* handle, ProceduralMaterial& material)
{
    for (ProceduralTexture* texture : material.GetTextures())
    {
        if (texture == nullptr)
            continue;
        const uint32_t self = texture->GetOutputUID();
        const bool hasAlphaSource = texture->GetAlphaSource() != 0 && texture->GetPackageAlphaSourceUID() != 0;
        SubstanceKit::ShuffleChannel rgba[4];
        switch (texture->GetLightmapFormat())
        {
            case 3:
                for (int c = 0; c < 3; c++)
                    rgba[c] = SubstanceKit::ShuffleChannel{ self, 1, 1.0f, 0.0f, true };
                rgba[3] = SubstanceKit::ShuffleChannel{ self, 0, 0.0f, 1.0f, true };
                break;
            case 4:
                rgba[0] = SubstanceKit::ShuffleChannel{ self, 0, 0.0f, 1.0f, true };
                rgba[1] = SubstanceKit::ShuffleChannel{ self, 1, 1.0f, 0.0f, true };
                rgba[2] = SubstanceKit::ShuffleChannel{ self, 2, 0.0f, 1.0f, true };
                rgba[3] = SubstanceKit::ShuffleChannel{ self, 3, 0.0f, 1.0f, true };
                break;
            default:
                for (uint32_t c = 0; c < 3; c++)
                    rgba[c] = SubstanceKit::ShuffleChannel{ self, c, 0.0f, 1.0f, false };
                // Alpha comes from another output when a source is set: its channel 0 if that
                // output is grayscale, else its channel 3. Otherwise the texture's own channel 3
                // is used.
                if (hasAlphaSource)
                    rgba[3] = SubstanceKit::ShuffleChannel{ texture->GetCurrentAlphaSourceUID(), texture->IsAlphaSourceGrayscale() ? 0u : 3u,
                                                            0.0f, 1.0f, false };
                else
                    rgba[3] = SubstanceKit::ShuffleChannel{ self, 3, 0.0f, 1.0f, false };
                break;
        }
        SubstanceKit::ShuffleChannel channels[4];
        const bool alphaFirst = texture->GetTextureFormat() == kTexFormatARGB32;
        // For ARGB32 the order is rotated by one: channels 0 to 3 take rgba[3], rgba[0], rgba[1],
        // rgba[2], so alpha comes first.
        for (int c = 0; c < 4; c++)
            channels[c] = alphaFirst ? rgba[(c + 3) % 4] : rgba[c];

        // Saved before SetOutputUID replaces it below, because PackSubstances selects outputs by
        // this earlier UID.
        texture->SetPreShuffleUID(self);
        uint32_t shuffled = 0;
        const int result = SubstanceKit::LinkerHandleCreateShuffledOutput(handle, &shuffled, (unsigned)LinkKitFormat(texture->GetTextureFormat()),
                                                                          (unsigned)texture->GetMipmaps(), 2, channels);
        if (result != 0)
            return result;
        texture->SetOutputUID(shuffled);
        if (hasAlphaSource)
        {
            // An input that alters the alpha source alters this texture too. With source UID 7 and
            // package UID 5, a set {7} becomes {7, 5}. Package UIDs are used because linking does
            // not rewrite them.
            for (SubstanceInput& input : material.GetInputs())
            {
                if (input.alteredTexturesUID.count(texture->GetPackageAlphaSourceUID()) != 0)
                    input.alteredTexturesUID.insert(texture->GetPackageOutputUID());
            }
        }
    }
    return 0;
}

// Results are left on the materials: each one linked gets the shared record, and one that fails is
// flagged broken. Without a system nothing is done, as the handle needs the system's context.
void PackSubstances(const ProceduralMaterialList& materials)
{
    if (materials.empty() || GetSubstanceSystem() == nullptr)
        return;
    std::lock_guard<std::mutex> linkLock(gLinkMutex);
    SubstanceKit::LinkerContext* context = nullptr;
    SubstanceKit::LinkerHandle* linker = nullptr;
    if (SubstanceKit::LinkerContextCreate(&context, kLinkerVersion, kLinkerTarget) != 0 ||
        SubstanceKit::LinkerContextSetCallback(context, SubstanceKit::kCallbackUIDCollision, reinterpret_cast<SubstanceKit::Callback>(&LinkerUIDCollision)) != 0 ||
        SubstanceKit::LinkerHandleCreate(&linker, context) != 0)
    {
        ErrorString("Failed to initialize substance linker");
        LinkMarkBroken(materials);
        // No package has been marked as pushed yet, so only the context needs releasing here.
        if (context != nullptr)
            SubstanceKit::LinkerContextRelease(context);
        return;
    }

    ProceduralMaterialList linked;
    for (ProceduralMaterial* material : materials)
    {
        // Broken materials are skipped, as are ones a relink gave a handle meanwhile.
        if (material->HasFlags(kProceduralFlagBroken) || material->GetHandleRecord() != nullptr)
            continue;
        SubstanceArchive* package = material->GetPackage();
        if (package == nullptr)
        {
            material->SetFlags(kProceduralFlagBroken);
            continue;
        }
        gLinkCurrentMaterial = material;
        // Undoes the UIDs of an earlier link before anything is pushed. The collision callback
        // writes over these values, so resetting them later would lose its changes.
        for (ProceduralTexture* texture : material->GetTextures())
        {
            if (texture != nullptr)
                texture->SetOutputUID(texture->GetPackageOutputUID());
        }
        ProceduralMaterial::Inputs& inputs = material->GetInputs();
        if (!inputs.empty() && inputs[0].internalIdentifier == 0 && !LinkReadInputIdentifiers(*material, *package))
        {
            LinkReport("Failed to initialize substance linker", material);
            material->SetFlags(kProceduralFlagBroken);
            continue;
        }
        for (SubstanceInput& input : inputs)
            input.shuffledIdentifier = input.internalIdentifier;
        for (ProceduralTexture* texture : material->GetTextures())
        {
            if (texture != nullptr)
                texture->SetCurrentAlphaSourceUID(texture->GetPackageAlphaSourceUID());
        }
        // A further material of a prototype already pushed needs its own copy of the assembly.
        if (!package->m_Pushed || package->m_PushedPrototypes.count(material->GetPrototypeName()) != 0)
        {
            // For a package with prototypes A and B, materials A, B, A push twice: the first A
            // pushes, B reuses that assembly as its name is not in the set, and the second A
            // pushes again.
            if (SubstanceKit::LinkerHandlePushAssemblyMemory(linker, package->GetPackageData(), package->GetPackageSize()) != 0)
            {
                LinkReport("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", material);
                material->SetFlags(kProceduralFlagBroken);
                continue;
            }
            package->m_Pushed = true;
        }
        package->m_PushedPrototypes.insert(material->GetPrototypeName());
        if (const int result = ShuffleOutputs(linker, *material))
        {
            LinkReportCode("Failed to pack substance (ShuffleOutputs, %d)", result, material);
            material->SetFlags(kProceduralFlagBroken);
            continue;
        }
        if (material->HasFlags(kProceduralFlagConstantSizeAndSeed))
        {
            for (const SubstanceInput& input : inputs)
            {
                if (!LinkIsSizeOrSeed(input.name))
                    continue;
                // Values are cast to int. A refusal only stops further constants; the material
                // still goes on to be linked.
                const int values[4] = { (int)input.value.scalar[0], (int)input.value.scalar[1], (int)input.value.scalar[2], (int)input.value.scalar[3] };
                if (SubstanceKit::LinkerHandleConstifyInput(linker, input.shuffledIdentifier, values) != 0)
                    break;
            }
        }
        linked.push_back(material);
    }
    gLinkCurrentMaterial = nullptr;

    if (!linked.empty())
    {
        if (SubstanceKit::LinkerHandleSelectOutputs(linker, SubstanceKit::kLinkerSelectClear, 0) != 0)
        {
            ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
            LinkMarkBroken(linked);
            linked.clear();
        }
        // Runs from the back so that erasing entry i does not shift those still to be visited. The
        // inner break is needed as the material has left the list.
        for (size_t i = linked.size(); i-- > 0;)
        {
            ProceduralMaterial* material = linked[i];
            for (ProceduralTexture* texture : material->GetTextures())
            {
                if (texture == nullptr)
                    continue;
                if (const int result = SubstanceKit::LinkerHandleSelectOutputs(linker, SubstanceKit::kLinkerSelectOne, texture->GetPreShuffleUID()))
                {
                    LinkReportCode("Failed to pack substance (Substance_Linker_Select_Select, %d)", result, material);
                    material->SetFlags(kProceduralFlagBroken);
                    linked.erase(linked.begin() + (ptrdiff_t)i);
                    break;
                }
            }
        }
    }

    // Each exit after the pushes must run this once. Marks left on a package would make the next
    // call skip its push, although that call has a new, empty linker.
    auto releaseLinker = [&] {
        for (ProceduralMaterial* material : materials)
        {
            if (SubstanceArchive* package = material->GetPackage())
            {
                package->m_Pushed = false;
                package->m_PushedPrototypes.clear();
            }
        }
        SubstanceKit::LinkerHandleRelease(linker);
        SubstanceKit::LinkerContextRelease(context);
    };
    if (linked.empty())
    {
        releaseLinker();
        return;
    }

    SubstanceHandleRecord* record = DUROZ_NEW(SubstanceHandleRecord, kMemSubstance)();
    ProceduralMaterial* first = linked.front();
    SubstanceArchive* firstPackage = first->GetPackage();
    // Only a link of one material can be stored under a prototype name; a batch mixes several. The
    // flag is read here before the loop below rewrites it to record who owns the data.
    const bool single = linked.size() == 1 && first->HasFlags(kProceduralFlagForeignLinkedData);
    const void* data = nullptr;
    size_t size = 0;
    bool ownsData = true;
    if (single && firstPackage->IsLinked(first->GetPrototypeName()))
    {
        // Skips only the link itself. The pushes and shuffles above had to run all the same, since
        // they settle the UIDs by which inputs are later matched against the handle.
        data = firstPackage->GetLinkedBinaryData(first->GetPrototypeName());
        ownsData = false;
    }
    else
    {
        const void* fresh = nullptr;
        if (SubstanceKit::LinkerHandleLink(linker, &fresh, &size) != 0)
        {
            LinkReport("Failed to pack substances (substanceLinkerHandleLink)", first);
            LinkMarkBroken(linked);
            DUROZ_DELETE(record, kMemSubstance);
            releaseLinker();
            return;
        }
        if (single && firstPackage->SaveLinkedBinaryData(first->GetPrototypeName(), fresh, size))
        {
            data = firstPackage->GetLinkedBinaryData(first->GetPrototypeName());
            ownsData = false;
        }
        else
        {
            if (single)
            {
                core::string message;
                FormatString(message, "Failed to save SBSBIN data for material %s", first->GetName());
                WarningStringObject(message, first->GetInstanceID());
            }
            // Used for batches, for unflagged materials and when the package could not keep a
            // copy. The data must be copied because the linker that produced it is released before
            // the handle is set up.
            data = LinkPrivateCopy(fresh, size);
            if (data == nullptr)
            {
                LinkReport("Could not allocate memory for Substance linked data", first);
                LinkMarkBroken(linked);
                DUROZ_DELETE(record, kMemSubstance);
                releaseLinker();
                return;
            }
        }
    }
    // The last material to let go frees private data; package data stays with the package.
    for (ProceduralMaterial* material : linked)
    {
        if (ownsData)
            material->ClearFlags(kProceduralFlagForeignLinkedData);
        else
            material->SetFlags(kProceduralFlagForeignLinkedData);
    }
    record->linkedData = const_cast<void*>(data);
    releaseLinker();

    // Package data goes in with size 0, since m_LinkedData keeps pointers without sizes; private
    // data passes its real size. On failure only the private copy is freed.
    if (SubstanceKit::HandleInit(&record->handle, GetSubstanceSystem()->GetContext(), data, ownsData ? size : 0, 0) != 0)
    {
        LinkReport("Failed to pack substances (substanceHandleInit)", first);
        LinkMarkBroken(linked);
        if (ownsData)
            FreeWithLabel(record->linkedData, kMemSubstance);
        DUROZ_DELETE(record, kMemSubstance);
        return;
    }

    for (ProceduralMaterial* material : linked)
    {
        for (SubstanceInput& input : material->GetInputs())
        {
            bool found = false;
            SubstanceKit::InputDesc description = {};
            // Indices belong to the new shared handle, so each is searched for by UID until the
            // kit reports no further input. With UIDs 40, 41, 42 in the handle, an input shuffled
            // to 42 gets index 2.
            for (unsigned index = 0; SubstanceKit::GetInputDesc(record->handle, index, &description) == 0; index++)
            {
                if (description.uid == input.shuffledIdentifier)
                {
                    input.internalIndex = index;
                    found = true;
                    break;
                }
            }
            // A size or seed input made constant may be gone from the handle. Any other missing
            // input breaks the material, while the loop goes on to report the rest.
            if (!found && !(material->HasFlags(kProceduralFlagConstantSizeAndSeed) && LinkIsSizeOrSeed(input.name)))
            {
                LinkReport("Failed to pack substances (SubstanceInputDesc)", material);
                material->SetFlags(kProceduralFlagBroken);
            }
        }
        if (!material->HasFlags(kProceduralFlagBroken))
        {
            record->referenceCount++;
            material->SetHandleRecord(record);
        }
    }
    // Nobody took the record, so it is dismantled here: the handle goes before the data it was set
    // up on.
    if (record->referenceCount == 0)
    {
        SubstanceKit::ReleaseHandle(record->handle);
        if (ownsData)
            FreeWithLabel(record->linkedData, kMemSubstance);
        DUROZ_DELETE(record, kMemSubstance);
    }
}
