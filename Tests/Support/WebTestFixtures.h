// The container fixtures written at build time, a bundle cache over a temporary folder, and
// helpers to feed and watch streams.
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Web/WebStreamCacheInterface.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

using Bytes = std::vector<uint8_t>;

// Passes the length along, so a zero byte inside the text does not cut it short.
inline std::string Text(const core::string& text)
{
    return std::string(text.c_str(), text.size());
}

inline std::string WebFixtureFolder()
{
    // Without the variable the fixtures are looked for below the working directory.
    const char* binary = getenv("DUROZ_BINARY_DIR");
    return std::string(binary != nullptr ? binary : ".") + "/fixtures/webfile";
}

// A file that can't be opened gives no bytes and no test failure; Load notices it by the length.
inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The manifest's facts come as values of the JSON library's type, which only the test files that
// read them name, each in its own alias of WebFixture.
template<class Json>
struct BasicWebFixture
{
    std::string name;
    Json facts; // the manifest's case
    Bytes bytes;

    const Json& Info() const { return facts.at("info"); }
    uint32_t HeaderSize() const { return Info().at("header_size").template get<uint32_t>(); }
    // Needs loaded bytes at least as long as the header.
    Bytes DataArea() const { return Bytes(bytes.begin() + HeaderSize(), bytes.end()); }
    std::string Expected() const { return facts.at("expected").template get<std::string>(); }
    // The manifest stores null where there is no checksum. Ask this before CRC(), whose conversion
    // throws on null.
    bool HasCRC() const { return !Info().at("crc").is_null(); }
    uint32_t CRC() const { return Info().at("crc").template get<uint32_t>(); }

    static const Json& Manifest()
    {
        // Read once, at the first call, and shared from then on. If the file can't be opened the
        // manifest is an empty object, for which Names() gives an empty list.
        static const Json manifest = []() {
            std::ifstream in(WebFixtureFolder() + "/manifest.json");
            Json parsed = Json::object();
            if (in)
                in >> parsed;
            return parsed;
        }();
        return manifest;
    }

    static BasicWebFixture Load(const std::string& name)
    {
        BasicWebFixture fixture;
        fixture.name = name;
        const Json& cases = Manifest().at("cases");
        // An unknown name fails the test and returns a fixture with only its name set; Info()
        // throws on it, as its facts are null.
        EXPECT_TRUE(cases.contains(name)) << "missing fixture " << name << " in " << WebFixtureFolder();
        if (!cases.contains(name))
            return fixture;
        fixture.facts = cases.at(name);
        fixture.bytes = ReadBytes(WebFixtureFolder() + "/" + fixture.facts.at("file").template get<std::string>());
        // Catches a data file that is absent or does not belong to this manifest.
        EXPECT_EQ(fixture.Info().at("file_length").template get<size_t>(), fixture.bytes.size()) << name;
        return fixture;
    }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        const Json& manifest = Manifest();
        if (manifest.contains("cases"))
        {
            for (auto it = manifest.at("cases").begin(); it != manifest.at("cases").end(); ++it)
                names.push_back(it.key());
        }
        return names;
    }
};

// The texts a test expects for a fixture; "fail" means any non-empty text.
template<class Json>
void ExpectFixtureOutcome(const BasicWebFixture<Json>& fixture, const std::string& error, const std::string& what)
{
    const std::string expected = fixture.Expected();
    if (expected == "ok")
    {
        EXPECT_EQ("", error) << what;
    }
    else if (expected == "fail" && fixture.facts.contains("expected_any_of"))
    {
        bool found = false;
        // Where the manifest lists the accepted texts, the error must equal one of them exactly.
        for (const auto& text : fixture.facts.at("expected_any_of"))
            found = found || text.template get<std::string>() == error;
        EXPECT_TRUE(found) << what << ": " << error;
    }
    else if (expected == "fail")
    {
        EXPECT_NE("", error) << what;
    }
    else if (expected.find("Error %d") != std::string::npos)
    {
        // The decoder library's own error number stands in the text.
        const size_t at = expected.find("%d");
        // Compares what stands before and after the number, not the number itself. For "Error %d:
        // bad" and "Error -3: bad", at is 6 and the tail is the 5 characters ": bad".
        EXPECT_EQ(expected.substr(0, at), error.substr(0, at)) << what;
        const size_t tail = expected.size() - at - 2;
        // A shorter error would make the subtraction below wrap around, so the check has to stop
        // here.
        ASSERT_GE(error.size(), tail) << what;
        EXPECT_EQ(expected.substr(at + 2), error.substr(error.size() - tail)) << what;
    }
    else
    {
        EXPECT_EQ(expected, error) << what;
    }
}

