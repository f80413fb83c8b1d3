/*
 * Runs FreeType on the engine's font allocator and keeps the one library handle that
 * GetFreeTypeLibrary hands out between InitializeFontSystem and CleanupFontSystem. FreeType holds
 * on to the pointer to its memory record, so that record lives on the heap and is freed after the
 * library. Glyph bitmaps that are not 8-bit gray are converted into one shared scratch bitmap, so
 * a converted result lasts until the next conversion.
 */
#include "Runtime/Renderers/FontFreeType.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Renderers/SystemFonts.h"

namespace FontFreeTypeDetail
{
    void* FreeTypeAlloc(FT_Memory, long size)
    {
        return DUROZ_MALLOC_ALIGNED(kMemFont, (size_t)size, 16);
    }

    void FreeTypeFree(FT_Memory, void* block)
    {
        DUROZ_FREE(kMemFont, block);
    }

    void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
    {
        return ReallocateWithLabel(block, (size_t)newSize, 16, kMemFont, 0, "", __LINE__);
    }

    const FT_MemoryRec_ kMemoryTemplate = { nullptr, &FreeTypeAlloc, &FreeTypeFree, &FreeTypeRealloc };

    FT_Library gLibrary = nullptr;
    bool gInitialized = false;
    FT_Bitmap gScratch;
    bool gScratchCreated = false;
    // The library record is opaque: its memory record is kept here to be freed after it.
    FT_Library gRecordLibrary = nullptr;
    FT_Memory gRecord = nullptr;
}

int InitFreeTypeLibrary(FT_LibraryRec_*& library, const FT_MemoryRec_& memoryTemplate)
{
    FT_Memory memory = static_cast<FT_Memory>(DUROZ_MALLOC_ALIGNED(kMemFont, sizeof(FT_MemoryRec_), 16));
    if (memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *memory = memoryTemplate;
    const FT_Error error = FT_New_Library(memory, &library);
    if (error != 0)
    {
        // No library took the record, so it has to be released here.
        DUROZ_FREE(kMemFont, memory);
        return error;
    }
    FT_Add_Default_Modules(library);
    FontFreeTypeDetail::gRecordLibrary = library;
    FontFreeTypeDetail::gRecord = memory;
    return 0;
}

int DoneFreeTypeLibrary(FT_LibraryRec_* library)
{
    if (library != nullptr)
    {
        FT_Done_Library(library);
        if (library == FontFreeTypeDetail::gRecordLibrary)
        {
            DUROZ_FREE(kMemFont, FontFreeTypeDetail::gRecord);
            FontFreeTypeDetail::gRecordLibrary = nullptr;
            FontFreeTypeDetail::gRecord = nullptr;
        }
    }
    return 0;
}

void InitializeFontSystem()
{
    using namespace FontFreeTypeDetail;
    CreateSystemFontGlobals();
    if (InitFreeTypeLibrary(gLibrary, kMemoryTemplate) != 0)
    {
        ErrorString("Could not initialize FreeType");
        gLibrary = nullptr;
    }
    // Set even after a failed start; cleanup then passes null to DoneFreeTypeLibrary, which
    // ignores it.
    gInitialized = true;
}

void CleanupFontSystem()
{
    using namespace FontFreeTypeDetail;
    if (gScratchCreated)
    {
        // The scratch pixels were allocated by the library, so they go back while it still exists.
        FT_Bitmap_Done(gLibrary, &gScratch);
        gScratchCreated = false;
    }
    if (gInitialized)
    {
        DoneFreeTypeLibrary(gLibrary);
        gLibrary = nullptr;
        gInitialized = false;
    }
    DestroySystemFontMap();
    DestroySystemFontGlobals();
}

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return FontFreeTypeDetail::gLibrary;
}

const FT_Bitmap_* GetGrayBitmap(const FT_Bitmap_& bitmap)
{
    using namespace FontFreeTypeDetail;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        return &bitmap;
    if (!gScratchCreated)
    {
        FT_Bitmap_New(&gScratch);
        gScratchCreated = true;
    }
    // Alignment 4 pads each row to a multiple of four bytes, so callers must step by pitch, not
    // width.
    if (FT_Bitmap_Convert(gLibrary, &bitmap, &gScratch, 4) != 0)
        return nullptr;
    const int levels = gScratch.num_grays;
    // The conversion leaves gray levels as 0 to levels - 1; they are stretched to 0 to 255. With
    // two levels a set pixel goes from 1 to 255. A level count of 1 is excluded, as it would
    // divide by zero.
    if (levels != 256 && levels > 1)
    {
        const size_t bytes = (size_t)gScratch.rows * (size_t)gScratch.pitch;
        for (size_t i = 0; i < bytes; i++)
            gScratch.buffer[i] = (unsigned char)(1.0f / (float)(levels - 1) * 255.0f * (float)gScratch.buffer[i]);
    }
    return &gScratch;
}
