/*
 * Holds one pending screenshot request and turns it into a PNG in three stages: queue, capture and
 * write. Queueing only stores a path and a factor in two globals; CaptureScreenshot later takes
 * them, builds an RGBA image and hands it to a writer thread as a heap job. A factor below 2 reads
 * the presented window once, while a higher one renders the scene factor times factor and
 * interleaves the tiles. The globals are plain variables without a lock, so queueing and capturing
 * belong on the same thread.
 */
#include "Runtime/Player/Screenshot.h"

#include <cmath>
#include <cstring>
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Player/TextureHooks.h"

namespace
{
    // Owns the image through a raw pointer: the writer thread deletes both job and image, or
    // CaptureScreenshot does when the thread could not be started.
    struct ScreenshotJob
    {
        core::string path;
        PixelImageBuffer* image;
    };

    // Non-null is what marks a request as pending; the factor below says nothing about that.
    char* gPendingPath = nullptr;
    int gPendingSuperSize = 0;

    // A function-local static, so the thread object is built on first use and the same one serves
    // every screenshot.
    Thread& WriterThread()
    {
        static Thread thread;
        return thread;
    }

    void FreePendingPath()
    {
        if (gPendingPath != nullptr)
            DUROZ_FREE(kMemUtility, gPendingPath);
        gPendingPath = nullptr;
    }

    // Takes ownership of the job and frees it on success and failure alike. Errors are only
    // logged, since nobody reads the result.
    int WriteScreenshotThread(void* userData)
    {
        ScreenshotJob* job = static_cast<ScreenshotJob*>(userData);
        PixelImageBuffer& image = *job->image;
        // Same size, new format: this drops the alpha channel so the PNG gets three channels.
        // Validity is tested only after the conversion.
        image.Resize(image.GetWidth(), image.GetHeight(), kTexFormatRGB24, 0);
        if (!image.IsValid() || !SaveImageToPNGFile(image, job->path))
            ErrorString("Failed to store screen shot");
        DUROZ_DELETE(job->image, kMemTexture);
        DUROZ_DELETE(job, kMemUtility);
        return 0;
    }

    // The reference wraps the image's own memory, so the device writes straight into it. Only
    // RGBA32 is accepted because the reference is declared with that format.
    bool ReadWindow(PixelImageBuffer& image, int x, int y, int width, int height)
    {
        if (!image.IsValid() || image.GetFormat() != kTexFormatRGBA32)
            return false;
        ImageReference reference(image.GetWidth(), image.GetHeight(), image.GetRowBytes(), kTexFormatRGBA32, image.GetData());
        return GetGfxDevice().ReadbackImage(reference, x, y, width, height, 0, 0);
    }

    // Cameras and textures are remembered by instance ID, not by pointer, because rendering the
    // tiles may destroy them; a lookup that finds nothing is then skipped.
    struct SavedCamera
    {
        int instanceID;
        Rectf viewport;
    };
    struct SavedTexture
    {
        int instanceID;
        float mipBias;
    };

    Object* ResolveCamera(int instanceID)
    {
        Object* object = FindObjectByInstanceID(instanceID);
        return object != nullptr && object->IsDerivedFrom(kClassID_Camera) ? object : nullptr;
    }

    // Each tile is the scene shifted by (0.5 - x / s, 0.5 - y / s) pixels.
    void OffsetProjections(const dynamic_array<SavedCamera>& cameras, int tileX, int tileY, int s)
    {
        CameraHooks& hooks = GetCameraHooks();
        if (hooks.resetProjectionMatrix == nullptr || hooks.getPixelRect == nullptr || hooks.getProjectionMatrix == nullptr ||
            hooks.setProjectionMatrix == nullptr)
            return;
        for (const SavedCamera& saved : cameras)
        {
            Object* camera = ResolveCamera(saved.instanceID);
            if (camera == nullptr)
                continue;
            // Starts from the camera's implicit projection for each tile; otherwise the offset of
            // the previous tile would add up with this one.
            hooks.resetProjectionMatrix(*camera);
            Rectf pixels;
            hooks.getPixelRect(*camera, pixels);
            Matrix4x4f projection;
            hooks.getProjectionMatrix(*camera, projection);
            // Clip space is 2 units wide, so one pixel is 2 / width and a pixel offset is divided
            // by width / 2. For tile 0 of 4 in a 4 pixel wide view: (0 - 0.5) / 2 = -0.25.
            const float dx = ((float)tileX / (float)s - 0.5f) / (pixels.width / 2.0f);
            const float dy = ((float)tileY / (float)s - 0.5f) / (pixels.height / 2.0f);
            const bool orthographic = hooks.isOrthographic != nullptr && hooks.isOrthographic(*camera);
            if (orthographic)
            {
                // Elements 12 and 13 are the translation, which moves an orthographic image
                // directly.
                projection.m_Data[12] -= dx;
                projection.m_Data[13] -= dy;
            }
            else
            {
                // Here the offset is multiplied by view depth and the perspective divide cancels
                // that again, so near and far points shift by the same amount. The divisor is
                // negative depth, hence the opposite sign to the orthographic case.
                projection.m_Data[8] += dx;
                projection.m_Data[9] += dy;
            }
            hooks.setProjectionMatrix(*camera, projection);
        }
    }

