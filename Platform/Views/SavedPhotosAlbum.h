// The saved-photos album: each saved image becomes the next numbered PNG file ("0001.png", ...)
// in the "SavedPhotos" folder of the application's home.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

class Image;

class SavedPhotosAlbum
{
public:
    // False when the folder or the file cannot be written; the album keeps what it had.
    static bool SaveImage(const Image& image);
    static core::string GetFolder();
    // Test control: the photos saved so far, in number order (full paths).
    static std::vector<core::string> GetSavedPhotosForTesting();
};
