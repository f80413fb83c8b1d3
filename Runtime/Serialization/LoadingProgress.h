// What loading needs of the texture layer: the progress record that loads count into, the
// procedural-texture system's load-batch calls (filled while the system exists) and the
// upload of textures waiting for the main thread.
#pragma once

struct LoadProgress
{
    LoadProgress()
        : progress(nullptr)
        , scale(1.0f)
        , total(0.0f)
        , done(0.0f) {}
    LoadProgress(float* progressValue, float progressScale, float progressTotal)
        : progress(progressValue)
        , scale(progressScale)
        , total(progressTotal)
        , done(0.0f) {}

    // Adds n to done, never beyond total, and publishes the fraction.
    static void Advance(LoadProgress* record, float n);
    void Advance(float n) { Advance(this, n); }

    float* progress;
    float scale;
    float total;
    float done;
};

// SubstanceSystem's operations that loading calls; all empty while no system exists.
struct SubstanceLoadHooks
{
    // Loading thread, when a level-load operation starts.
    void (*incrementLoadBatch)();
    bool (*isLoadBatchDone)();
    // Main thread; stop is true only while the preload manager shuts down.
    void (*update)(bool stop);
    // Until the current batch is done; counts prepared materials into the record when given.
    void (*waitForLoadBatch)(LoadProgress* progress);
};
SubstanceLoadHooks& GetSubstanceLoadHooks();

// Main thread. Textures wait for upload only once the texture layer exists; it installs the
// step that uploads them.
using PendingTextureUploader = void (*)();
void SetPendingTextureUploader(PendingTextureUploader uploader);
void UploadPendingTextures();
