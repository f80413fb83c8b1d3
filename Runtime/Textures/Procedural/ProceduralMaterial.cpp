/*
 * Keeps the named inputs, texture references and kit handle of a material whose textures are
 * computed. Loading resolves the references, links alpha sources and hands the material to the
 * SubstanceSystem, which queues preparation and generation. The property setters queue a change
 * there; SetInputValue is where a value is clamped, stored and marked as changed. One process-wide
 * mutex guards property reads and value changes, and a kit handle may be shared through a
 * reference count. Image slots and resolved textures run parallel to the image inputs and texture
 * references, so their order must be kept.
 */
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

#include <cmath>
#include <cstring>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceLinker.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/Texture2D.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ProceduralMaterial)

namespace
{
    // The elements are transferred as separately named fields, not as an array, so these spellings
    // are part of the stored form.
    const char* const kSubstanceScalarNames[4] = { "scalar[0]", "scalar[1]", "scalar[2]", "scalar[3]" };
    const char* const kHashByteNames[16] = { "bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",
                                             "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                             "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]" };

    // The process-wide input mutex, made before any material exists.
    Mutex gProceduralInputMutex;

    // The two inputs whose values may be built into the link; SetInputValue needs a new link when
    // one of them is set.
    bool ProceduralIsSizeOrSeed(const core::string& name) { return name == "$outputsize" || name == "$randomseed"; }

    bool ProceduralUsesCache(int behavior) { return behavior == kProceduralCache || behavior == kProceduralDoNothingAndCache; }

    // A copy is resolved so that the stored reference keeps its instance ID.
    template<class T>
    T* ProceduralResolve(const PPtr<T>& reference)
    {
        // Instance ID 0 stands for no object, so there is nothing to resolve.
        if (reference.GetInstanceID() == 0)
            return nullptr;
        PPtr<T> copy = reference;
        return copy.Resolve();
    }

    // The class check is what makes the callers' static_casts valid: an ID that belongs to an
    // object of another class gives null, just like an unknown one.
    Object* ProceduralResolveThreadSafe(int instanceID, int classID)
    {
        Object* object = InstanceIDToObjectThreadSafe(instanceID);
        return object != nullptr && object->GetClassID() == classID ? object : nullptr;
    }

    SubstanceSystem* ProceduralSystem() { return GetSubstanceSystem(); }
}

// Gives how many entries of SubstanceValue::scalar a type uses, for example 3 for type 9. A type
// without scalars gives -1, which callers catch by testing for less than 1 before they loop or
// copy.
int SubstanceComponentCount(int internalType)
{
    switch (internalType)
    {
        case 0:
        case 4: return 1;
        case 1:
        case 8: return 2;
        case 2:
        case 9: return 3;
        case 3:
        case 10: return 4;
        default: return -1;
    }
}

// Has to agree with SubstanceComponentCount: 4 is the single integer, and 8, 9 and 10 are the
// integer types with two, three and four components.
bool SubstanceIsIntegerType(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

// The first three steps double from 64 * 1024 * 1024. Index 3 gives 0 and any other index,
// negative ones included, gives 1, so callers have to keep 0 and 1 apart.
uint32_t SubstanceCacheBudget(int index)
{
    switch (index)
    {
        case 0: return 67108864u;
        case 1: return 134217728u;
        case 2: return 268435456u;
        case 3: return 0u;
        default: return 1u;
    }
}

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 4; i++)
        transfer.Transfer(scalar[i], kSubstanceScalarNames[i]);
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(value);
    TRANSFER(text);
}

// The order of these lines is the stored layout. Moving or adding a field changes what is read
// from existing data.
template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(label);
    TRANSFER(group);
    TRANSFER(type);
    TRANSFER(value);
    TRANSFER(internalType);
    TRANSFER(internalIndex);
    TRANSFER(internalIdentifier);
    TRANSFER(componentLabels);
    TRANSFER(minimum);
    TRANSFER(maximum);
    TRANSFER(step);
    TRANSFER(flags);
    TRANSFER(alteredTexturesUID);
    TRANSFER(enumValues);
}

template<class TransferFunction>
void Hash128::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 16; i++)
        transfer.Transfer(bytes[i], kHashByteNames[i]);
}

