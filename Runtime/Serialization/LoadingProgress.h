// What loading needs of the texture layer: the progress record that loads count into, the
// upload of textures waiting for the main thread, and the procedural-material system, which
// exists only once the texture layer has created one.
#pragma once

struct LoadingProgress
{
    LoadingProgress()
        : progress(nullptr)
        , scale(1.0f)
        , total(0.0f)
        , done(0.0f) {}
    LoadingProgress(float* progressValue, float progressScale, float progressTotal)
        : progress(progressValue)
        , scale(progressScale)
        , total(progressTotal)
        , done(0.0f) {}

    // Adds n to done, never beyond total, and publishes the fraction.
    static void Count(LoadingProgress* record, float n);
    void Count(float n) { Count(this, n); }

    float* progress;
    float scale;
    float total;
    float done;
};

class SubstanceSystem
{
public:
    virtual ~SubstanceSystem() {}
    // Loading thread, at the start of a level or asset load.
    virtual void BeginLoad() = 0;
    virtual bool IsIdle() = 0;
    virtual void Update(bool stopping) = 0;
    // Until idle; counts finished work into the record when one is given.
    virtual void WaitForLoad(LoadingProgress* progress) = 0;
};

// Null until the texture layer installs its system.
SubstanceSystem* GetSubstanceSystem();
void SetSubstanceSystem(SubstanceSystem* system);

// Main thread. Textures wait for upload only once the texture layer exists; it installs the
// step that uploads them.
using PendingTextureUploader = void (*)();
void SetPendingTextureUploader(PendingTextureUploader uploader);
void UploadPendingTextures();
