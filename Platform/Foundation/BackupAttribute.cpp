#include "Platform/Foundation/BackupAttribute.h"
#include <sys/xattr.h>

namespace
{
    // Extended attributes of ordinary programs live in the "user." namespace.
    const char kNoBackupAttribute[] = "user.com.apple.MobileBackup";
}

void SetNoBackupAttribute(const char* path)
{
    const unsigned char value = 1;
    setxattr(path, kNoBackupAttribute, &value, 1, 0);
}

void RemoveNoBackupAttribute(const char* path)
{
    removexattr(path, kNoBackupAttribute);
}
