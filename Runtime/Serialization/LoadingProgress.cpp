#include "Runtime/Serialization/LoadingProgress.h"
#include <algorithm>

namespace
{
    SubstanceSystem* gSubstanceSystem = nullptr;
    PendingTextureUploader gPendingTextureUploader = nullptr;
}

void LoadingProgress::Count(LoadingProgress* record, float n)
{
    if (record == nullptr)
        return;
    record->done = std::min(record->done + n, record->total);
    if (record->progress != nullptr)
        *record->progress = record->total == 0.0f ? 1.0f : record->done * record->scale / record->total;
}

SubstanceSystem* GetSubstanceSystem()
{
    return gSubstanceSystem;
}

void SetSubstanceSystem(SubstanceSystem* system)
{
    gSubstanceSystem = system;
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
