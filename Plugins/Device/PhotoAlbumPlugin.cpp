// Saving image files to the photo album. Nothing is reported either way: the album's answer
// goes to a completion that does nothing.
#include "Platform/Views/Image.h"
#include "Platform/Views/SavedPhotosAlbum.h"
#include "Plugins/PluginStrings.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    class PhotoAlbumPlugin
    {
    public:
        static PhotoAlbumPlugin& Shared()
        {
            static PhotoAlbumPlugin shared;
            return shared;
        }

        void SaveFromPath(const core::string& path)
        {
            // The file may be a screenshot the writer thread has not finished: half a PNG
            // would be no picture at all.
            WaitForScreenshotWriter();
            core::string bytes;
            if (!ReadWholeFile(path, bytes))
                return;
            Image* image = Image::CreateWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            if (image == nullptr)
                return;
            FinishedSaveImage(SavedPhotosAlbum::SaveImage(*image));
            DUROZ_DELETE(image, kMemTexture);
        }

    private:
        void FinishedSaveImage(bool) {}
    };
}

extern "C" void PhotoAlbumPlugin_SaveFromPath(const char* path)
{
    core::string file;
    if (ReadUtf8Argument(path, file))
        PhotoAlbumPlugin::Shared().SaveFromPath(file);
}