// One mutex serves all materials. SetProceduralEnum and SetProceduralTexture hold it while
// QueueValue takes it again on the same thread, so it has to stay recursive.
Mutex& ProceduralMaterial::GetInputMutex()
{
    return gProceduralInputMutex;
}

// A requested cache size of 4 goes with level 0, the pair SetCacheSize(4) would give. The update
// rate is in milliseconds. The load batch is taken from the system when there is one and is 0
// otherwise, so a material can be made before the system exists.
ProceduralMaterial::ProceduralMaterial(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_CacheLevel(0)
    , m_RequestedCacheSize(4)
    , m_Package(nullptr)
    , m_HandleRecord(nullptr)
    , m_Width(9)
    , m_Height(9)
    , m_GenerateMipmaps(true)
    , m_AnimationUpdateRate(42)
    , m_LastTime(0.0f)
    , m_Flags(0)
    , m_LoadingBehavior(kProceduralGenerate)
    , m_LoadBatch(GetSubstanceSystem() != nullptr ? GetSubstanceSystem()->GetLoadBatch() : 0)
{
}

// The system lets go of the material first, so it no longer holds it when the handle and image
// buffers are freed.
ProceduralMaterial::~ProceduralMaterial()
{
    if (SubstanceSystem* system = ProceduralSystem())
        system->RemoveMaterial(this);
    ReleaseKitHandle();
    FreeImageSlots();
    // Textures keep a pointer to their material; none may outlive it.
    dynamic_array<Object*> textures(kMemTempAlloc);
    // All procedural textures are searched, not just m_Textures, because a texture that is no
    // longer referenced here may still point back to this material.
    FindObjectsOfType(kClassID_ProceduralTexture, &textures, false);
    for (Object* object : textures)
    {
        ProceduralTexture* texture = static_cast<ProceduralTexture*>(object);
        if (texture->GetMaterialPointer() == this)
            texture->SetMaterialPointer(nullptr);
    }
}

// A slot owns its request, image and wide buffer, and each is freed the way it was allocated. The
// texture pointer is only borrowed and is left alone.
void ProceduralMaterial::FreeImageSlots()
{
    for (SubstanceImageInputSlot& slot : m_ImageSlots)
    {
        DUROZ_DELETE(slot.request, kMemSubstance);
        delete slot.image;
        FreeWithLabel(slot.wideBuffer, kMemSubstance);
    }
    m_ImageSlots.clear();
}

// Drops just the converted images; slots, requests and wide buffers stay. A request that pointed
// into an image must be filled again before it is read.
void ProceduralMaterial::FreeImageInputBuffers()
{
    for (SubstanceImageInputSlot& slot : m_ImageSlots)
    {
        delete slot.image;
        slot.image = nullptr;
    }
}

// The entry is set to null and not removed, because m_ResolvedTextures is matched to m_Textures by
// index.
void ProceduralMaterial::ForgetTexture(ProceduralTexture* texture)
{
    for (ProceduralTexture*& entry : m_ResolvedTextures)
    {
        if (entry == texture)
            entry = nullptr;
    }
}

// Null clears only the pointer. The stored reference is kept, so ResolveReferences can find the
// package again later.
void ProceduralMaterial::SetPackage(SubstanceArchive* package)
{
    m_Package = package;
    if (package == nullptr)
        return;
    m_SubstancePackage.SetInstanceID(package->GetInstanceID());
}

// Uses the thread-safe lookup, as it runs off the main thread. Alpha sources are linked second
// because that step walks the textures resolved just before. Only the generate and cache
// behaviours are prepared here; the others wait for AwakeFromLoad or an explicit rebuild.
void ProceduralMaterial::AwakeOnLoadingThread()
{
    ResolveReferences(true);
    LinkAlphaSources();
    if (m_LoadingBehavior == kProceduralGenerate || m_LoadingBehavior == kProceduralCache)
    {
        if (SubstanceSystem* system = ProceduralSystem())
            system->QueueForPreparation(this);
    }
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SubstanceSystem* system = ProceduralSystem();
    // With kAwakeCachedBundle set nothing is resolved or queued here; the registration for
    // animation below happens in either case.
    if ((mode & kAwakeCachedBundle) == 0)
    {
        ResolveReferences(false);
        LinkAlphaSources();
        if (m_LoadingBehavior != kProceduralDoNothing && m_LoadingBehavior != kProceduralDoNothingAndCache && system != nullptr)
            system->QueueForGeneration(this);
    }
    if (system != nullptr)
        system->RegisterAnimatedMaterial(this);
}

// Compares length and bytes, so case matters, and returns the first match when a name occurs
// twice. The pointer leads into m_Inputs and is valid only until that array changes.
SubstanceInput* ProceduralMaterial::FindInput(const core::string& name)
{
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.name.size() == name.size() && std::memcmp(input.name.data(), name.data(), name.size()) == 0)
            return &input;
    }
    return nullptr;
}

