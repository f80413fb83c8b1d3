/*
 * Fills two static tables of GL function pointers by name, one for ES 2.0 and one for ES 3.0, and
 * keeps a pointer to the table loaded last. Each lookup goes through a replaceable function, or
 * through EGL when none is set. The tables store results, so a replacement has to be installed
 * before loading. Multisample detection adds to the ES 2.0 table and therefore has to run after
 * that table is loaded, since loading resets it.
 */
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <EGL/egl.h>
#include <string>
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"

namespace
{
    GLESEntryPoints g_GLES20EntryPoints;
    GLESEntryPoints g_GLES30EntryPoints;
    // Null until one of the two loaders has run; it then points at a static table and is never
    // freed.
    GLESEntryPoints* g_ActiveEntryPoints = nullptr;
    GLSymbolLookup g_SymbolLookup = nullptr;

    // dlsym finds no extension function in Mesa's libraries: EGL answers for every name.
    void* LookupThroughEGL(const char* name)
    {
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    }

    // Returns the first name's address if there is one and otherwise the second's, which may be
    // null.
    void* FirstOf(const char* first, const char* second)
    {
        void* found = LookupGLSymbol(first);
        return found != nullptr ? found : LookupGLSymbol(second);
    }
}

GLESEntryPoints* GetGLESEntryPoints() { return g_ActiveEntryPoints; }
GLESEntryPoints& GetGLES20EntryPoints() { return g_GLES20EntryPoints; }
GLESEntryPoints& GetGLES30EntryPoints() { return g_GLES30EntryPoints; }

void* LookupGLSymbol(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return g_SymbolLookup != nullptr ? g_SymbolLookup(name) : LookupThroughEGL(name);
}

// Passing null goes back to EGL. Pointers already stored in a table keep their old values until
// that table is loaded again.
void SetGLSymbolLookup(GLSymbolLookup lookup)
{
    g_SymbolLookup = lookup;
}

void* LookupGLSymbolWithSuffixes(const char* name)
{
    // Order is priority, as the first hit wins: an EXT function is used only when the KHR and OES
    // names gave nothing.
    static const char* const kSuffixes[] = { "", "KHR", "OES", "EXT", "NV" };
    for (const char* suffix : kSuffixes)
    {
        // The name is copied into a std::string, so it must not be null here, although
        // LookupGLSymbol accepts null.
        if (void* found = LookupGLSymbol((std::string(name) + suffix).c_str()))
            return found;
    }
    return nullptr;
}

// Shared by both loaders and called right after the table is reset. A function that is not found
// leaves null in its slot, so callers have to test the pointer before use.
void LoadOptionalGLESEntryPoints(GLESEntryPoints& table)
{
    table.glPushGroupMarkerEXT = LookupGLSymbol("glPushGroupMarkerEXT");
    table.glPopGroupMarkerEXT = LookupGLSymbol("glPopGroupMarkerEXT");
    table.glAlphaFuncQCOM = LookupGLSymbol("glAlphaFuncQCOM");
    table.glDebugMessageControl = FirstOf("glDebugMessageControlKHR", "glDebugMessageControl");
    table.glDebugMessageCallback = FirstOf("glDebugMessageCallbackKHR", "glDebugMessageCallback");
    table.glQueryCounter = FirstOf("glQueryCounterEXT", "glQueryCounterNV");
    table.glGetQueryObjectui64v = FirstOf("glGetQueryObjectui64vEXT", "glGetQueryObjectui64vNV");
}

void LoadGLES20EntryPoints()
{
    GLESEntryPoints& t = g_GLES20EntryPoints;
    // Starts from a fresh table so that nothing from an earlier load survives, including the
    // multisample functions that detection may have added.
    t = GLESEntryPoints();
    LoadOptionalGLESEntryPoints(t);
    t.glGenQueries = LookupGLSymbolWithSuffixes("glGenQueries");
    t.glDeleteQueries = LookupGLSymbolWithSuffixes("glDeleteQueries");
    t.glBeginQuery = LookupGLSymbolWithSuffixes("glBeginQuery");
    t.glEndQuery = LookupGLSymbolWithSuffixes("glEndQuery");
    t.glGetQueryObjectuiv = LookupGLSymbolWithSuffixes("glGetQueryObjectuiv");
    t.glGetProgramBinary = LookupGLSymbol("glGetProgramBinaryOES");
    t.glProgramBinary = LookupGLSymbol("glProgramBinaryOES");
    t.glMapBufferRange = LookupGLSymbolWithSuffixes("glMapBufferRange");
    t.glFlushMappedBufferRange = LookupGLSymbolWithSuffixes("glFlushMappedBufferRange");
    t.glUnmapBuffer = LookupGLSymbolWithSuffixes("glUnmapBuffer");
    // Uniform blocks are not part of ES 2.0, so these slots are explicitly null.
    t.glGetActiveUniformBlockiv = t.glGetActiveUniformBlockName = t.glUniformBlockBinding = nullptr;
    t.glGetActiveUniformsiv = t.glBindBufferBase = nullptr;
    g_ActiveEntryPoints = &t;
    t.glDiscardFramebufferEXT = LookupGLSymbolWithSuffixes("glDiscardFramebufferEXT");
    t.glMapBufferOES = LookupGLSymbolWithSuffixes("glMapBufferOES");
    t.glDrawBuffersNV = LookupGLSymbolWithSuffixes("glDrawBuffersNV");
    // Left null here; DetectGLESMultisampling fills them when an extension provides them.
    t.glRenderbufferStorageMultisample = t.glResolveMultisampleFramebufferAPPLE = t.glFramebufferTexture2DMultisample = nullptr;
}

