// A material whose textures the procedural-texture kit generates from a package and a set of
// named inputs. Script calls read and queue input changes; the procedural-texture system
// generates on its worker thread.
#pragma once

#include <atomic>
#include <vector>
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Procedural/SubstanceTypes.h"

class Mutex;
class SubstanceArchive;

// Three kinds of state are shared between script calls and the worker, each kept in its own way:
// input values under the one static input mutex, flags through atomic bit operations, and the kit
// handle through an atomic record pointer. The mutex is static, so work on one material's inputs
// holds up work on every other material's. Members outside these three have no lock or atomic
// access in this class.
class ProceduralMaterial : public Duroz::Material
{
    DUROZ_DECLARE_OBJECT_CLASS(ProceduralMaterial, Duroz::Material)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Inputs = std::vector<SubstanceInput, stl_allocator<SubstanceInput, kMemSubstance>>;
    using TextureReferences = std::vector<PPtr<ProceduralTexture>, stl_allocator<PPtr<ProceduralTexture>, kMemSubstance>>;
    using Textures = std::vector<ProceduralTexture*, stl_allocator<ProceduralTexture*, kMemSubstance>>;
    using ImageSlots = std::vector<SubstanceImageInputSlot, stl_allocator<SubstanceImageInputSlot, kMemSubstance>>;

    ProceduralMaterial(MemoryLabel label, CreationMode mode);
    ~ProceduralMaterial() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;

    // Script calls. Names that match no input do nothing; getters then answer 0, -1 or null.
    bool HasProceduralProperty(const core::string& name);
    bool GetProceduralBoolean(const core::string& name);
    void SetProceduralBoolean(const core::string& name, bool value);
    float GetProceduralFloat(const core::string& name);
    void SetProceduralFloat(const core::string& name, float value);
    // An array parameter is really a pointer, so the compiler doesn't check the 4; the caller must
    // pass room for four floats even when the input uses fewer.
    void GetProceduralVector(const core::string& name, float out[4]);
    void SetProceduralVector(const core::string& name, const float value[4]);
    int GetProceduralEnum(const core::string& name);
    void SetProceduralEnum(const core::string& name, int index);
    Texture2D* GetProceduralTexture(const core::string& name);
    void SetProceduralTexture(const core::string& name, Texture2D* texture);
    bool IsProceduralPropertyCached(const core::string& name);
    void CacheProceduralProperty(const core::string& name, bool cached);
    void ClearCache();
    // Answers m_CacheLevel, which SetCacheLevel writes too; the requested size is a separate field
    // with its own getter.
    int GetCacheSize() const { return m_CacheLevel; }
    void SetCacheSize(int size);
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    // Stores the rate as given: nothing is clamped and no rebuild is queued here.
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    void RebuildTextures();
    void RebuildTexturesImmediately();
    bool IsProcessing();
    static void StopRebuilds();
    bool IsLoadTimeGenerated() const;
    void SetLoadTimeGenerated(bool generated);
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_LoadingBehavior = behavior; }
    static bool IsSupported() { return true; }
    static int GetSubstanceProcessorUsage();
    static void SetSubstanceProcessorUsage(int usage);
    bool IsReadable() const { return HasFlags(kProceduralFlagReadable); }
    void SetReadable(bool readable);
    // A reference to the live list, not a copy. Slots can be null after ForgetTexture, so check
    // each entry before using it.
    const Textures& GetGeneratedTextures() const { return m_ResolvedTextures; }
    bool IsCachedDataAvailable();
    core::string GetPreset() const;
    bool SetPreset(const core::string& preset);
    ProceduralTexture* GetGeneratedTexture(const core::string& name);

    // The system's side.
    void SetInputValue(const core::string& name, SubstanceValue value);
    // Without the input mutex.
    SubstanceInput* FindInput(const core::string& name);
    void ResolveReferences(bool threaded);
    void LinkAlphaSources();
    void ReleaseKitHandle();
    void UpdateAnimation(float time);
    static ProceduralMaterial* CreateInstanceCopy(ProceduralMaterial& source);
    // Behaviour code's new material of this class: no package or inputs yet, its shader made
    // from the source text.
    static ProceduralMaterial* CreateFromSource(const core::string& source);
    static void ReloadAllMaterials(bool unload, bool upload);
    void FreeImageInputBuffers();
    void CloneTexturesAndRebuild();
    // Generation, on the worker: true when the request is to be integrated.
    bool StartComputation(SubstanceResults& results);
    void ApplyTextureInput(unsigned inputIndex, const SubstanceImageRequest& request);

    // The flags change on the main thread and the worker alike.
    uint32_t GetFlags() const { return __atomic_load_n(&m_Flags, __ATOMIC_SEQ_CST); }
    // True when at least one of the given bits is set, not only when all are: flags 0100 tested
    // with 0110 give 0100, so true.
    bool HasFlags(uint32_t bits) const { return (GetFlags() & bits) != 0; }
    // One atomic read-modify-write, so a different bit changed by the other thread at the same
    // moment isn't lost, as it could be with a separate load and store.
    void SetFlags(uint32_t bits) { __atomic_fetch_or(&m_Flags, bits, __ATOMIC_SEQ_CST); }
    // Inverting the mask keeps the other bits: flags 0111 with bits 0010 are ANDed with ...1101
    // and leave 0101.
    void ClearFlags(uint32_t bits) { __atomic_fetch_and(&m_Flags, ~bits, __ATOMIC_SEQ_CST); }
    SubstanceHandleRecord* GetHandleRecord() const { return m_HandleRecord.load(); }
    // Only swaps the pointer. The record that was there before is not freed, so a caller that
    // replaces it must still deal with the old one.
    void SetHandleRecord(SubstanceHandleRecord* record) { m_HandleRecord.store(record); }
    // Null means either that no record is set or that the record holds no handle.
    SubstanceKit::Handle* GetKitHandle() const
    {
        // Loaded once into a local so that the null test and the dereference see the same pointer,
        // even if SetHandleRecord stores another in between.
        SubstanceHandleRecord* record = m_HandleRecord.load();
        return record != nullptr ? record->handle : nullptr;
    }
    SubstanceArchive* GetPackage() const { return m_Package; }
    void SetPackage(SubstanceArchive* package);
    const core::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const core::string& name) { m_PrototypeName = name; }
    // Takes no lock itself; hold GetInputMutex while reading or changing values through this
    // reference.
    Inputs& GetInputs() { return m_Inputs; }
    const Inputs& GetInputs() const { return m_Inputs; }
    TextureReferences& GetTextureReferences() { return m_Textures; }
    Textures& GetTextures() { return m_ResolvedTextures; }
    // A texture that goes leaves its slot empty.
    void ForgetTexture(ProceduralTexture* texture);
    const ImageSlots& GetImageSlots() const { return m_ImageSlots; }
    Hash128& GetHash() { return m_Hash; }
    int GetCacheLevel() const { return m_CacheLevel; }
    void SetCacheLevel(int level) { m_CacheLevel = level; }
    int GetRequestedCacheSize() const { return m_RequestedCacheSize; }
    int GetLoadBatch() const { return m_LoadBatch; }
    // Records the size only; no texture is resized and no generation is started here.
    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

    // Guards reading and changing input values from script code and the worker.
    static Mutex& GetInputMutex();