    uint8_t* ScreenshotPixel(const PixelImage& image, int x, int y)
    {
        // Steps rows by the image's row bytes, which may exceed width * 4. The factor 4 holds for
        // RGBA32 only.
        return image.GetData() + (size_t)y * image.GetRowBytes() + (size_t)x * 4;
    }

    // Returns an image of w * s by h * s that the caller owns and must test for validity. Camera
    // and texture state is saved first, changed for the tiles and put back at the end.
    PixelImageBuffer* CaptureSuperSize(int x, int y, int w, int h, int s)
    {
        PixelImageBuffer* result = DUROZ_NEW(PixelImageBuffer, kMemTexture)(w * s, h * s, kTexFormatRGBA32);
        PixelImageBuffer tile(w, h, kTexFormatRGBA32);
        CameraHooks& cameraHooks = GetCameraHooks();
        TextureSettingsHooks& textureHooks = GetTextureSettingsHooks();

        dynamic_array<SavedCamera> cameras(kMemTempAlloc);
        const int cameraCount = cameraHooks.getOnscreenCameraCount != nullptr ? cameraHooks.getOnscreenCameraCount() : 0;
        for (int i = 0; i < cameraCount; i++)
        {
            Object* camera = cameraHooks.getOnscreenCamera != nullptr ? cameraHooks.getOnscreenCamera(i) : nullptr;
            if (camera == nullptr)
                continue;
            SavedCamera saved = { camera->GetInstanceID(), Rectf() };
            if (cameraHooks.getNormalizedViewportRect != nullptr)
                cameraHooks.getNormalizedViewportRect(*camera, saved.viewport);
            cameras.push_back(saved);
        }

        dynamic_array<SavedTexture> textures(kMemTempAlloc);
        dynamic_array<Object*> live(kMemTempAlloc);
        FindObjectsOfType(kClassID_Texture, &live, false);
        // The output has s times the pixels per side, so sharper mip levels are wanted: s = 2
        // lowers the bias by 2, s = 4 by 3.
        const float lowerBy = 1.0f + std::log2((float)s);
        for (Object* texture : live)
        {
            const float bias = textureHooks.getMipBias != nullptr ? textureHooks.getMipBias(*texture) : 0.0f;
            // Records the bias before it is changed, and also for textures without mip maps, whose
            // bias stays as it is.
            textures.push_back(SavedTexture{ texture->GetInstanceID(), bias });
            if (textureHooks.hasMipMap != nullptr && textureHooks.hasMipMap(*texture) && textureHooks.setMipBias != nullptr)
                textureHooks.setMipBias(*texture, bias - lowerBy);
            if (textureHooks.applySettings != nullptr)
                textureHooks.applySettings(*texture);
        }

        int anisoMin = 1, anisoMax = 1;
        // The limits have to be read before they are overridden, as the restore below uses these
        // two values.
        if (textureHooks.getUserAnisoLimits != nullptr)
            textureHooks.getUserAnisoLimits(anisoMin, anisoMax);
        if (textureHooks.setUserAnisoLimits != nullptr)
            textureHooks.setUserAnisoLimits(16, 16);

        // Renders s * s times, row by row, so a factor of 4 means 16 renders and the maximum of 16
        // means 256.
        for (int tileY = 0; tileY < s; tileY++)
        {
            for (int tileX = 0; tileX < s; tileX++)
            {
                OffsetProjections(cameras, tileX, tileY, s);
                if (cameraHooks.renderCameras != nullptr)
                    cameraHooks.renderCameras();
                // Repaints after the cameras and before the readback, so that the GUI is part of
                // the tile.
                if (GetGUIManagerHooks().repaint != nullptr)
                    GetGUIManagerHooks().repaint();
                ReadWindow(tile, x, y, w, h);
                if (!tile.IsValid() || !result->IsValid())
                    continue;
                for (int j = 0; j < h; j++)
                {
                    // Spreads the tile over the result, one pixel in each s by s block. With s =
                    // 2, pixel (3, 1) of tile (1, 0) lands at (7, 2).
                    for (int i = 0; i < w; i++)
                        memcpy(ScreenshotPixel(*result, i * s + tileX, j * s + tileY), ScreenshotPixel(tile, i, j), 4);
                }
            }
        }

        if (textureHooks.setUserAnisoLimits != nullptr)
            textureHooks.setUserAnisoLimits(anisoMin, anisoMax);
        for (const SavedTexture& saved : textures)
        {
            Object* texture = FindObjectByInstanceID(saved.instanceID);
            if (texture == nullptr)
                continue;
            if (textureHooks.setMipBias != nullptr)
                textureHooks.setMipBias(*texture, saved.mipBias);
            if (textureHooks.applySettings != nullptr)
                textureHooks.applySettings(*texture);
        }
        for (const SavedCamera& saved : cameras)
        {
            Object* camera = ResolveCamera(saved.instanceID);
            if (camera == nullptr)
                continue;
            if (cameraHooks.setNormalizedViewportRect != nullptr)
                cameraHooks.setNormalizedViewportRect(*camera, saved.viewport);
            // Drops the last tile's offset by going back to the implicit projection, not to a
            // saved matrix.
            if (cameraHooks.resetProjectionMatrix != nullptr)
                cameraHooks.resetProjectionMatrix(*camera);
        }
        return result;
    }
}

