// The memory labels: number, name (used verbatim in reports) and the allocator that serves it
// once the allocators exist. The one table every label list is generated from.
#pragma once

// The argument X is a macro taking number, identifier, printed name and allocator name, and it is
// expanded once per row. Nothing separates the rows, so X must supply its own commas. Rows have to
// start at 0 and follow in order without gaps: the enum uses the written number, while
// GetMemoryLabelName indexes an array by row position, so a skipped number would shift the names
// after it. The backslashes join the rows into one line, so a line comment inside the table would
// swallow the rows below it.
#define DUROZ_MEMORY_LABELS(X)                                            \
    X(0, Default, "Default", "ALLOC_DEFAULT")                             \
    X(1, Permanent, "Permanent", "ALLOC_DEFAULT")                         \
    X(2, NewDelete, "NewDelete", "IOS new_delete")                        \
    X(3, MallocFree, "MallocFree", "ALLOC_DEFAULT")                       \
    X(4, Thread, "Thread", "ALLOC_DEFAULT")                               \
    X(5, PVS, "PVS", "ALLOC_DEFAULT")                                     \
    X(6, Manager, "Manager", "ALLOC_DEFAULT")                             \
    X(7, DynamicGeometry, "DynamicGeometry", "ALLOC_GFX")                 \
    X(8, VertexData, "VertexData", "ALLOC_GFX")                           \
    X(9, ImmediateGeometry, "ImmediateGeometry", "ALLOC_GFX")             \
    X(10, Geometry, "Geometry", "ALLOC_GFX")                              \
    X(11, BatchedGeometry, "BatchedGeometry", "ALLOC_GFX")                \
    X(12, Particles, "Particles", "ALLOC_DEFAULT")                        \
    X(13, Texture, "Texture", "ALLOC_GFX")                                \
    X(14, Shader, "Shader", "ALLOC_DEFAULT")                              \
    X(15, TextureCache, "TextureCache", "ALLOC_DEFAULT")                  \
    X(16, GfxDevice, "GfxDevice", "ALLOC_DEFAULT")                        \
    X(17, GfxThread, "GfxThread", "ALLOC_DEFAULT")                        \
    X(18, Animation, "Animation", "ALLOC_DEFAULT")                        \
    X(19, Audio, "Audio", "ALLOC_DEFAULT")                                \
    X(20, AudioData, "AudioData", "ALLOC_DEFAULT")                        \
    X(21, AudioProcessing, "AudioProcessing", "ALLOC_DEFAULT")            \
    X(22, FMOD, "FMOD", "ALLOC_DEFAULT")                                  \
    X(23, FMODStream, "FMODStream", "ALLOC_DEFAULT")                      \
    X(24, FMODSample, "FMODSample", "ALLOC_DEFAULT")                      \
    X(25, FMODExtraDSP, "FMODExtraDSP", "ALLOC_DEFAULT")                  \
    X(26, Font, "Font", "ALLOC_DEFAULT")                                  \
    X(27, Physics, "Physics", "ALLOC_DEFAULT")                            \
    X(28, Serialization, "Serialization", "ALLOC_DEFAULT")                \
    X(29, Input, "Input", "ALLOC_DEFAULT")                                \
    X(30, IO, "IO", "ALLOC_DEFAULT")                                      \
    X(31, IO2, "IO2", "ALLOC_DEFAULT")                                    \
    X(32, ThreadStack, "ThreadStack", "ALLOC_DEFAULT")                    \
    X(33, TextAsset, "TextAsset", "ALLOC_DEFAULT")                        \
    X(34, GarbageCollector, "GarbageCollector", "ALLOC_DEFAULT")          \
    X(35, GLib, "GLib", "ALLOC_DEFAULT")                                  \
    X(36, GLibImage, "GLibImage", "ALLOC_DEFAULT")                        \
    X(37, Mono, "Mono", "ALLOC_DEFAULT")                                  \
    X(38, MonoCode, "MonoCode", "ALLOC_DEFAULT")                          \
    X(39, BaseObject, "BaseObject", "ALLOC_GAMEOBJECT")                   \
    X(40, Resource, "Resource", "ALLOC_DEFAULT")                          \
    X(41, Renderer, "Renderer", "ALLOC_DEFAULT")                          \
    X(42, Transform, "Transform", "ALLOC_DEFAULT")                        \
    X(43, File, "File", "ALLOC_DEFAULT")                                  \
    X(44, TempOverflow, "TempOverflow", "ALLOC_DEFAULT")                  \
    X(45, Network, "Network", "ALLOC_DEFAULT")                            \
    X(46, WebCam, "WebCam", "ALLOC_DEFAULT")                              \
    X(47, Profiler, "Profiler", "ALLOC_PROFILER")                         \
    X(48, MemoryProfiler, "MemoryProfiler", "ALLOC_PROFILER")             \
    X(49, MemoryProfilerString, "MemoryProfilerString", "ALLOC_PROFILER") \
    X(50, Culling, "Culling", "ALLOC_DEFAULT")                            \
    X(51, Skinning, "Skinning", "ALLOC_DEFAULT")                          \
    X(52, Terrain, "Terrain", "ALLOC_DEFAULT")                            \
    X(53, Shadow, "Shadow", "ALLOC_DEFAULT")                              \
    X(54, STL, "STL", "ALLOC_DEFAULT")                                    \
    X(55, String, "String", "ALLOC_DEFAULT")                              \
    X(56, StaticString, "StaticString", "ALLOC_FALLBACK")                 \
    X(57, DynamicArray, "DynamicArray", "ALLOC_DEFAULT")                  \
    X(58, UTF16String, "UTF16String", "ALLOC_DEFAULT")                    \
    X(59, Utility, "Utility", "ALLOC_DEFAULT")                            \
    X(60, Curl, "Curl", "ALLOC_DEFAULT")                                  \
    X(61, PoolAlloc, "PoolAlloc", "ALLOC_DEFAULT")                        \
    X(62, Navigation, "Navigation", "ALLOC_DEFAULT")                      \
    X(63, AssetServerCache, "AssetServerCache", "ALLOC_DEFAULT")          \
    X(64, TypeTree, "TypeTree", "ALLOC_DEFAULT")                          \
    X(65, ScriptManager, "ScriptManager", "ALLOC_DEFAULT")                \
    X(66, Substance, "Substance", "ALLOC_DEFAULT")                        \
    X(67, Sprites, "Sprites", "ALLOC_DEFAULT")                            \
    X(68, ClusterRenderer, "ClusterRenderer", "ALLOC_DEFAULT")            \
    X(69, EditorGui, "EditorGui", "ALLOC_DEFAULT")                        \
    X(70, EditorUtility, "EditorUtility", "ALLOC_DEFAULT")                \
    X(71, VersionControl, "VersionControl", "ALLOC_DEFAULT")              \
    X(72, UndoBuffer, "UndoBuffer", "ALLOC_DEFAULT")                      \
    X(73, Undo, "Undo", "ALLOC_DEFAULT")                                  \
    X(74, AssetDatabase, "AssetDatabase", "ALLOC_DEFAULT")                \
    X(75, PreviewImage, "PreviewImage", "ALLOC_DEFAULT")                  \
    X(76, AssetImporter, "AssetImporter", "ALLOC_DEFAULT")                \
    X(77, FBXImporter, "FBXImporter", "ALLOC_DEFAULT")                    \
    X(78, TempAlloc, "TempAlloc", "ALLOC_TEMP_THREAD")                    \
    X(79, PS3VideoMemory, "PS3VideoMemory", "ALLOC_DEFAULT")              \
    X(80, PS3RingBuffers, "PS3RingBuffers", "ALLOC_DEFAULT")              \
    X(81, PS3RSXBuffers, "PS3RSXBuffers", "ALLOC_DEFAULT")                \
    X(82, PS3DelayedRelease, "PS3DelayedRelease", "ALLOC_DEFAULT")        \
    X(83, PSP2GXMBuffers, "PSP2GXMBuffers", "ALLOC_DEFAULT")              \
    X(84, PSP2GXMVertexData, "PSP2GXMVertexData", "ALLOC_DEFAULT")        \
    X(85, WinRTTLS, "WinRTTLS", "ALLOC_DEFAULT")