private:
    void QueueValue(const core::string& name, const SubstanceValue& value);
    // Adjusts value in place and leaves the input as it is.
    void ClampValue(const SubstanceInput& input, SubstanceValue& value) const;
    void EndTransfer();
    // changed and wanted are references, so this and SelectOutputs can report into the same
    // variables of one caller.
    void ApplyInputs(bool& changed, int pass, SubstanceUIDSet& wanted);
    void SelectOutputs(bool& changed, int pass, SubstanceUIDSet& wanted, const SubstanceUIDSet& cached);
    void FreeImageSlots();

    int m_CacheLevel;
    int m_RequestedCacheSize;
    PPtr<SubstanceArchive> m_SubstancePackage;
    // The raw pointer GetPackage answers with, without going through the PPtr above; the two must
    // be kept in step.
    SubstanceArchive* m_Package;
    std::atomic<SubstanceHandleRecord*> m_HandleRecord;
    core::string m_PrototypeName;
    int m_Width, m_Height;
    bool m_GenerateMipmaps;
    TextureReferences m_Textures;
    Textures m_ResolvedTextures;
    Inputs m_Inputs;
    Hash128 m_Hash;
    ImageSlots m_ImageSlots;
    int m_AnimationUpdateRate;
    float m_LastTime;
    // A plain integer, atomic only through the helpers above; reading or writing it directly would
    // bypass that.
    uint32_t m_Flags;
    int m_LoadingBehavior;
    int m_LoadBatch;
};
