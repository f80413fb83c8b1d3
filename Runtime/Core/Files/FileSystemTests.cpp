#include "Tests/Support/FileTestFixture.h"
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"

namespace
{
    class FileSystemTests : public FileTestFixture
    {};

    // Holds an advisory lock on a file for the test's duration, as another program would.
    class HeldLock
    {
    public:
        explicit HeldLock(const std::string& path)
            : m_Descriptor(open(path.c_str(), O_RDONLY))
        {
            EXPECT_EQ(0, flock(m_Descriptor, LOCK_EX | LOCK_NB));
        }
        ~HeldLock() { close(m_Descriptor); }
    private:
        int m_Descriptor;
    };

    // Makes unlinking the file fail: through its folder's permissions, or, for the super-user
    // whom permissions do not bind, through the immutable flag.
    bool SetUndeletable(const std::string& file, bool on)
    {
        if (geteuid() != 0)
        {
            std::string folder = file.substr(0, file.rfind('/'));
            return chmod(folder.c_str(), on ? 0555 : 0755) == 0;
        }
        int descriptor = open(file.c_str(), O_RDONLY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(descriptor);
        return done;
    }
}

TEST_F(FileSystemTests, ListFolderContentsSkipsHiddenBackupAndTemporaryNames)
{
    MakeFolder("list");
    const char* const files[] = { "a.txt", ".hidden", "CVS", "cvs", "b~", "c.TMP", "d.tmp", "tmp", "x.tmpl", "Zeta" };
    for (const char* name : files)
        WriteFile(std::string("list/") + name, "x");
    MakeFolder("list/sub");
    MakeFolder("list/.git");

    PathSet contents;
    ASSERT_TRUE(ListFolderContents(Path("list"), contents));
    std::vector<std::string> listed;
    for (const core::string& entry : contents)
        listed.push_back(entry.c_str());
    const std::string base = m_Root + "/list/";
    // Byte-wise order: capitals first.
    EXPECT_EQ((std::vector<std::string>{ base + "Zeta", base + "a.txt", base + "sub", base + "tmp", base + "x.tmpl" }), listed);
}

TEST_F(FileSystemTests, ListFolderContentsOfSomethingThatIsNoFolderFails)
{
    WriteFile("plain", "x");
    PathSet contents;
    EXPECT_FALSE(ListFolderContents(Path("missing"), contents));
    EXPECT_FALSE(ListFolderContents(Path("plain"), contents));
    EXPECT_TRUE(contents.empty());
}

TEST_F(FileSystemTests, FilesAndFoldersAreToldApart)
{
    WriteFile("file", "x");
    MakeFolder("folder");
    EXPECT_TRUE(IsFileCreated(Path("file")));
    EXPECT_FALSE(IsDirectoryCreated(Path("file")));
    EXPECT_TRUE(IsDirectoryCreated(Path("folder")));
    EXPECT_FALSE(IsFileCreated(Path("folder")));
    EXPECT_FALSE(IsFileCreated(Path("missing")));
    EXPECT_FALSE(IsDirectoryCreated(Path("missing")));
}

TEST_F(FileSystemTests, CreateDirectory)
{
    EXPECT_TRUE(CreateDirectory(Path("new")));
    EXPECT_TRUE(IsDirectoryCreated(Path("new")));
    EXPECT_EQ(std::filesystem::perms(0755), std::filesystem::status(m_Root + "/new").permissions() & std::filesystem::perms::all);
    // An existing folder is fine; a file in the way is not.
    EXPECT_TRUE(CreateDirectory(Path("new")));
    WriteFile("file", "x");
    EXPECT_FALSE(CreateDirectory(Path("file")));
    EXPECT_TRUE(IsFileCreated(Path("file")));
    // Parents are not made.
    EXPECT_FALSE(CreateDirectory(Path("a/b")));
    EXPECT_FALSE(Exists("a"));
}

TEST_F(FileSystemTests, DeleteFileOrDirectoryRemovesWholeTrees)
{
    MakeFolder("tree/inner/deeper");
    WriteFile("tree/one", "1");
    WriteFile("tree/.hidden", "h");
    WriteFile("tree/inner/CVS", "c");
    WriteFile("tree/inner/deeper/two~", "2");
    WriteFile("outside", "o");
    std::filesystem::create_symlink(m_Root + "/outside", m_Root + "/tree/link");

    EXPECT_TRUE(DeleteFileOrDirectory(Path("tree")));
    EXPECT_FALSE(Exists("tree"));
    // A link is removed, not what it points to.
    EXPECT_EQ("o", ReadFile("outside"));

    EXPECT_TRUE(DeleteFileOrDirectory(Path("outside")));
    EXPECT_FALSE(Exists("outside"));
    EXPECT_FALSE(DeleteFileOrDirectory(Path("outside")));
}

TEST_F(FileSystemTests, DeleteFailsOnAnEntryThatCannotBeRemoved)
{
    MakeFolder("locked/inner");
    WriteFile("locked/inner/file", "x");
    std::string file = m_Root + "/locked/inner/file";
    if (!SetUndeletable(file, true))
        GTEST_SKIP() << "cannot protect a file here";
    bool deleted = DeleteFileOrDirectory(Path("locked"));
    SetUndeletable(file, false);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(Exists("locked/inner/file"));
}

TEST_F(FileSystemTests, MoveFileOrDirectoryRenames)
{
    MakeFolder("from");
    WriteFile("from/file", "moved");
    EXPECT_TRUE(MoveFileOrDirectory(Path("from"), Path("to")));
    EXPECT_FALSE(Exists("from"));
    EXPECT_EQ("moved", ReadFile("to/file"));
    EXPECT_FALSE(MoveFileOrDirectory(Path("from"), Path("again")));
}

TEST_F(FileSystemTests, AFileIsInUseWhileSomeoneHoldsALockOnIt)
{
    WriteFile("free", "x");
    WriteFile("held", "x");
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("free")));
    {
        HeldLock lock(m_Root + "/held");
        EXPECT_TRUE(IsFileOrDirectoryInUse(Path("held")));
    }
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("held")));
    // The probe released its own lock.
    HeldLock again(m_Root + "/held");
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("missing")));
}