// Common end of the property setters. It does not touch m_Inputs but passes the change to the
// system; an unknown name, or the lack of a system, drops the value silently.
void ProceduralMaterial::QueueValue(const core::string& name, const SubstanceValue& value)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    if (FindInput(name) == nullptr)
        return;
    if (SubstanceSystem* system = ProceduralSystem())
        system->QueueInputChange(this, name, value);
}

bool ProceduralMaterial::HasProceduralProperty(const core::string& name)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    return FindInput(name) != nullptr;
}

// Booleans are stored as a float, and just values above 0.5 count as true: 0.5 itself is false, as
// is an unknown name.
bool ProceduralMaterial::GetProceduralBoolean(const core::string& name)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    const SubstanceInput* input = FindInput(name);
    return input != nullptr && input->value.scalar[0] > 0.5f;
}

void ProceduralMaterial::SetProceduralBoolean(const core::string& name, bool value)
{
    QueueValue(name, SubstanceValue(value ? 1.0f : 0.0f, 0, 0, 0));
}

// An unknown name gives 0, the same as a stored zero; HasProceduralProperty tells the two apart.
float ProceduralMaterial::GetProceduralFloat(const core::string& name)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    const SubstanceInput* input = FindInput(name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

void ProceduralMaterial::SetProceduralFloat(const core::string& name, float value)
{
    QueueValue(name, SubstanceValue(value, 0, 0, 0));
}

// Writes all four entries whatever the input's type, and zeros for an unknown name, so the caller
// need not clear the array first.
void ProceduralMaterial::GetProceduralVector(const core::string& name, float out[4])
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    const SubstanceInput* input = FindInput(name);
    for (int i = 0; i < 4; i++)
        out[i] = input != nullptr ? input->value.scalar[i] : 0.0f;
}

void ProceduralMaterial::SetProceduralVector(const core::string& name, const float value[4])
{
    QueueValue(name, SubstanceValue(value[0], value[1], value[2], value[3]));
}

// Returns the position of the stored value in enumValues, not the value. With items of value 2 and
// 5, a stored 5.0 gives 1. An unknown name or a value that no item has gives -1.
int ProceduralMaterial::GetProceduralEnum(const core::string& name)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return -1;
    const int value = (int)input->value.scalar[0];
    for (size_t i = 0; i < input->enumValues.size(); i++)
    {
        if (input->enumValues[i].value == value)
            return (int)i;
    }
    return -1;
}

// The reverse of GetProceduralEnum: position 1 in a list with the values 2 and 5 queues 5.0. A
// position outside the list is ignored. The lock stays held so that input remains valid up to the
// call.
void ProceduralMaterial::SetProceduralEnum(const core::string& name, int index)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr || index < 0 || (size_t)index >= input->enumValues.size())
        return;
    QueueValue(name, SubstanceValue((float)input->enumValues[(size_t)index].value, 0, 0, 0));
}

// The type is checked first, so an input that holds scalars gives null and its texture reference
// is never resolved.
Texture2D* ProceduralMaterial::GetProceduralTexture(const core::string& name)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr || input->internalType != kSubstanceInternalImage)
        return nullptr;
    return ProceduralResolve(input->value.texture);
}

