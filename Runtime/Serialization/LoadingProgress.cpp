/*
 * Publishes load progress as a scaled fraction and holds process-wide hooks that start out null
 * until another layer fills them.
 */
#include "Runtime/Serialization/LoadingProgress.h"
#include <algorithm>

namespace
{
    PendingTextureUploader gPendingTextureUploader = nullptr;
}

void LoadProgress::Advance(LoadProgress* record, float n)
{
    if (record == nullptr)
        return;
    record->done = std::min(record->done + n, record->total);
    // A zero total would divide by zero, so it publishes 1 unscaled; done 1 of 4 at scale 0.5
    // gives 0.125.
    if (record->progress != nullptr)
        *record->progress = record->total == 0.0f ? 1.0f : record->done * record->scale / record->total;
}

SubstanceLoadHooks& GetSubstanceLoadHooks()
{
    static SubstanceLoadHooks hooks = {};
    return hooks;
}

void SetPendingTextureUploader(PendingTextureUploader uploader)
{
    gPendingTextureUploader = uploader;
}

void UploadPendingTextures()
{
    if (gPendingTextureUploader != nullptr)
        gPendingTextureUploader();
}
