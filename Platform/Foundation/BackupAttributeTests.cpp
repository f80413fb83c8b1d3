/*
 * Checks the backup mark by reading the extended attribute directly from a file in a temporary
 * folder. The attribute name is repeated here, so it has to change together with the one in
 * BackupAttribute.cpp.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/xattr.h>
#include "Platform/Foundation/BackupAttribute.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    const char kAttribute[] = "user.com.apple.MobileBackup";

    class BackupAttributeTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("backup");
            ASSERT_FALSE(m_Root.empty());
            m_File = m_Root + "/cached";
            FILE* file = fopen(m_File.c_str(), "wb");
            fclose(file);
        }
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        std::string m_Root;
        std::string m_File;
    };
}

TEST_F(BackupAttributeTests, TheAttributeIsOneByteOfValueOneUntilRemoved)
{
    unsigned char probe = 0;
    // SetNoBackupAttribute reports no failure, so a file system without user attributes has to be
    // detected beforehand, or the checks below would fail there.
    if (setxattr(m_File.c_str(), "user.duroz-probe", &probe, 1, 0) != 0 && errno == ENOTSUP)
        GTEST_SKIP() << "this file system keeps no user attributes";

    SetNoBackupAttribute(m_File.c_str());
    // The buffer is larger than the value, so a result of 1 shows that exactly one byte is stored.
    unsigned char value[4] = {};
    ASSERT_EQ(1, getxattr(m_File.c_str(), kAttribute, value, sizeof(value)));
    EXPECT_EQ(1, value[0]);

    // Setting twice keeps one attribute.
    SetNoBackupAttribute(m_File.c_str());
    EXPECT_EQ(1, getxattr(m_File.c_str(), kAttribute, value, sizeof(value)));

    RemoveNoBackupAttribute(m_File.c_str());
    EXPECT_EQ(-1, getxattr(m_File.c_str(), kAttribute, value, sizeof(value)));
    // ENODATA means the file is there but the attribute is not.
    EXPECT_EQ(ENODATA, errno);
}

TEST_F(BackupAttributeTests, FailuresAreIgnored)
{
    std::string missing = m_Root + "/missing";
    SetNoBackupAttribute(missing.c_str());
    RemoveNoBackupAttribute(missing.c_str());
    // Here the file exists but was never marked.
    RemoveNoBackupAttribute(m_File.c_str());
    EXPECT_FALSE(std::filesystem::exists(missing));
}