void ProceduralMaterial::SetProceduralTexture(const core::string& name, Texture2D* texture)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr || input->type != kSubstanceTypeTexture)
        return;
    // Slots exist for image inputs only, numbered in their order; an input without one has
    // no slot to fill.
    size_t slot = 0;
    // Counts the image inputs that come before this one. With a float, image A and image B in that
    // order, B gets slot 1. ResolveReferences numbers its slots the same way, and the two must
    // stay in step.
    for (const SubstanceInput& other : m_Inputs)
    {
        if (&other == input)
            break;
        if (other.internalType == kSubstanceInternalImage)
            slot++;
    }
    // The slot takes the texture at once while the stored reference follows through the queue.
    // Before ResolveReferences has made the slots there is nothing to fill, and the queued value
    // alone carries the change.
    if (input->internalType == kSubstanceInternalImage && slot < m_ImageSlots.size())
        m_ImageSlots[slot].texture = texture;
    SubstanceValue value;
    // A null texture becomes instance ID 0, which clears the input.
    value.texture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    QueueValue(name, value);
}

bool ProceduralMaterial::IsProceduralPropertyCached(const core::string& name)
{
    const SubstanceInput* input = FindInput(name);
    return input != nullptr && (input->flags & kSubstanceInputCached) != 0;
}

// The mark does not survive loading: Transfer removes it when a material is read.
void ProceduralMaterial::CacheProceduralProperty(const core::string& name, bool cached)
{
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    if (cached)
        input->flags |= kSubstanceInputCached;
    else
        input->flags &= ~(uint32_t)kSubstanceInputCached;
}

// The marks go first and do not depend on the system; dropping the cached data itself is left to
// its queue.
void ProceduralMaterial::ClearCache()
{
    for (SubstanceInput& input : m_Inputs)
        input.flags &= ~(uint32_t)kSubstanceInputCached;
    if (SubstanceSystem* system = ProceduralSystem())
        system->QueueClearCache(this);
}

// Sizes 0 and 1 give levels 1 and 2, sizes 2 and 3 both give level 3, and anything else, negative
// sizes included, gives level 0. The requested number is kept as it was passed.
void ProceduralMaterial::SetCacheSize(int size)
{
    m_RequestedCacheSize = size;
    static const int kLevels[4] = { 1, 2, 3, 3 };
    m_CacheLevel = size >= 0 && size <= 3 ? kLevels[size] : 0;
}

void ProceduralMaterial::RebuildTextures()
{
    // An instance copy still refers to its source's textures, and generating now would write into
    // them. It gets clones first, and that path queues the work itself, hence the return.
    if (HasFlags(kProceduralFlagSharesSourceTextures))
    {
        CloneTexturesAndRebuild();
        return;
    }
    // During play this behaviour lives on its baked data, so a rebuild request does nothing.
    if (IsWorldPlaying() && m_LoadingBehavior == kProceduralBakeAndDiscard)
        return;
    if (SubstanceSystem* system = ProceduralSystem())
        system->QueueForGeneration(this);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    RebuildTextures();
    if (SubstanceSystem* system = ProceduralSystem())
        system->WaitForMaterial(this);
}

bool ProceduralMaterial::IsProcessing()
{
    SubstanceSystem* system = ProceduralSystem();
    return system != nullptr && system->IsProcessing(this);
}

// Acts on the system's whole queue, not on the work of a single material.
void ProceduralMaterial::StopRebuilds()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->StopQueuedComputations();
}

// The animated flag is enough by itself, whatever the loading behaviour is.
bool ProceduralMaterial::IsLoadTimeGenerated() const
{
    return HasFlags(kProceduralFlagAnimated) || (m_LoadingBehavior != kProceduralDoNothing && m_LoadingBehavior != kProceduralDoNothingAndCache);
}

// Replaces whatever behaviour was set, so a caching or baking material becomes a plain one of the
// two kinds below.
void ProceduralMaterial::SetLoadTimeGenerated(bool generated)
{
    m_LoadingBehavior = generated ? kProceduralGenerate : kProceduralDoNothing;
}

int ProceduralMaterial::GetSubstanceProcessorUsage()
{
    SubstanceSystem* system = GetSubstanceSystem();
    return system != nullptr ? system->GetProcessorUsage() : 1;
}

void ProceduralMaterial::SetSubstanceProcessorUsage(int usage)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetProcessorUsage(usage);
}

void ProceduralMaterial::SetReadable(bool readable)
{
    if (readable)
        SetFlags(kProceduralFlagReadable);
    else
        ClearFlags(kProceduralFlagReadable);
}

