// A whole file beside an asset file, from which classes take bulk arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

enum ResourceImageType
{
    kResourceImageGPU = 0,      // "resG"
    kResourceImageDefault = 1,  // "res"
    kResourceImageStreamed = 2, // "resS": stays on disk, only its path is used
    kResourceImageCount = 3
};

class ResourceImage
{
public:
    ResourceImage(const core::string& path, bool streamed);
    ~ResourceImage();

    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const core::string& GetPath() const { return m_Path; }
    bool IsStreamed() const { return m_Streamed; }

private:
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    uint8_t* m_Data;
    size_t m_Size;
    core::string m_Path;
    bool m_Streamed;
};

struct ResourceImageGroup
{
    ResourceImageGroup()
    {
        for (int i = 0; i < kResourceImageCount; i++)
            resourceImages[i] = nullptr;
    }
    ResourceImage* resourceImages[kResourceImageCount];
};