// A bundle cache over a temporary folder: the current cache is root/"Shared", entries are
// named by the URL's last component and the version.
class TestWebStreamCache : public WebStreamCacheInterface
{
public:
    // Starts with 2^40 bytes free and every request for space granted, so space only matters after
    // SetFreeSpace. The object registers itself as the process's cache interface, so only one
    // should live at a time.
    TestWebStreamCache()
        : m_FreeSpace(UINT64_C(1) << 40)
        , m_FreeSpaceAnswer(true)
        , m_InfoWrites(true)
        , m_FreeSpaceRequests(0)
    {
        m_Root = MakeTemporaryFolder("web");
        SetWebStreamCacheInterface(this);
    }

    ~TestWebStreamCache()
    {
        // Unregistered before the folder goes, so no new lookup finds a cache that is being
        // destroyed.
        SetWebStreamCacheInterface(nullptr);
        RemoveTemporaryFolder(m_Root);
    }

    virtual core::string GetTempCachePath()
    {
        std::filesystem::create_directories(m_Root + "/Temp");
        return (m_Root + "/Temp").c_str();
    }

    virtual uint64_t GetFreeSpace()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_FreeSpace;
    }

    // Deletes nothing: it counts the request and gives the answer the test chose.
    virtual bool FreeSpace(uint64_t)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_FreeSpaceRequests++;
        return m_FreeSpaceAnswer;
    }

    virtual core::string GetPath(const core::string& relativePath, bool create)
    {
        std::string path = m_Root + "/Shared";
        // An empty relative path means the Shared folder itself.
        if (!relativePath.empty())
            path += "/" + std::string(relativePath.c_str());
        if (create)
            std::filesystem::create_directories(path);
        return path.c_str();
    }

    virtual core::string GetEntryName(const core::string& url, int version)
    {
        std::string text(url.c_str());
        // A URL ending in "/level.bin" with version 3 gives "level.bin@3". Without a slash, rfind
        // gives npos, and adding 1 wraps to 0, so the whole URL is used.
        return (text.substr(text.rfind('/') + 1) + "@" + std::to_string(version)).c_str();
    }

    virtual size_t TouchEntry(const core::string& folder, const WebStreamEntryNames& names)
    {
        if (!m_InfoWrites)
            return 0;
        // The third line is the number of names, which follow one to a line. For the names "a" and
        // "b" the text is 20 bytes long, and that is the size returned.
        std::string info = "-1\n1700000000\n" + std::to_string(names.size()) + "\n";
        for (const core::string& name : names)
            info += std::string(name.c_str()) + "\n";
        std::ofstream out(std::string(folder.c_str()) + "/__info", std::ios::binary);
        out << info;
        return out ? info.size() : 0;
    }

    virtual void AddEntry(const core::string& folder, uint64_t size)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Added.push_back(std::make_pair(std::string(folder.c_str()), size));
    }

    void SetFreeSpace(uint64_t bytes, bool freeSpaceAnswer)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_FreeSpace = bytes;
        m_FreeSpaceAnswer = freeSpaceAnswer;
    }
    void SetInfoWrites(bool writes) { m_InfoWrites = writes; }

    std::vector<std::pair<std::string, uint64_t>> Added()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Returns a copy made under the lock, so the test can walk it while entries are still
        // being added.
        return m_Added;
    }
    int FreeSpaceRequests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_FreeSpaceRequests;
    }

    const std::string& Root() const { return m_Root; }
    std::string EntryFolder(const std::string& url, int version)
    {
        // Passes false for create, so asking for the path does not make the folder and upset
        // SharedIsEmpty().
        return std::string(GetPath(GetEntryName(url.c_str(), version), false).c_str());
    }
    // Everything below Temp: a finished or failed stream leaves nothing there.
    size_t TempItemCount() const
    {
        // Temp exists only after GetTempCachePath() was called. With an error code the iterator
        // starts at the end for a missing folder, and the count is 0. Folders are counted as well
        // as files.
        std::error_code ignored;
        size_t count = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(m_Root + "/Temp", ignored);
             it != std::filesystem::recursive_directory_iterator(); ++it)
            count++;
        return count;
    }
    bool SharedIsEmpty() const
    {
        std::error_code ignored;
        // is_empty answers false for a missing folder, so the second test is what makes a missing
        // folder count as empty.
        return std::filesystem::is_empty(m_Root + "/Shared", ignored) || !std::filesystem::exists(m_Root + "/Shared");
    }