void LoadGLES30EntryPoints()
{
    GLESEntryPoints& t = g_GLES30EntryPoints;
    t = GLESEntryPoints();
    LoadOptionalGLESEntryPoints(t);
    // Queries, program binaries, uniform blocks and buffer mapping are core in ES 3.0, so their
    // names are looked up without suffixes.
    t.glGenQueries = LookupGLSymbol("glGenQueries");
    t.glDeleteQueries = LookupGLSymbol("glDeleteQueries");
    t.glBeginQuery = LookupGLSymbol("glBeginQuery");
    t.glEndQuery = LookupGLSymbol("glEndQuery");
    t.glGetQueryObjectuiv = LookupGLSymbol("glGetQueryObjectuiv");
    t.glGetProgramBinary = LookupGLSymbol("glGetProgramBinary");
    t.glProgramBinary = LookupGLSymbol("glProgramBinary");
    t.glGetActiveUniformBlockiv = LookupGLSymbol("glGetActiveUniformBlockiv");
    t.glGetActiveUniformBlockName = LookupGLSymbol("glGetActiveUniformBlockName");
    t.glUniformBlockBinding = LookupGLSymbol("glUniformBlockBinding");
    t.glGetActiveUniformsiv = LookupGLSymbol("glGetActiveUniformsiv");
    t.glBindBufferBase = LookupGLSymbol("glBindBufferBase");
    t.glMapBufferRange = LookupGLSymbol("glMapBufferRange");
    t.glUnmapBuffer = LookupGLSymbol("glUnmapBuffer");
    t.glFlushMappedBufferRange = LookupGLSymbol("glFlushMappedBufferRange");
    t.glRenderbufferStorageMultisample = LookupGLSymbol("glRenderbufferStorageMultisample");
    g_ActiveEntryPoints = &t;
}

// Writes to the ES 2.0 table whichever table is active. Both flags are always set, but
// sampleLimitEnum is written only when a path succeeds, so the caller should give it a value first
// or read it only when a flag is true.
void DetectGLESMultisampling(bool& appleMultisample, bool& renderToTextureMultisample, GLenum& sampleLimitEnum)
{
    GLESEntryPoints& t = g_GLES20EntryPoints;
    appleMultisample = false;
    renderToTextureMultisample = false;
    // The extension string is checked before the lookup because eglGetProcAddress may return an
    // address even for a function the driver does not support.
    if (HasGLExtension("GL_APPLE_framebuffer_multisample"))
    {
        t.glRenderbufferStorageMultisample = LookupGLSymbol("glRenderbufferStorageMultisampleAPPLE");
        t.glResolveMultisampleFramebufferAPPLE = LookupGLSymbol("glResolveMultisampleFramebufferAPPLE");
        if (t.glRenderbufferStorageMultisample != nullptr && t.glResolveMultisampleFramebufferAPPLE != nullptr)
        {
            appleMultisample = true;
            sampleLimitEnum = 0x8D57;
        }
        else
            t.glRenderbufferStorageMultisample = t.glResolveMultisampleFramebufferAPPLE = nullptr;
    }
    // IMG wins when both extensions are present. The same flag picks the two function names and
    // the limit enum, so they always come from one extension.
    const bool img = HasGLExtension("GL_IMG_multisampled_render_to_texture");
    if (img || HasGLExtension("GL_EXT_multisampled_render_to_texture"))
    {
        // Loaded aside: a failed lookup must not take away the storage function of the Apple path.
        void* storage = LookupGLSymbol(img ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT");
        void* texture = LookupGLSymbol(img ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT");
        if (storage != nullptr && texture != nullptr)
        {
            t.glRenderbufferStorageMultisample = storage;
            t.glFramebufferTexture2DMultisample = texture;
            renderToTextureMultisample = true;
            sampleLimitEnum = img ? 0x9135 : 0x8D57;
        }
    }
}
