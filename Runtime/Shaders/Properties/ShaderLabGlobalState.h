// Process-wide state of the shader system that property lookups rely on: the global property
// sheet and the six default texture environments (one per dimension code).
#pragma once

namespace ShaderLab
{
    class PropertySheet;
    class TexEnv;

    // Once until the next clean-up; called by graphics start-up and by the shader class.
    void InitGlobalState();
    // Releases what InitGlobalState made and clears the name registries; a second call
    // releases nothing.
    void CleanupGlobalState();
    // Property names, tags and keywords.
    void ClearNameRegistries();

    // Null before InitGlobalState and after clean-up: lookups then treat it as empty.
    PropertySheet* GetGlobalPropertySheet();
    // The record answered when a texture is found nowhere; dimension outside 0 to 5 gives 5.
    TexEnv& GetDefaultTexEnv(int dimension);
}