private:
    // Guards the free-space values, the request count and the added entries, which streams may use
    // while the test reads them.
    std::mutex m_Mutex;
    std::string m_Root;
    uint64_t m_FreeSpace;
    bool m_FreeSpaceAnswer;
    bool m_InfoWrites;
    int m_FreeSpaceRequests;
    std::vector<std::pair<std::string, uint64_t>> m_Added;
};

inline void AppendBigEndian32(Bytes& bytes, uint32_t value)
{
    // Highest byte first: 0x01020304 is appended as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

inline void AppendText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// A hand-laid "DurozRaw" version 3 container with one level; files follow the directory in
// order. With totalLength the data area is padded so the container has exactly that size.
inline Bytes BuildRawContainer(const std::vector<std::pair<std::string, Bytes>>& files, size_t totalLength = 0)
{
    // Nine bytes for "DurozRaw" with its zero, four for the version, two each for "p" and "e", and
    // eight 32-bit fields: 9 + 4 + 4 + 32 = 49. Changing a header field means changing this
    // number.
    const uint32_t headerSize = 49;
    Bytes directory;
    AppendBigEndian32(directory, uint32_t(files.size()));
    // Four bytes for the file count; each file then adds its name, a zero and two 32-bit numbers.
    size_t directorySize = 4;
    for (const auto& file : files)
        directorySize += file.first.size() + 1 + 8;
    // Offsets count from the start of the data area, directory included, so its size must be known
    // before the first entry is written. One file "a" of 5 bytes has a 14-byte directory and
    // starts at 14, giving 19 bytes of data and a container of 68.
    uint32_t offset = uint32_t(directorySize);
    for (const auto& file : files)
    {
        AppendText(directory, file.first);
        AppendBigEndian32(directory, offset);
        AppendBigEndian32(directory, uint32_t(file.second.size()));
        offset += uint32_t(file.second.size());
    }
    Bytes data = directory;
    for (const auto& file : files)
        data.insert(data.end(), file.second.begin(), file.second.end());
    // For a total of 100 the data area grows to 51 bytes. A total below the natural size, as with
    // the default 0, changes nothing.
    if (totalLength > headerSize + data.size())
        data.resize(totalLength - headerSize, 0);
    // Taken after the padding, so the header's sizes include it.
    const uint32_t complete = uint32_t(headerSize + data.size());

    Bytes container;
    AppendText(container, "DurozRaw");
    AppendBigEndian32(container, 3);
    AppendText(container, "p");
    AppendText(container, "e");
    AppendBigEndian32(container, 0);
    AppendBigEndian32(container, headerSize);
    AppendBigEndian32(container, 1);
    AppendBigEndian32(container, 1);
    AppendBigEndian32(container, complete);
    AppendBigEndian32(container, uint32_t(data.size()));
    AppendBigEndian32(container, complete);
    AppendBigEndian32(container, uint32_t(directorySize));
    // Checks the constant against the fields really written.
    EXPECT_EQ(headerSize, container.size());
    container.insert(container.end(), data.begin(), data.end());
    return container;
}

inline Bytes PatternBytes(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
    return bytes;
}
