// The process's FreeType library on the engine allocator, the font class's start and stop, and
// the conversion of glyph bitmaps to 8-bit coverage.
#pragma once

struct FT_LibraryRec_;
struct FT_MemoryRec_;
struct FT_Bitmap_;

// FreeType's own init and done take other arguments; these are ours: 0 on success, 7 when the
// memory record cannot be allocated, else FreeType's error.
int InitFreeTypeLibrary(FT_LibraryRec_*& library, const FT_MemoryRec_& memoryTemplate);
int DoneFreeTypeLibrary(FT_LibraryRec_* library);

void InitializeFontSystem();
void CleanupFontSystem();

// Null when FreeType could not start.
FT_LibraryRec_* GetFreeTypeLibrary();
// An 8-bit gray view of the slot's bitmap: the bitmap itself, or the shared scratch bitmap it was
// converted into. Null when the conversion fails.
const FT_Bitmap_* GetGrayBitmap(const FT_Bitmap_& bitmap);