using MemoryLabel = int;

// Unscoped on purpose of use: the constants convert to the int alias MemoryLabel without a cast,
// and they also serve as template arguments, as in the allocator type of the external allocation
// map. Since MemoryLabel is a plain int, the compiler accepts numbers that no row defines, so
// functions taking a label have to check its range themselves. The values double as array
// positions and loop bounds, which is why they have to stay dense and start at zero.
enum MemoryLabelIdentifier
{
// Pastes the identifier onto the kMem prefix and keeps the number from the row: row 13 becomes
// kMemTexture = 13. The printed name and the allocator name are ignored here, so changing either
// one leaves the constants alone, while changing the identifier breaks the code that uses the
// constant. The comma at the end lets the next row, and finally the count, follow directly.
#define DUROZ_LABEL_ENUM(number, ident, name, allocator) kMem##ident = number,
    // Produces constants 0 to 85. A duplicate number would still compile, since enumerators may
    // share a value, and two labels would then be indistinguishable at run time.
    DUROZ_MEMORY_LABELS(DUROZ_LABEL_ENUM)
#undef DUROZ_LABEL_ENUM
        kMemLabelCount = 86,
    // Equal to the count, so it is the first value past the table: its name is "Custom", and the
    // initialised manager has no allocator for it. Both values are written by hand and not derived
    // from the rows. After a new row 86, both have to become 87; otherwise the new label would
    // compare equal to kMemNoLabel and fail the range check in GetMemoryLabelName.
    kMemNoLabel = 86
};

// "Custom" for every label above the named ones.
const char* GetMemoryLabelName(MemoryLabel label);
