// The free storage size of the device queries and its test override.
#include <gtest/gtest.h>
#include <filesystem>
#include "Platform/Foundation/SystemFolders.h"
#include "Plugins/Device/SysDevice.h"
#include "Tests/Support/TemporaryFolder.h"

extern "C" int64_t _SysDevice_GetFreeSize();

TEST(SysDeviceFreeSizeTest, TheOverrideHoldsFromItsSettingUntilItsReset)
{
    const std::string root = MakeTemporaryFolder("free-size");
    ASSERT_FALSE(root.empty());
    std::filesystem::create_directories(root + "/Library");
    SystemFolders::SetRootForTesting(root.c_str());
    const int64_t measured = _SysDevice_GetFreeSize();
    EXPECT_GT(measured, 0);
    for (const int64_t bytes : { int64_t(0), int64_t(2999999999), int64_t(1) << 42, int64_t(-1) })
    {
        SetSysDeviceFreeSizeForTesting(bytes);
        EXPECT_EQ(bytes, _SysDevice_GetFreeSize());
    }
    ResetSysDeviceFreeSizeForTesting();
    EXPECT_NEAR(double(measured), double(_SysDevice_GetFreeSize()), 64.0 * 1024 * 1024);
    SystemFolders::ResetForTesting();
    RemoveTemporaryFolder(root);
}
