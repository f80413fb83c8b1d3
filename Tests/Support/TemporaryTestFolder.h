// Test helper: a fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdio>
#include <string>
#include <vector>
#include "Tests/Support/TemporaryFolder.h"

class TemporaryTestFolder
{
public:
    TemporaryTestFolder()
        : m_Path(MakeTemporaryFolder("serialization")) {}
    ~TemporaryTestFolder() { RemoveTemporaryFolder(m_Path); }
    TemporaryTestFolder(const TemporaryTestFolder&) = delete;
    TemporaryTestFolder& operator=(const TemporaryTestFolder&) = delete;

    const std::string& Path() const { return m_Path; }

    // The file's path; the file holds the bytes.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        const std::string path = m_Path + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        if (file != nullptr)
        {
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return path;
    }

private:
    std::string m_Path;
};
