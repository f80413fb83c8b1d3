// A fresh temporary folder per test, with helpers to write, read and look for files in it.
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "Runtime/Core/Utility/CoreString.h"
#include "Tests/Support/TemporaryFolder.h"

// Gives a test its own folder: SetUp creates it, the helpers resolve names against m_Root, and
// TearDown deletes it with all its contents.
class FileTestFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = MakeTemporaryFolder("files");
        // An empty root would turn a name into a path at the file system's top; the fatal failure
        // keeps the test body from running.
        ASSERT_FALSE(m_Root.empty());
    }

    void TearDown() override
    {
        std::error_code ignored;
        // A test may have taken rights away from the folder, which would stop the removal.
        std::filesystem::permissions(m_Root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_Root, ignored);
    }

    core::string Path(const std::string& name) const
    {
        return core::string((m_Root + "/" + name).c_str());
    }

    void WriteFile(const std::string& name, const std::string& contents) const
    {
        std::ofstream out(m_Root + "/" + name, std::ios::binary);
        out << contents;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(m_Root + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(m_Root + "/" + name);
    }

    bool Exists(const std::string& name) const
    {
        std::error_code ignored;
        // The link itself is looked at, so a dangling symbolic link counts as existing.
        return std::filesystem::symlink_status(m_Root + "/" + name, ignored).type() != std::filesystem::file_type::not_found;
    }

    std::string m_Root;
};
