/*
 * Reads a whole file into one 16-byte aligned block on construction and frees it on destruction; a
 * streamed image keeps only its path and has null data.
 */
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Files/File.h"

ResourceImage::ResourceImage(const core::string& path, bool streamed)
    : m_Data(nullptr)
    , m_Size(0)
    , m_Path(path)
    , m_Streamed(streamed)
{
    if (streamed)
        return;

    const size_t length = GetFileLength(path);
    File file;
    // An empty file that opens counts as complete, with size 0.
    bool complete = file.Open(path, kReadPermission, kFileOpenQuiet);
    if (length > 0)
    {
        m_Data = static_cast<uint8_t*>(AllocateWithLabel(length, 16, kMemResource, 0, "", __LINE__));
        // Only what was actually read counts as the image.
        m_Size = file.ReadAt(0, m_Data, length);
        complete = complete && m_Size == length;
    }
    file.Close();
    // Incomplete loading is only logged; the object still exists.
    if (!complete)
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemResource);
}