// Goes through the stored references and not m_ResolvedTextures, so it also works before
// ResolveReferences has run. The first texture with the name wins.
ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const core::string& name)
{
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = ProceduralResolve(reference);
        if (texture != nullptr && name == texture->GetName())
            return texture;
    }
    return nullptr;
}

// Brings a value into the form its input allows before it is compared and stored. An enum value
// that matches no item becomes the first item's value. Other types are handled component by
// component, and types without scalars are left as they are.
void ProceduralMaterial::ClampValue(const SubstanceInput& input, SubstanceValue& value) const
{
    if (input.type == kSubstanceTypeEnum && !input.enumValues.empty())
    {
        const int v = (int)value.scalar[0];
        for (const SubstanceEnumItem& item : input.enumValues)
        {
            if (item.value == v)
                return;
        }
        value.scalar[0] = (float)input.enumValues[0].value;
        return;
    }
    const int n = SubstanceComponentCount(input.internalType);
    // An unknown type has no components to clamp, and its -1 must not reach the loop.
    if (n < 1)
        return;
    const bool integer = SubstanceIsIntegerType(input.internalType);
    for (int i = 0; i < n; i++)
    {
        float& s = value.scalar[i];
        if ((input.flags & kSubstanceInputClamp) != 0)
        {
            if (integer)
            {
                float x = std::trunc(s + 0.5f);
                // The limits lose their fractions too, so the result is a whole number: with
                // limits of 0.5 and 3.9, a value of 7 is held to 3.
                const float low = std::trunc(input.minimum), high = std::trunc(input.maximum);
                x = x < low ? low : x;
                x = x > high ? high : x;
                s = x;
            }
            else
                s = s < input.minimum ? input.minimum : (s > input.maximum ? input.maximum : s);
        }
        else if (integer)
            s = std::trunc(s + 0.5f);
    }
}

// Takes the value as its own copy, because clamping alters it. Texture inputs are compared by
// instance ID and the others by their used components, and only a real difference raises the
// changed mark.
void ProceduralMaterial::SetInputValue(const core::string& name, SubstanceValue value)
{
    Mutex::AutoLock lock(gProceduralInputMutex);
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    // Clamping comes before the comparison: with a maximum of 1 and a stored 1, setting 5 is no
    // change and raises no mark.
    ClampValue(*input, value);
    bool changed = false;
    if (input->type == kSubstanceTypeTexture)
    {
        if (input->value.texture.GetInstanceID() != value.texture.GetInstanceID())
        {
            input->value.texture.SetInstanceID(value.texture.GetInstanceID());
            changed = true;
        }
    }
    else
    {
        const int n = SubstanceComponentCount(input->internalType);
        // Compares bytes, and just the components the type uses, so leftovers in the other entries
        // do not count. 0.0 and -0.0 count as different here, while a NaN with the same bits
        // counts as equal.
        if (n > 0 && std::memcmp(input->value.scalar, value.scalar, sizeof(float) * (size_t)n) != 0)
        {
            std::memcpy(input->value.scalar, value.scalar, sizeof(float) * (size_t)n);
            changed = true;
        }
    }
    if (changed)
    {
        input->flags |= kSubstanceInputChanged;
        // While this flag is set the cached outputs are not used, since they belong to the earlier
        // values.
        if (ProceduralUsesCache(m_LoadingBehavior))
            SetFlags(kProceduralFlagChangePending);
    }
    // Size and seed are fixed in the link: a new value needs a new link.
    if (HasFlags(kProceduralFlagConstantSizeAndSeed) && ProceduralIsSizeOrSeed(name))
    {
        // The flag is cleared before packing, so that the new link no longer carries the size and
        // seed as constants. The old handle has to be given up first, and releasing it marks the
        // inputs to be pushed again. The input mutex is held throughout.
        ClearFlags(kProceduralFlagConstantSizeAndSeed);
        ReleaseKitHandle();
        ProceduralMaterialList single;
        single.push_back(this);
        PackSubstances(single);
    }
}

