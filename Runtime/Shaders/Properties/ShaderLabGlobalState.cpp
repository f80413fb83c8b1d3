/*
 * Owns the global property sheet and the default texture records, and ties their lifetime to that
 * of the name registries. InitGlobalState creates both and does nothing when repeated before a
 * clean-up; CleanupGlobalState releases them before it clears the names. GetDefaultTexEnv answers
 * at any time, falling back to static records while the allocated ones do not exist.
 */
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

namespace ShaderLab
{
    namespace
    {
        enum
        {
            // Dimension codes run from 0 to kTexDimAny, so the count is one more.
            kDefaultTexEnvCount = kTexDimAny + 1
        };

        bool s_Initialized = false;
        PropertySheet* s_GlobalPropertySheet = nullptr;
        TexEnv* s_DefaultTexEnvs = nullptr;

        // Answers lookups outside InitGlobalState .. CleanupGlobalState; never holds a texture.
        TexEnv& FallbackTexEnv(int dimension)
        {
            // Local to the function, so the records are built on first use, one per dimension
            // code.
            static TexEnv fallback[kDefaultTexEnvCount] = { TexEnv(0), TexEnv(1), TexEnv(2), TexEnv(3), TexEnv(4), TexEnv(5) };
            return fallback[dimension];
        }

        RegisterRuntimeInitializeAndCleanup s_NameRegistries(nullptr, ClearNameRegistries, 0);
    }

    void InitGlobalState()
    {
        if (s_Initialized)
            return;
        s_Initialized = true;
        s_GlobalPropertySheet = DUROZ_NEW(PropertySheet, kMemShader)();
        // One block for the six records, as they are freed together.
        void* block = DUROZ_MALLOC_ALIGNED(kMemShader, kDefaultTexEnvCount * sizeof(TexEnv), alignof(TexEnv));
        s_DefaultTexEnvs = static_cast<TexEnv*>(block);
        // Placement new, because the block is raw memory; clean-up must therefore run each
        // destructor by hand before freeing it.
        for (int i = 0; i < kDefaultTexEnvCount; ++i)
            new (s_DefaultTexEnvs + i) TexEnv(i);
    }

    void CleanupGlobalState()
    {
        if (s_GlobalPropertySheet != nullptr)
            s_GlobalPropertySheet->Release();
        s_GlobalPropertySheet = nullptr;
        if (s_DefaultTexEnvs != nullptr)
        {
            // Destructors first: they detach any texture these records still hold.
            for (int i = 0; i < kDefaultTexEnvCount; ++i)
                s_DefaultTexEnvs[i].~TexEnv();
            DUROZ_FREE(kMemShader, s_DefaultTexEnvs);
        }
        s_DefaultTexEnvs = nullptr;
        s_Initialized = false;
        ClearNameRegistries();
        SetCurrentShaderName(nullptr);
    }

    void ClearNameRegistries()
    {
        CleanupFastPropertyNames();
        CleanupShaderKeywords();
    }

    PropertySheet* GetGlobalPropertySheet()
    {
        return s_GlobalPropertySheet;
    }

    TexEnv& GetDefaultTexEnv(int dimension)
    {
        // For example, -1 and 6 both give record 5.
        if (dimension < 0 || dimension >= kDefaultTexEnvCount)
            dimension = kTexDimAny;
        return s_DefaultTexEnvs != nullptr ? s_DefaultTexEnvs[dimension] : FallbackTexEnv(dimension);
    }
}
