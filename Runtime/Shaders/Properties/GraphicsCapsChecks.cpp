/*
 * Derives the deferred-lighting flag from the device's other capability fields and answers whether
 * a GL extension is present. The extension query runs through two pieces of shared state, a kept
 * copy of the driver's string and a flag saying the copy is valid, and the word search itself
 * works on any list. After a context change the kept copy has to be reset before the next query,
 * or answers still describe the old context.
 */
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

void ComputeDeferredLightingCapability(GraphicsCapabilities& caps)
{
    // A memory size of 0 counts as enough, so 449 fails while 450 and 0 both pass.
    const bool enoughMemory = caps.physicalMemoryMB >= 450 || caps.physicalMemoryMB == 0;
    caps.hasPrePassRenderLoop = caps.shaderCaps >= 30 && caps.hasRenderToTexture && caps.supportsRenderTextureFormat[1] &&
        caps.hasStencilInDepthTexture && caps.hasTwoSidedStencil && enoughMemory;
}

#include <cstring>
#include <string>
#include "Platform/Graphics/GLApi.h"

namespace
{
    // Built on the first call, so it is ready even for a query made during static initialisation.
    std::string& KeptExtensions()
    {
        static std::string extensions;
        return extensions;
    }
    bool g_ExtensionsKept = false;
}

bool HasExtensionWord(const char* list, const char* name)
{
    // An empty name would match at every position, the terminator included, and a name with a
    // space could span two words.
    if (list == nullptr || name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    const char* start = list;
    // Stepping one character past a failed hit keeps later words reachable: for "GL_EXT_a" in
    // "GL_EXT_ab GL_EXT_a" the hit at 0 is followed by 'b', and the one at 10 ends the list and
    // matches.
    for (const char* found; (found = std::strstr(start, name)) != nullptr; start = found + 1)
    {
        // A word starts at the list's start or after a space, not where the last search ended.
        const bool wordStart = found == list || found[-1] == ' ';
        const bool wordEnd = found[length] == ' ' || found[length] == '\0';
        if (wordStart && wordEnd)
            return true;
    }
    return false;
}

bool HasGLExtension(const char* name)
{
    if (!g_ExtensionsKept)
    {
        const GLubyte* extensions = gGL.glGetString != nullptr ? gGL.glGetString(GL_EXTENSIONS) : nullptr;
        // Nothing is stored on a null answer, so a query made too early does not block a later
        // one.
        if (extensions == nullptr)
            return false;
        KeptExtensions() = reinterpret_cast<const char*>(extensions);
        g_ExtensionsKept = true;
    }
    return HasExtensionWord(KeptExtensions().c_str(), name);
}

void ResetGLExtensionCache()
{
    KeptExtensions().clear();
    g_ExtensionsKept = false;
}

core::string CheckGPUSupported(const GraphicsCapabilities&)
{
    return core::string();
}