// Gives an instance copy textures of its own, so that its results no longer go into its source's
// textures.
void ProceduralMaterial::CloneTexturesAndRebuild()
{
    // Cleared at the start, so that later rebuilds take the ordinary path and do not clone a
    // second time.
    ClearFlags(kProceduralFlagSharesSourceTextures);
    if (IsWorldPlaying() && m_LoadingBehavior == kProceduralBakeAndDiscard)
        return;
    for (size_t i = 0; i < m_Textures.size(); i++)
    {
        ProceduralTexture* source = i < m_ResolvedTextures.size() ? m_ResolvedTextures[i] : nullptr;
        if (source == nullptr)
            source = ProceduralResolve(m_Textures[i]);
        ProceduralTexture* clone = source != nullptr ? ProceduralTexture::CloneForMaterial(*source, this) : nullptr;
        // A source that cannot be found or cloned leaves ID 0, and ResolveReferences below then
        // marks the material as broken.
        m_Textures[i].SetInstanceID(clone != nullptr ? clone->GetInstanceID() : 0);
        // ResolveReferences stops at the first texture it cannot find. Without this line the
        // entries after it would still point to the source's textures.
        if (i < m_ResolvedTextures.size())
            m_ResolvedTextures[i] = nullptr;
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputToPush;
    ResolveReferences(false);
    // These behaviours do not generate by themselves; the flag lets this explicitly requested
    // rebuild through.
    if (m_LoadingBehavior == kProceduralDoNothing || m_LoadingBehavior == kProceduralDoNothingAndCache)
        SetFlags(kProceduralFlagGenerateInPlayMode);
    if (SubstanceSystem* system = ProceduralSystem())
        system->QueueForPreparation(this);
}

// Turns the stored references into pointers in three steps: package, image inputs, output
// textures. A failure sets the broken flag and returns, and what was resolved up to then stays. It
// may run repeatedly, on the loading thread with threaded set and on the main thread without.
void ProceduralMaterial::ResolveReferences(bool threaded)
{
    if (m_Textures.empty())
    {
        SetFlags(kProceduralFlagBroken);
        return;
    }
    m_Package = threaded ? static_cast<SubstanceArchive*>(ProceduralResolveThreadSafe(m_SubstancePackage.GetInstanceID(), kClassID_SubstanceArchive))
                         : ProceduralResolve(m_SubstancePackage);
    // Only the bake-and-discard behaviour can do without a package, since it does not need to
    // compute anything.
    if (m_Package == nullptr && m_LoadingBehavior != kProceduralBakeAndDiscard)
    {
        SetFlags(kProceduralFlagBroken);
        return;
    }
    size_t slot = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != kSubstanceInternalImage)
            continue;
        // Slots are made only where none exists yet, so a second run reuses them together with
        // their buffers.
        if (slot >= m_ImageSlots.size())
        {
            SubstanceImageInputSlot made;
            // The slot owns the request, and FreeImageSlots deletes it. It is zeroed so that its
            // pointers and sizes start out empty.
            made.request = DUROZ_NEW(SubstanceImageRequest, kMemSubstance)();
            std::memset(made.request, 0, sizeof(SubstanceImageRequest));
            m_ImageSlots.push_back(made);
        }
        Texture2D* texture = threaded ? static_cast<Texture2D*>(ProceduralResolveThreadSafe(input.value.texture.GetInstanceID(), kClassID_Texture2D))
                                      : ProceduralResolve(input.value.texture);
        m_ImageSlots[slot].texture = texture;
        // A reference that leads nowhere is replaced by an empty one, so the input counts as
        // having no texture.
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        slot++;
    }
    // Keeps one entry for each stored reference, with new ones null until the loop reaches them.
    m_ResolvedTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); i++)
    {
        ProceduralTexture* texture = threaded
            ? static_cast<ProceduralTexture*>(ProceduralResolveThreadSafe(m_Textures[i].GetInstanceID(), kClassID_ProceduralTexture))
            : ProceduralResolve(m_Textures[i]);
        m_ResolvedTextures[i] = texture;
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            SetFlags(kProceduralFlagBroken);
            return;
        }
        // The first material to resolve a texture stays its owner. An instance copy that shares
        // its source's textures therefore does not take them over, and its destructor leaves their
        // pointers alone.
        if (texture->GetMaterialPointer() == nullptr)
            texture->SetMaterialPointer(this);
    }
}