TEST_F(FileSystemTests, AFolderIsInUseWhenAnythingListedInsideIs)
{
    MakeFolder("dir/sub");
    WriteFile("dir/a", "x");
    WriteFile("dir/sub/b", "x");
    WriteFile("dir/.skipped", "x");
    std::filesystem::create_directory_symlink(m_Root + "/dir", m_Root + "/dir/sub/loop");
    EXPECT_FALSE(IsFileOrDirectoryInUse(Path("dir")));
    {
        HeldLock lock(m_Root + "/dir/sub/b");
        EXPECT_TRUE(IsFileOrDirectoryInUse(Path("dir")));
    }
    {
        // Names the listing skips do not count.
        HeldLock lock(m_Root + "/dir/.skipped");
        EXPECT_FALSE(IsFileOrDirectoryInUse(Path("dir")));
    }
}

TEST_F(FileSystemTests, AnUnreadableFileIsInUse)
{
    WriteFile("secret", "x");
    std::filesystem::permissions(m_Root + "/secret", std::filesystem::perms::none);
    WriteFile("readable", "x");
    std::filesystem::permissions(m_Root + "/readable", std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    if (geteuid() != 0)
    {
        EXPECT_TRUE(IsFileOrDirectoryInUse(Path("secret")));
        EXPECT_FALSE(IsFileOrDirectoryInUse(Path("readable")));
        return;
    }
    // Permissions do not bind the super-user: the check runs in a child that has dropped to an
    // unprivileged user, and reports through its exit status.
    std::filesystem::permissions(m_Root, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const gid_t nobodyGroup = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobodyGroup) != 0 || setuid(65534) != 0)
            _exit(100);
        const int secret = IsFileOrDirectoryInUse(Path("secret")) ? 1 : 0;
        const int readable = IsFileOrDirectoryInUse(Path("readable")) ? 1 : 0;
        _exit(secret * 10 + readable);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(100, WEXITSTATUS(status)) << "could not drop to an unprivileged user";
    EXPECT_EQ(10, WEXITSTATUS(status)) << "tens: the unreadable file in use; ones: the readable one in use";
}

TEST_F(FileSystemTests, AWholeFileIsAppendedWithItsBytesAndAMissingOneSaysWhy)
{
    const std::string bytes = std::string("a\0b", 3) + std::string(40000, 'x');
    WriteFile("whole", bytes);
    core::string read = "kept:";
    ASSERT_TRUE(ReadWholeFile(Path("whole"), read));
    EXPECT_EQ("kept:" + bytes, std::string(read.c_str(), read.size()));

    errno = 0;
    EXPECT_FALSE(ReadWholeFile(Path("absent"), read));
    EXPECT_EQ(ENOENT, errno);
    MakeFolder("folder");
    EXPECT_FALSE(ReadWholeFile(Path("folder"), read));
}