void QueueScreenshot(const core::string& name, int superSize)
{
    QueueScreenshotAtPath(AppendPathName(SystemFolders::Get(SystemFolders::kDocuments), name), superSize);
}

void QueueScreenshotAtPath(const core::string& path, int superSize)
{
    FreePendingPath();
    gPendingPath = static_cast<char*>(DUROZ_MALLOC(kMemUtility, path.size() + 1));
    memcpy(gPendingPath, path.c_str(), path.size() + 1);
    // Keeps the factor in 0..16: -3 becomes 0 and 40 becomes 16.
    gPendingSuperSize = superSize < 0 ? 0 : (superSize > 16 ? 16 : superSize);
}

bool IsScreenshotPending()
{
    return gPendingPath != nullptr;
}

core::string GetPendingScreenshotPath()
{
    return gPendingPath != nullptr ? core::string(gPendingPath) : core::string();
}

int GetPendingScreenshotSuperSize()
{
    // Keeps its last value after a capture, because only the path is cleared.
    return gPendingSuperSize;
}

void CaptureScreenshot()
{
    if (gPendingPath == nullptr)
        return;
    Rectf window;
    if (GetCameraHooks().getWindowRect != nullptr)
        GetCameraHooks().getWindowRect(window);
    const int x = (int)window.x, y = (int)window.y, w = (int)window.width, h = (int)window.height;

    PixelImageBuffer* image = nullptr;
    // Factors 0 and 1 both mean the frame as it stands, without another render.
    if (gPendingSuperSize < 2)
    {
        image = DUROZ_NEW(PixelImageBuffer, kMemTexture)(w, h, kTexFormatRGBA32);
        if (!image->IsValid() || !ReadWindow(*image, x, y, w, h))
        {
            DUROZ_DELETE(image, kMemTexture);
            image = nullptr;
        }
    }
    else
    {
        image = CaptureSuperSize(x, y, w, h, gPendingSuperSize);
        // Both branches turn failure into a null image, so the error is reported in one place
        // below.
        if (!image->IsValid())
        {
            DUROZ_DELETE(image, kMemTexture);
            image = nullptr;
        }
    }

    if (image != nullptr)
    {
        ScreenshotJob* job = DUROZ_NEW(ScreenshotJob, kMemUtility)();
        job->path = gPendingPath;
        job->image = image;
        // At most one writer: the previous file is finished before this one starts.
        Thread& writer = WriterThread();
        // The single thread object is about to be run again, so its previous run has to be joined
        // first. This blocks while an earlier file is still being written.
        writer.WaitForExit(true);
        // Once Run succeeds the job belongs to the writer and must not be touched here.
        if (!writer.Run(&WriteScreenshotThread, job))
        {
            ErrorString("Failed to store screen shot");
            DUROZ_DELETE(job->image, kMemTexture);
            DUROZ_DELETE(job, kMemUtility);
        }
    }
    else
    {
        ErrorString("Failed to capture screen shot");
    }
    // Cleared after failure too, so a failed request is not tried again at the next present.
    FreePendingPath();
}

void WaitForScreenshotWriter()
{
    WriterThread().WaitForExit(true);
}
