/*
 * Checks Keychain through its public calls against real files in a temporary home. The fixture
 * gives each test a fresh folder, and the tests look at the store both through Keychain and
 * directly, for its text, modes and inode. Failures are provoked with the write-failure switch or
 * by writing broken text over the file, and a log capture shows what was reported.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Security/Keychain.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class KeychainTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Home = MakeTemporaryFolder("keychain");
            ASSERT_FALSE(m_Home.empty());
            // Keychain takes its folder from the home, so moving the home keeps these tests away
            // from the user's real store.
            SystemFolders::SetRootForTesting(m_Home.c_str());
        }
        void TearDown() override
        {
            // The overrides are process-wide and would carry into the next test. This also turns
            // off a write failure left on by a test that stopped at an ASSERT.
            Keychain::ResetForTesting();
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Home);
        }

        // generic repeats the account, so a query can miss on generic alone while account and
        // service match.
        static KeychainItem Item(const char* account, const char* service, const char* data)
        {
            KeychainItem item;
            item.account = account;
            item.generic = account;
            item.service = service;
            item.data = data;
            return item;
        }
        static KeychainQuery Account(const char* account)
        {
            KeychainQuery query;
            query.account = core::string(account);
            return query;
        }
        static std::string FileText()
        {
            std::ifstream file(Keychain::GetFilePath().c_str(), std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }

        std::string m_Home;
    };

    int ErrorsContaining(LogEntryCapture& log, const char* piece)
    {
        int count = 0;
        for (const LogEntryCapture::Entry& entry : log.Entries())
            count += entry.mode == kLogModeError && entry.message.find(piece) != std::string::npos ? 1 : 0;
        return count;
    }
}

TEST_F(KeychainTest, ItemsLiveInAPrivateFileOfTheHomeBesideDocumentsAndLibrary)
{
    EXPECT_EQ(m_Home + "/Keychain/Keychain.json", Keychain::GetFilePath().c_str());
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("player", "com.maker.town", "secret")));
    struct stat folder, file;
    ASSERT_EQ(0, stat((m_Home + "/Keychain").c_str(), &folder));
    ASSERT_EQ(0, stat(Keychain::GetFilePath().c_str(), &file));
    EXPECT_EQ(0700u, folder.st_mode & 0777);
    EXPECT_EQ(0600u, file.st_mode & 0777);

    // A folder left open by someone else is closed again on the next write.
    ASSERT_EQ(0, chmod((m_Home + "/Keychain").c_str(), 0755));
    // A second Add is needed because only a save goes through KeychainMakeFolder, which restores
    // the mode; a read would leave it at 0755.
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("other", "com.maker.town", "x")));
    ASSERT_EQ(0, stat((m_Home + "/Keychain").c_str(), &folder));
    EXPECT_EQ(0700u, folder.st_mode & 0777);
}

TEST_F(KeychainTest, AddFindUpdateAndDeleteByTheAttributesAQueryNames)
{
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("a", "one", "1")));
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("a", "two", "2")));
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("b", "one", "3")));
    EXPECT_EQ(kKeychainDuplicateItem, Keychain::Add(Item("a", "one", "again")));

    KeychainItem found;
    KeychainQuery query = Account("a");
    query.service = core::string("two");
    ASSERT_EQ(kKeychainSuccess, Keychain::CopyMatching(query, found));
    EXPECT_EQ("2", found.data);
    EXPECT_GT(found.creationDate, 0);
    EXPECT_EQ(found.creationDate, found.modificationDate);
    query.generic = core::string("not a");
    EXPECT_EQ(kKeychainItemNotFound, Keychain::CopyMatching(query, found));

    std::vector<KeychainItem> all;
    ASSERT_EQ(kKeychainSuccess, Keychain::CopyAllMatching(Account("a"), all));
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ("one", all[0].service);

    KeychainChanges changes;
    changes.data = core::string("new");
    // A fixed date shows that Update takes the caller's value rather than the clock's.
    changes.modificationDate = int64_t(12345);
    query = Account("b");
    ASSERT_EQ(kKeychainSuccess, Keychain::Update(query, changes));
    ASSERT_EQ(kKeychainSuccess, Keychain::CopyMatching(query, found));
    EXPECT_EQ("new", found.data);
    EXPECT_EQ(12345, found.modificationDate);
    EXPECT_EQ(kKeychainItemNotFound, Keychain::Update(Account("none"), changes));

    // Two items match and both must go; the last check shows that b was kept.
    EXPECT_EQ(kKeychainSuccess, Keychain::Delete(Account("a")));
    EXPECT_EQ(kKeychainItemNotFound, Keychain::CopyMatching(Account("a"), found));
    EXPECT_EQ(kKeychainItemNotFound, Keychain::Delete(Account("a")));
    EXPECT_EQ(kKeychainSuccess, Keychain::CopyMatching(Account("b"), found));
}

TEST_F(KeychainTest, ValuesOfAnyBytesComeBackWholeAndNeverShowInTheFileOrTheLog)
{
    LogEntryCapture log;
    // The length is given because the value holds a zero byte, which would end a plain C string
    // after nine of the eleven bytes.
    const std::string value = std::string("pa\xC3\xA9ss\xE6\xBC\xA2\0\xFF", 11);
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("k", "s", "")));
    KeychainChanges changes;
    changes.data = core::string(value.data(), value.size());
    ASSERT_EQ(kKeychainSuccess, Keychain::Update(Account("k"), changes));
    KeychainItem found;
    ASSERT_EQ(kKeychainSuccess, Keychain::CopyMatching(Account("k"), found));
    EXPECT_EQ(value, std::string(found.data.c_str(), found.data.size()));
    // The file holds the value as "7061c3a97373e6bca200ff", so its raw bytes are not found there.
    EXPECT_EQ(std::string::npos, FileText().find("pa\xC3\xA9ss"));

    // The failures that log: none of them names the value.
    Keychain::SetWriteFailureForTesting(true);
    EXPECT_EQ(kKeychainIOError, Keychain::Update(Account("k"), changes));
    Keychain::SetWriteFailureForTesting(false);
    // The unnamed stream closes at the end of the statement, so the unfinished JSON is on disk
    // before the next read.
    std::ofstream(Keychain::GetFilePath().c_str()) << "{";
    EXPECT_EQ(kKeychainDecodeError, Keychain::CopyMatching(Account("k"), found));
    // With no entries the loop below would pass without checking anything.
    ASSERT_FALSE(log.Entries().empty());
    for (const LogEntryCapture::Entry& entry : log.Entries())
        EXPECT_EQ(std::string::npos, entry.message.find("pa\xC3\xA9ss")) << entry.message;
}

TEST_F(KeychainTest, AFailedWriteLeavesTheFileAsItWasAndNoTemporaryBehind)
{
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("k", "s", "old")));
    const std::string before = FileText();
    struct stat first;
    ASSERT_EQ(0, stat(Keychain::GetFilePath().c_str(), &first));

    LogEntryCapture log;
    Keychain::SetWriteFailureForTesting(true);
    EXPECT_EQ(kKeychainIOError, Keychain::Add(Item("j", "s", "new")));
    // The query has to match an item, since a Delete that finds nothing returns before it writes.
    EXPECT_EQ(kKeychainIOError, Keychain::Delete(Account("k")));
    Keychain::SetWriteFailureForTesting(false);
    EXPECT_EQ(before, FileText());
    EXPECT_EQ(2, ErrorsContaining(log, "could not be written"));

    // A write replaces the file by renaming a new one over it: readers holding the old file
    // still see it whole.
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("j", "s", "new")));
    struct stat second;
    ASSERT_EQ(0, stat(Keychain::GetFilePath().c_str(), &second));
    // The old file still exists while the new one is made, so the two cannot share an inode;
    // writing in place would have kept the number.
    EXPECT_NE(first.st_ino, second.st_ino);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_Home + "/Keychain"))
        entries += entry.is_regular_file() ? 1 : 0;
    // A temporary left behind would count as a second file.
    EXPECT_EQ(1, entries);
}

TEST_F(KeychainTest, ACorruptFileAnswersADecodeErrorOnEveryCallAndIsNeverOverwritten)
{
    // Each text fails at a later step of the decode: no JSON, no object, items that are no array,
    // an entry without its other attributes, and a complete entry whose data is no hexadecimal
    // text.
    const char* corrupt[] = { "not json", "[]", R"({"items": {}})", R"({"items": [{"account": "a"}]})",
                              R"({"items": [{"account": "a", "service": "s", "generic": "a", "label": "", "description": "",
                                  "accessible": "", "data": "zz", "created": 1, "modified": 1}]})" };
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("k", "s", "v")));
    for (const char* text : corrupt)
    {
        std::ofstream(Keychain::GetFilePath().c_str(), std::ios::trunc) << text;
        LogEntryCapture log;
        KeychainItem found;
        EXPECT_EQ(kKeychainDecodeError, Keychain::CopyMatching(Account("k"), found)) << text;
        // Add must stop at the failed load: going on with an empty list would replace the file
        // with a store of one item.
        EXPECT_EQ(kKeychainDecodeError, Keychain::Add(Item("n", "s", "v"))) << text;
        EXPECT_EQ(kKeychainDecodeError, Keychain::Delete(Account("k"))) << text;
        // The capture is new for each text, so three entries mean one per call.
        EXPECT_EQ(3, ErrorsContaining(log, "holds no keychain")) << text;
        EXPECT_EQ(text, FileText());
    }
}

TEST_F(KeychainTest, TheTestFolderReplacesTheHomesFolder)
{
    // Neither folder exists yet, so Add also has to make the missing parent.
    const std::string elsewhere = m_Home + "/elsewhere/deeper";
    Keychain::SetFolderForTesting(elsewhere.c_str());
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(Item("k", "s", "v")));
    EXPECT_EQ(elsewhere + "/Keychain.json", Keychain::GetFilePath().c_str());
    struct stat file;
    EXPECT_EQ(0, stat((elsewhere + "/Keychain.json").c_str(), &file));
    Keychain::SetFolderForTesting(nullptr);
    KeychainItem found;
    // Nothing was written under the home, and a missing file counts as an empty store, hence not
    // found rather than an I/O error.
    EXPECT_EQ(kKeychainItemNotFound, Keychain::CopyMatching(Account("k"), found));
}
