/*
 * Saves images as numbered PNG files and lists them again. No counter is stored: each save reads
 * the folder and takes the number after the highest. The picture is written under a temporary name
 * and renamed once complete, so a failed write leaves no numbered file.
 */
#include "Platform/Views/SavedPhotosAlbum.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Views/Image.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    // The numbers of the album's "NNNN.png" files, ascending.
    std::vector<int> SavedPhotoNumbers(const core::string& folder)
    {
        std::vector<int> numbers;
        DIR* directory = opendir(folder.c_str());
        // A folder that cannot be opened counts as an empty album.
        if (directory == nullptr)
            return numbers;
        while (dirent* entry = readdir(directory))
        {
            const char* name = entry->d_name;
            char* end = nullptr;
            const long number = strtol(name, &end, 10);
            // "0012.png" gives 12; "12.png", "0000.png" and "0012.png.tmp" are passed over. The
            // upper bound keeps the number, and the one after it, within int.
            if (end != name && end - name >= 4 && strcmp(end, ".png") == 0 && number > 0 && number < 1000000000)
                numbers.push_back(int(number));
        }
        closedir(directory);
        // readdir promises no order, and SaveImage takes the last element as the highest.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    core::string SavedPhotoPath(const core::string& folder, int number)
    {
        // Four digits are a minimum: 7 gives "0007.png", 12345 gives "12345.png".
        return folder + Format("/%04d.png", number);
    }
}

core::string SavedPhotosAlbum::GetFolder()
{
    const core::string home = SystemFolders::Get(SystemFolders::kHome);
    return home.empty() ? home : home + "/SavedPhotos";
}

bool SavedPhotosAlbum::SaveImage(const Image& image)
{
    const core::string folder = GetFolder();
    if (folder.empty())
        return false;
    // mkdir makes one level at a time, so the home comes first. Its result is not needed: without
    // a home the next call fails.
    mkdir(SystemFolders::Get(SystemFolders::kHome).c_str(), 0755);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    PixelImageBuffer pixels(0, 0, kTexFormatRGBA32);
    image.CopyToPixelImage(pixels);
    if (!pixels.IsValid())
        return false;
    const std::vector<int> numbers = SavedPhotoNumbers(folder);
    // Gaps are not filled: after 1, 2 and 5 comes 6.
    const core::string path = SavedPhotoPath(folder, numbers.empty() ? 1 : numbers.back() + 1);
    const core::string temporary = path + ".tmp";
    if (!SaveImageToPNGFile(pixels, temporary) || rename(temporary.c_str(), path.c_str()) != 0)
    {
        remove(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<core::string> SavedPhotosAlbum::GetSavedPhotosForTesting()
{
    const core::string folder = GetFolder();
    std::vector<core::string> paths;
    for (int number : SavedPhotoNumbers(folder))
        paths.push_back(SavedPhotoPath(folder, number));
    return paths;
}