// Finds, for a texture that takes its alpha from another output type, the texture that has this
// type. The upper 32 bits of the alpha source UID hold the result; if they are set the link exists
// already, so running this again after loading changes nothing.
void ProceduralMaterial::LinkAlphaSources()
{
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr || texture->GetAlphaSource() == 0 || (texture->GetAlphaSourceUID() >> 32) != 0)
            continue;
        for (ProceduralTexture* source : m_ResolvedTextures)
        {
            if (source != nullptr && source->GetOutputType() == texture->GetAlphaSource())
            {
                // Puts the source's output UID above and keeps the lower 32 bits: UID 70 with a
                // lower half of 5 gives (70 << 32) | 5. The first matching texture is taken.
                texture->SetAlphaSourceUID(((uint64_t)source->GetPackageOutputUID() << 32) | (texture->GetAlphaSourceUID() & 0xFFFFFFFFull));
                break;
            }
        }
    }
}

// The rate is in milliseconds, so at 42 a step is due once more than 0.042 seconds have passed:
// from 1.0, a time of 1.03 does nothing and 1.05 does. A clock that runs backwards triggers a step
// at once, as waiting for the old time could take very long. A rate below 1 switches animation
// off.
void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate < 1 || !(m_LastTime > time || m_LastTime + (float)m_AnimationUpdateRate / 1000.0f < time))
        return;
    m_LastTime = time;
    const float value[4] = { time, 0, 0, 0 };
    // Queued before the rebuild, so that the generation that follows sees the new time.
    SetProceduralVector("$time", value);
    RebuildTextures();
}

// Gives up this material's share of the kit handle. The exchange makes sure that, of several
// callers, just one receives the record and lowers the count; the others find null and return.
void ProceduralMaterial::ReleaseKitHandle()
{
    SubstanceHandleRecord* record = m_HandleRecord.exchange(nullptr);
    if (record == nullptr)
        return;
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last user.
    // The handle goes first, then the linked data, then the record that holds both.
    if (record->referenceCount.fetch_sub(1) == 1)
    {
        SubstanceKit::ReleaseHandle(record->handle);
        if (!HasFlags(kProceduralFlagForeignLinkedData))
            FreeWithLabel(record->linkedData, kMemSubstance);
        DUROZ_DELETE(record, kMemSubstance);
    }
    // The next handle knows none of the current values, so all of them have to be pushed again.
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputToPush;
}

