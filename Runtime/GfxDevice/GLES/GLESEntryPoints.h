// Optional GL entry points: functions a GL ES 2.0 context offers only through extensions and a
// GL ES 3.0 context in its core. They are looked up by name; whether one may be used comes from
// the extension string or the version.
#pragma once

#include "Platform/Graphics/GLApi.h"

struct GLESEntryPoints
{
    void* glPushGroupMarkerEXT;                 // 1
    void* glPopGroupMarkerEXT;                  // 2
    void* glGenQueries;                         // 3
    void* glDeleteQueries;                      // 4
    void* glBeginQuery;                         // 5
    void* glEndQuery;                           // 6
    void* glGetQueryObjectuiv;                  // 7
    void* glGetProgramBinary;                   // 8
    void* glProgramBinary;                      // 9
    void* glGetActiveUniformBlockiv;            // 10
    void* glGetActiveUniformBlockName;          // 11
    void* glUniformBlockBinding;                // 12
    void* glGetActiveUniformsiv;                // 13
    void* glBindBufferBase;                     // 14
    void* glMapBufferRange;                     // 15
    void* glUnmapBuffer;                        // 16
    void* glFlushMappedBufferRange;             // 17
    void* glRenderbufferStorageMultisample;     // 18
    void* glAlphaFuncQCOM;                      // 19
    void* glDebugMessageControl;                // 20
    void* glDebugMessageCallback;               // 21
    void* glQueryCounter;                       // 22
    void* glGetQueryObjectui64v;                // 23
    void* glDiscardFramebufferEXT;              // 24
    void* glMapBufferOES;                       // 25
    void* glResolveMultisampleFramebufferAPPLE; // 26
    void* glFramebufferTexture2DMultisample;    // 27
    void* glDrawBuffersNV;                      // 28
};

// The table of the context's version that the last loader filled.
GLESEntryPoints* GetGLESEntryPoints();
GLESEntryPoints& GetGLES20EntryPoints();
GLESEntryPoints& GetGLES30EntryPoints();

// The address of a GL function by name, or null. Tests replace the lookup to choose which
// names "exist".
using GLSymbolLookup = void* (*)(const char* name);
void* LookupGLSymbol(const char* name);
void SetGLSymbolLookup(GLSymbolLookup lookup);
// name, then name with "KHR", "OES", "EXT", "NV": the first found.
void* LookupGLSymbolWithSuffixes(const char* name);

void LoadOptionalGLESEntryPoints(GLESEntryPoints& table);
void LoadGLES20EntryPoints();
// The optional loader, then the core GL ES 3.0 functions; 24 to 28 stay null. Makes the 3.0
// table the active one.
void LoadGLES30EntryPoints();
void DetectGLESMultisampling(bool& appleMultisample, bool& renderToTextureMultisample, GLenum& sampleLimitEnum);
