// Test helper: a fresh folder under /tmp, removed with everything in it at the end.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>
#include "Tests/Support/TemporaryFolder.h"

class TemporaryTestFolder
{
public:
    TemporaryTestFolder()
    {
        m_Path = MakeTemporaryFolder("serialization");
    }
    ~TemporaryTestFolder()
    {
        for (size_t i = 0; i < m_Files.size(); i++)
            unlink(m_Files[i].c_str());
        if (!m_Path.empty())
            rmdir(m_Path.c_str());
    }

    const std::string& Path() const { return m_Path; }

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
        m_Files.push_back(path);
        return path;
    }

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};