// Makes a material that shares the source's textures until its first rebuild, when the sharing
// flag leads to clones. The handle, resolved pointers, image slots and hash are not taken over;
// ResolveReferences builds the pointers and slots anew.
ProceduralMaterial* ProceduralMaterial::CreateInstanceCopy(ProceduralMaterial& source)
{
    ProceduralMaterial* copy = CreateObjectFromCode<ProceduralMaterial>(kAwakeCreatedByCode, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    copy->m_SubstancePackage = source.m_SubstancePackage;
    copy->m_PrototypeName = source.m_PrototypeName;
    copy->m_Width = source.m_Width;
    copy->m_Height = source.m_Height;
    copy->m_Textures = source.m_Textures;
    copy->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    copy->m_Inputs = source.m_Inputs;
    copy->m_LoadingBehavior = source.m_LoadingBehavior;
    // The removal and batch marks are the source's own business.
    const uint32_t flags = (source.GetFlags() | kProceduralFlagSharesSourceTextures | kProceduralFlagForeignLinkedData) &
        ~(uint32_t)(kProceduralFlagConstantSizeAndSeed | kProceduralFlagRemoved | kProceduralFlagBatchEnd);
    // Replaces the whole flag word in one atomic step. It must come before ResolveReferences,
    // which may set the broken flag and would otherwise have it overwritten.
    __atomic_store_n(&copy->m_Flags, flags, __ATOMIC_SEQ_CST);
    copy->ResolveReferences(false);
    return copy;
}

// The shader is made first, so source text that gives no shader returns null before any material
// object exists.
ProceduralMaterial* ProceduralMaterial::CreateFromSource(const core::string& source)
{
    Shader* shader = CreateShaderFromSource(source, 0);
    if (shader == nullptr)
        return nullptr;
    return static_cast<ProceduralMaterial*>(SetUpCreatedMaterial(CreateObjectFromCode<ProceduralMaterial>(kAwakeCreatedByCode, kMemBaseObject), shader, 0));
}

// Handles the loss or return of the graphics device's textures. With unload alone all materials
// just drop their device data. With upload, bake-and-discard materials send theirs again, and the
// others are rebuilt if they had content.
void ProceduralMaterial::ReloadAllMaterials(bool unload, bool upload)
{
    dynamic_array<int> ids(kMemTempAlloc);
    // Collects IDs and not pointers; each one is looked up again in the loop, so an object that
    // has gone by then is skipped.
    FindObjectIDsOfType(kClassID_ProceduralMaterial, &ids, true);
    SubstanceSystem* system = GetSubstanceSystem();
    if (ids.empty())
        return;
    // Work already under way is finished first, so that it does not write into textures while they
    // are being unloaded.
    if (system != nullptr)
        system->WaitForLoadBatch(nullptr);
    for (int id : ids)
    {
        Object* object = FindObjectByInstanceID(id);
        if (object == nullptr || object->GetClassID() != kClassID_ProceduralMaterial)
            continue;
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        bool touched = false;
        for (const PPtr<ProceduralTexture>& reference : material.m_Textures)
        {
            ProceduralTexture* texture = ProceduralResolve(reference);
            if (texture != nullptr && (texture->GetState() == ProceduralTexture::kStateBaked || texture->GetState() == ProceduralTexture::kStateGenerated))
            {
                // Without this the texture would still count as up to date, and the rebuild below
                // could leave it out.
                texture->ForgetUploadedParameters();
                touched = true;
            }
        }
        if (material.m_LoadingBehavior == kProceduralBakeAndDiscard || (unload && !upload))
        {
            for (const PPtr<ProceduralTexture>& reference : material.m_Textures)
            {
                ProceduralTexture* texture = ProceduralResolve(reference);
                if (texture == nullptr)
                    continue;
                if (unload)
                    texture->UnloadFromGfxDevice(false);
                if (upload)
                    texture->UploadToGfxDevice();
            }
        }
        else if (touched)
            material.RebuildTextures();
    }
    // Waits for the rebuilds queued above, so the textures are filled again when the call returns.
    if (system != nullptr)
        system->WaitForLoadBatch(nullptr);
}

// A material without a prototype is its own prototype. Instance copies take the name over from
// their source and so keep pointing to it.
void ProceduralMaterial::EndTransfer()
{
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
}

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // This pass visits object references only. A new PPtr member has to be added here as well as
    // in the full list below, or it would keep its old ID after a remap.
    if (transfer.IsRemapPPtrTransfer())
    {
        for (PPtr<ProceduralTexture>& reference : m_Textures)
            transfer.Transfer(reference, "data");
        TRANSFER(m_SubstancePackage);
        for (SubstanceInput& input : m_Inputs)
            transfer.Transfer(input.value.texture, "texture");
        ClearFlags(kProceduralFlagChangePending);
        EndTransfer();
        return;
    }
    TRANSFER(m_Width);
    TRANSFER(m_Height);
    TRANSFER(m_GenerateMipmaps);
    // The bool before it takes a single byte, so the stream has to be padded before the next
    // field.
    transfer.Align();
    TRANSFER(m_Textures);
    TRANSFER(m_Flags);
    TRANSFER(m_LoadingBehavior);
    TRANSFER(m_SubstancePackage);
    TRANSFER(m_Inputs);
    TRANSFER(m_PrototypeName);
    TRANSFER(m_AnimationUpdateRate);
    TRANSFER(m_Hash);
    if (transfer.IsReading())
    {
        // These flags describe a running state, not the stored material, so whatever the data
        // holds for them is dropped.
        ClearFlags(kProceduralFlagClearedOnRead | kProceduralFlagChangePending);
        // A material just read has pushed nothing to a kit handle yet, so each input is marked for
        // pushing, and cached marks are removed.
        for (SubstanceInput& input : m_Inputs)
            input.flags = (input.flags & ~(uint32_t)(kSubstanceInputCached | kSubstanceInputToPush)) | kSubstanceInputToPush;
    }
    else
        ClearFlags(kProceduralFlagChangePending);
    EndTransfer();
}

DUROZ_IMPLEMENT_SERIALIZE(ProceduralMaterial)
