/*
 * Tests reading and writing of serialized files in two ways: against stored fixtures described by
 * a JSON manifest, and against files the writer has just produced. A fixture case goes through
 * Open, then its log goes to ExpectMessages and an accepted file to CheckAcceptedFile, which
 * compares the tables first and then reads the live objects through ReadAndCompare. The writer
 * tests build objects, write them to a buffer and read them back from a temporary file or from
 * memory blocks. References are compared as pairs of file index and local ID taken from
 * TestPersistentSource. Log captures are scoped tightly, so a message counts against the step that
 * caused it.
 */
#include <gtest/gtest.h>
#include "Tests/Support/StoredBytes.h"
#include <fstream>
#include <nlohmann/json.hpp>
#include "Runtime/Player/Main/PlayerProcess.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/SerializationTestObjects.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Tests/Support/TemporaryTestFolder.h"
#include "Tests/Support/FixtureFolders.h"

// This binary works with registered classes: set them up as engine start does.
void DurozTestProcessInitialize()
{
    // Order matters: the engine's classes are registered and then initialized as a set, and the
    // test classes join after that.
    PlayerProcessInitialize();
    RegisterAllClasses();
    InitializeAllClasses();
    RegisterSerializationTestClasses();
}

namespace
{
    using nlohmann::json;

    // Parses the manifest once and keeps it for the whole run. When the file can't be opened the
    // result stays null, which a caller has to test before looking up cases.
    const json& Manifest()
    {
        static json manifest;
        // Null doubles as "not loaded yet", so after a failed open the next call tries the file
        // again.
        if (manifest.is_null())
        {
            std::ifstream in(SerializedFixtureFolder() + "/manifest.json");
            if (in)
                manifest = json::parse(in);
        }
        return manifest;
    }

    // Puts path in place of the first "%s"; text without one comes back unchanged. With path
    // "/f/a", "File %s is bad" becomes "File /f/a is bad".
    std::string Replace(std::string text, const std::string& path)
    {
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, path);
        return text;
    }

    // Each expected text in order, and (for an exact list) nothing else worth a message.
    void ExpectMessages(const json& messages, const std::string& log, const std::string& path, const std::string& what)
    {
        // A null list means that the manifest says nothing about the log, unlike an empty list,
        // which demands silence.
        if (messages.is_null())
            return;
        if (messages.empty())
        {
            EXPECT_EQ("", log) << what;
            return;
        }
        // The search restarts behind the previous match, so the order is checked and a message
        // listed twice has to occur twice.
        size_t from = 0;
        for (const json& message : messages)
        {
            const std::string text = Replace(message.get<std::string>(), path);
            const size_t at = log.find(text, from);
            EXPECT_NE(std::string::npos, at) << what << ": missing or out of order:\n"
                                             << text << "\nin:\n"
                                             << log;
            // After a miss the position stays where it was, so one absent message doesn't make the
            // later ones fail with it.
            if (at != std::string::npos)
                from = at + text.size();
        }
    }

    // Result of opening one fixture. The file object is present even when ok is false, so that a
    // failed open can be inspected for leftovers; path is kept because expected messages contain
    // it.
    struct OpenedFile
    {
        // Held by pointer because SerializedFile can't be copied, while this struct is returned by
        // value.
        std::unique_ptr<SerializedFile> file;
        bool ok = false;
        std::string log;
        std::string path;
    };

    // Opens the fixture named by a manifest entry and records what InitializeRead logged, leaving
    // judgement of success to the caller.
    OpenedFile Open(const json& entry, int options)
    {
        OpenedFile opened;
        opened.path = SerializedFixtureFolder() + "/" + entry["file"].get<std::string>();
        opened.file.reset(new SerializedFile());
        ScopedLogCapture log;
        // The manifest's start becomes the read offset, so a serialized file that begins in the
        // middle of a larger one is opened in place.
        opened.ok = opened.file->InitializeRead(opened.path.c_str(), ResourceImageGroup(), SerializedFile::kAssetFileCacheSize, 2,
                                                options, entry["info"]["start"].get<size_t>());
        opened.log = log.Text();
        return opened;
    }

    // These two overloads bring a live reference and its manifest entry to the same form: first
    // the file index, 0 for the file itself, then the local ID. Raw instance IDs could not be
    // compared, as the manifest doesn't hold them.
    std::pair<int32_t, int32_t> Identifier(int instanceID) { return TestPersistentSource::IdentifierFor(instanceID); }
    std::pair<int32_t, int32_t> Identifier(const json& value) { return std::make_pair(value[0].get<int32_t>(), value[1].get<int32_t>()); }

    // Finds a field's value by name. A missing field yields JSON null: converting that to a string
    // or number throws and fails the test, but its size is 0, so a missing list compares like an
    // empty one.
    const json& Field(const json& object, const char* name)
    {
        for (const json& field : object["fields"])
        {
            if (field["name"] == name)
                return field["value"];
        }
        static const json none;
        return none;
    }

    // The comparison is exact. JSON numbers are parsed as double and then narrowed, so the
    // manifest needs enough digits to land on the same float.
    void ExpectVector(const TestVector3& v, const json& value, const std::string& what)
    {
        EXPECT_EQ(value[0].get<float>(), v.x) << what;
        EXPECT_EQ(value[1].get<float>(), v.y) << what;
        EXPECT_EQ(value[2].get<float>(), v.z) << what;
    }

    // Reads one object of the fixture into its layout twin and compares the fields.
    void ReadAndCompare(SerializedFile& file, const json& object, bool fieldsRead, const std::string& path, const std::string& what)
    {
        const std::string className = object["class"];
        const int32_t localID = object["local_id"];
        TestObjects objects;
        Object* target = nullptr;
        // The twin is chosen by the manifest's class name. A class without a twin returns before
        // any read, leaving just its table row checked.
        if (className == "TextAsset")
            target = objects.Create<TestTextAsset>();
        else if (className == "GameObject")
            target = objects.Create<TestGameObject>();
        else if (className == "Transform")
            target = objects.Create<TestTransform>();
        else
            return;

        ScopedLogCapture log;
        // target is already set, so ReadObject fills this twin instead of creating an object from
        // the stored class ID.
        file.ReadObject(localID, 0, kCreateObjectDefault, true, &target);
        const std::string text = log.Text();
        // Persistence follows the argument of the call, and is expected even where the fields are
        // not read or the read reports an error.
        EXPECT_TRUE(target->IsPersistent()) << what;
        const json& read = object["read"];
        // When fields are not read, the stored data can't cause a complaint, so silence is
        // expected whatever the manifest says about reading it.
        if (!fieldsRead || read["expected"] == "ok")
        {
            EXPECT_EQ("", text) << what;
        }
        else
        {
            ExpectMessages(read["messages"], text, path, what);
            if (read.contains("first_message_prefix"))
            {
                // A result of 0 means that the log starts with the prefix; finding it further on
                // is a failure.
                EXPECT_EQ(0u, text.find(Replace(read["first_message_prefix"], path))) << what << "\n"
                                                                                      << text;
            }
            // A read that isn't "ok" must log something, which also covers entries whose message
            // list is null.
            EXPECT_NE("", text) << what;
        }
        // Field values are compared just for good reads, since a failed one may stop halfway
        // through the object.
        if (!fieldsRead || read["expected"] != "ok" || !object.contains("fields"))
        {
            if (!fieldsRead && className == "TextAsset")
            {
                // An empty name on the fresh twin shows that the stored name was indeed not read.
                EXPECT_EQ("", static_cast<TestTextAsset*>(target)->m_Name) << what;
            }
            return;
        }

        if (className == "TextAsset")
        {
            TestTextAsset& asset = *static_cast<TestTextAsset*>(target);
            EXPECT_EQ(Field(object, "m_Name").get<std::string>(), asset.m_Name) << what;
            EXPECT_EQ(Field(object, "m_Script").get<std::string>(), asset.m_Script) << what;
            EXPECT_EQ(Field(object, "m_PathName").get<std::string>(), asset.m_PathName) << what;
        }
        else if (className == "GameObject")
        {
            TestGameObject& go = *static_cast<TestGameObject*>(target);
            const json& components = Field(object, "m_Component");
            // A fatal assertion leaves this function, which keeps the loop below from indexing
            // past a shorter list.
            ASSERT_EQ(components.size(), go.m_Component.size()) << what;
            for (size_t i = 0; i < components.size(); i++)
            {
                EXPECT_EQ(components[i][0].get<int>(), go.m_Component[i].first) << what;
                // Reading a reference stores an ID without loading its target, so the component
                // must still be unresolved here.
                EXPECT_FALSE(go.m_Component[i].second.IsResolved()) << what;
                EXPECT_EQ(Identifier(components[i][1]), Identifier(go.m_Component[i].second.GetInstanceID())) << what;
            }
            EXPECT_EQ(Field(object, "m_Layer").get<unsigned>(), go.m_Layer) << what;
            EXPECT_EQ(Field(object, "m_Name").get<std::string>(), go.m_Name) << what;
            EXPECT_EQ(Field(object, "m_Tag").get<unsigned>(), go.m_Tag) << what;
            EXPECT_EQ(Field(object, "m_IsActive").get<bool>(), go.m_IsActive) << what;
        }
        else
        {
            TestTransform& transform = *static_cast<TestTransform*>(target);
            EXPECT_EQ(Identifier(Field(object, "m_GameObject")), Identifier(transform.m_GameObject.GetInstanceID())) << what;
            const json& rotation = Field(object, "m_LocalRotation");
            // The manifest lists the quaternion with w last: index 3 is w and index 0 is x.
            EXPECT_EQ(rotation[3].get<float>(), transform.m_LocalRotation.w) << what;
            EXPECT_EQ(rotation[0].get<float>(), transform.m_LocalRotation.x) << what;
            ExpectVector(transform.m_LocalPosition, Field(object, "m_LocalPosition"), what);
            ExpectVector(transform.m_LocalScale, Field(object, "m_LocalScale"), what);
            const json& children = Field(object, "m_Children");
            ASSERT_EQ(children.size(), transform.m_Children.size()) << what;
            for (size_t i = 0; i < children.size(); i++)
                EXPECT_EQ(Identifier(children[i]), Identifier(transform.m_Children[i].GetInstanceID())) << what;
            EXPECT_EQ(Identifier(Field(object, "m_Father")), Identifier(transform.m_Father.GetInstanceID())) << what;
        }
    }

    // Compares an opened file with its manifest entry, from the cheap facts to the costly ones:
    // header values, object table, externals, then the objects themselves. The size assertions end
    // the check early, because the later loops index both sides in step.
    void CheckAcceptedFile(SerializedFile& file, const json& entry, const std::string& path, const std::string& what, bool builtin)
    {
        const json& info = entry["info"];
        const size_t start = info["start"];
        EXPECT_EQ(info["big_endian"].get<bool>(), file.IsBigEndian()) << what;
        // A null platform in the manifest corresponds to -2 from GetTargetPlatform.
        const int platform = info["target_platform"].is_null() ? -2 : info["target_platform"].get<int>();
        EXPECT_EQ(platform, file.GetTargetPlatform()) << what;

        const json& objects = info["objects"];
        const SerializedFile::ObjectTable& table = file.GetObjects();
        ASSERT_EQ(objects.size(), table.size()) << what;
        // Rows are matched by position and not by ID, so the table's order is under test as well.
        for (size_t i = 0; i < objects.size(); i++)
        {
            const json& object = objects[i];
            const SerializedFile::ObjectInfo& row = table[i];
            EXPECT_EQ(object["local_id"].get<int32_t>(), row.localIdentifier) << what;
            EXPECT_EQ(object["stored_class_id"].get<int>(), row.classID) << what;
            EXPECT_EQ(object["stored_type_id"].get<int>(), row.typeID) << what;
            EXPECT_EQ(object["byte_size"].get<uint32_t>(), row.byteSize) << what;
            // byteStart counts from the beginning of the serialized file and the manifest's offset
            // from the beginning of the stream. With start 100 and byteStart 4096, the manifest
            // must say 4196.
            EXPECT_EQ(object["stream_offset"].get<size_t>(), start + row.byteStart) << what;
            // A destroyed entry keeps its row and its class ID, but is not available.
            EXPECT_EQ(!object["destroyed"].get<bool>(), file.IsAvailable(row.localIdentifier)) << what;
            EXPECT_EQ(row.classID, file.GetClassID(row.localIdentifier)) << what;
        }
        // The highest ID is expected in the last row, and 0 stands for an empty table.
        EXPECT_EQ(table.empty() ? 0 : table.back().localIdentifier, file.GetHighestID()) << what;

        const json& externals = info["externals"];
        const SerializedFile::Externals& list = file.GetExternalRefs();
        ASSERT_EQ(externals.size(), list.size()) << what;
        for (size_t i = 0; i < externals.size(); i++)
        {
            EXPECT_EQ(externals[i]["path"].get<std::string>(), list[i].pathName.c_str()) << what;
            EXPECT_EQ(externals[i]["type"].get<int>(), list[i].type) << what;
            for (int word = 0; word < 4; word++)
                EXPECT_EQ(externals[i]["guid"][word].get<uint32_t>(), list[i].guid.data[word]) << what;
        }

        // An entry without objects_read counts as one whose fields are read.
        const bool fieldsRead = !entry.contains("objects_read") || entry["objects_read"].get<bool>();
        for (const json& object : objects)
        {
            if (object["destroyed"].get<bool>())
            {
                // Starting from null shows that ReadObject neither creates an object for a
                // destroyed entry nor logs anything about it.
                Object* none = nullptr;
                ScopedLogCapture log;
                file.ReadObject(object["local_id"], 0, kCreateObjectDefault, true, &none);
                EXPECT_EQ(nullptr, none) << what;
                EXPECT_EQ("", log.Text()) << what;
                continue;
            }
            ReadAndCompare(file, object, fieldsRead, path, what + " object " + std::to_string(object["local_id"].get<int>()));
        }
        // Reads the first object once more to see the hide flags that the built-in option puts on
        // it. The first entry of such a fixture must therefore not be destroyed, or the asset
        // would be left untouched.
        if (builtin && !objects.empty())
        {
            TestObjects made;
            TestTextAsset* asset = made.Create<TestTextAsset>();
            Object* target = asset;
            ScopedLogCapture log;
            file.ReadObject(objects[0]["local_id"], 0, kCreateObjectDefault, true, &target);
            EXPECT_EQ(15, asset->GetHideFlags()) << what;
        }
    }
}

// Runs the manifest's cases, first with no options and then, where the entry gives an
// expected_builtin result, as a built-in resources file.
TEST(SerializedFileFixtures, EveryCaseOpensOrFailsAsItsManifestSays)
{
    const json& manifest = Manifest();
    ASSERT_FALSE(manifest.is_null()) << "no fixtures at " << SerializedFixtureFolder();
    // A lower bound on the number of cases, since a manifest cut short would otherwise let the
    // loop pass with little or nothing checked.
    ASSERT_GE(manifest["cases"].size(), 40u);
    TestPersistentSource source;
    for (auto it = manifest["cases"].begin(); it != manifest["cases"].end(); ++it)
    {
        const json& entry = it.value();
        for (int builtin = 0; builtin < 2; builtin++)
        {
            if (builtin && !entry.contains("expected_builtin"))
                continue;
            const std::string what = it.key() + (builtin ? " (built-in)" : "");
            OpenedFile opened = Open(entry, builtin ? kIsBuiltinResourcesFile : 0);
            const std::string expected = builtin ? entry["expected_builtin"] : entry["expected"];
            EXPECT_EQ(expected == "ok", opened.ok) << what << "\n"
                                                   << opened.log;
            ExpectMessages(builtin ? entry["messages_builtin"] : entry["messages"], opened.log, opened.path, what);
            if (opened.ok)
                CheckAcceptedFile(*opened.file, entry, opened.path, what, builtin != 0);
            else
            {
                // A failed open must not leave half-filled tables behind, even if the fault came
                // after some rows had been read.
                EXPECT_TRUE(opened.file->GetObjects().empty()) << what;
                EXPECT_TRUE(opened.file->GetExternalRefs().empty()) << what;
            }
        }
    }
}

TEST(SerializedFileFixtures, UnknownClassesAreReportedAndLeaveNoObject)
{
    const json& entry = Manifest()["cases"]["v9_le_class_1012"];
    ASSERT_FALSE(entry.is_null());
    OpenedFile opened = Open(entry, 0);
    ASSERT_TRUE(opened.ok);
    // The stored class ID is reported from the table although no such class can be produced.
    EXPECT_EQ(1011, opened.file->GetClassID(1));
    SerializedFile::LocalIDs ids;
    opened.file->GetAllFileIDs(ids);
    ASSERT_EQ(1u, ids.size());
    // Entry 1 is in the table, yet the list of IDs holds just entry 2: an object of an unknown
    // class is not offered for loading.
    EXPECT_EQ(2, ids[0]);

    // With a null pointer ReadObject has to produce the object from class ID 1011; that fails, and
    // the pointer stays null.
    Object* object = nullptr;
    ScopedLogCapture log;
    opened.file->ReadObject(1, 0, kCreateObjectDefault, true, &object);
    EXPECT_EQ(nullptr, object);
    EXPECT_TRUE(log.Contains("Could not produce class with ID 1011"));
}

// DestroyObject returns true when it marks an entry that exists. For an ID not in the table it
// returns false but still adds a destroyed entry, in ID order.
TEST(SerializedFile, DestroyObjectMarksOrAddsDestroyedEntries)
{
    const json& entry = Manifest()["cases"]["v9_le_small"];
    ASSERT_FALSE(entry.is_null());
    OpenedFile opened = Open(entry, 0);
    ASSERT_TRUE(opened.ok);
    EXPECT_FALSE(opened.file->IsDirty());
    EXPECT_TRUE(opened.file->IsAvailable(3));
    EXPECT_TRUE(opened.file->DestroyObject(3));
    EXPECT_FALSE(opened.file->IsAvailable(3));
    EXPECT_TRUE(opened.file->IsDirty());
    EXPECT_FALSE(opened.file->DestroyObject(40));
    EXPECT_FALSE(opened.file->IsAvailable(40));
    // The added entry counts for the highest ID although it is destroyed.
    EXPECT_EQ(40, opened.file->GetHighestID());
    EXPECT_FALSE(opened.file->DestroyObject(-4));
    // -4 belongs in front of the fixture's IDs, so an append without sorting would fail here.
    EXPECT_EQ(-4, opened.file->GetObjects().front().localIdentifier);

    FileIdentifier external;
    external.pathName = "added.assets";
    opened.file->AddExternal(external);
    // Holds the address of the first external while 3000 more are added; a container that moved
    // its entries while growing would change it.
    const FileIdentifier* first = &opened.file->GetExternalRefs().front();
    for (int i = 0; i < 3000; i++)
        opened.file->AddExternal(external);
    EXPECT_EQ(first, &opened.file->GetExternalRefs().front());
    EXPECT_EQ(3001u, opened.file->GetExternalRefs().size());
}

namespace
{
    // A file written by the engine's writer.
    struct WrittenFile
    {
        dynamic_array<uint8_t> bytes;
        std::string path;
    };


    // Reads a header word, which is big-endian even where the metadata is little-endian: bytes 00
    // 00 01 02 give 258. The casts keep the shift by 24 out of signed int. There is no bounds
    // check, so at + 4 must not exceed the size.
    uint32_t BigEndianAt(const dynamic_array<uint8_t>& bytes, size_t at)
    {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    }
}

// Checks the written bytes at fixed positions first, without help from the reader, so that an
// error shared by writer and reader can't hide. Then the same bytes are opened as a file.
TEST(SerializedFileWriter, WritesVersionNineLittleEndianWithoutTypeTrees)
{
    TestObjects objects;
    TestNode* node = objects.Create<TestNode>();
    node->m_Name = "node";
    SerializedFileWriter writer;
    writer.AddObject(7, *node);
    FileIdentifier external;
    external.pathName = "sharedassets0.assets";
    external.type = 3;
    external.guid.data[2] = 0xABCD;
    // Externals are numbered from 1, because file index 0 means the file itself.
    EXPECT_EQ(1, writer.AddExternal(external));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));

    ASSERT_GE(bytes.size(), 20u);
    // Header words: metadata size at 0, file size at 4, format version at 8 and data offset at 12.
    // Byte 16 is the endianness flag, 0 for little-endian.
    const uint32_t metadataSize = BigEndianAt(bytes, 0);
    EXPECT_EQ(bytes.size(), BigEndianAt(bytes, 4));
    EXPECT_EQ(9u, BigEndianAt(bytes, 8));
    const uint32_t dataOffset = BigEndianAt(bytes, 12);
    // The comparison is not for equality because padding may lie between metadata and data.
    EXPECT_GE(dataOffset, 20 + metadataSize);
    EXPECT_EQ(0, bytes[16]);
    const char* version = reinterpret_cast<const char*>(bytes.data() + 20);
    EXPECT_STREQ("4.5.4p2", version);
    uint32_t words[4];
    // The version text takes 7 characters and a terminator, so the metadata words start at 20 + 8
    // = 28. Text of another length would move them. The copy avoids a cast to a word pointer, and
    // the values compare directly on a little-endian machine.
    memcpy(words, bytes.data() + 28, sizeof(words));
    EXPECT_EQ(9u, words[0]); // target platform, little-endian
    EXPECT_EQ(0u, words[1]); // no type trees
    EXPECT_EQ(0u, words[2]); // 4-byte path IDs
    EXPECT_EQ(1u, words[3]); // one object

    TemporaryTestFolder folder;
    const std::string path = folder.Write("written.assets", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    SerializedFile file;
    ScopedLogCapture log;
    ASSERT_TRUE(file.InitializeRead(path.c_str(), ResourceImageGroup(), SerializedFile::kAssetFileCacheSize, 2, 0));
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(kTestNodeClassID, file.GetClassID(7));
    EXPECT_EQ(9, file.GetTargetPlatform());
    // The file was opened with options 0, so this flag is added by the open itself.
    EXPECT_EQ(kSerializeGameRelease, file.GetOptions());
    ASSERT_EQ(1u, file.GetExternalRefs().size());
    EXPECT_EQ("sharedassets0.assets", file.GetExternalRefs()[0].pathName);
    EXPECT_EQ(3, file.GetExternalRefs()[0].type);
    EXPECT_TRUE(file.GetExternalRefs()[0].guid == external.guid);
}

// Writes a small graph and reads it back from both kinds of source. It covers a cycle (a to b to
// a), a reference into another file (outside) and a reference the writer knows nothing about
// (unknown).
TEST(SerializedFileWriter, FilesReadBackIntoLiveObjectsWithTheirReferences)
{
    TestObjects made;
    TestNode* a = made.Create<TestNode>();
    TestNode* b = made.Create<TestNode>();
    TestNode* c = made.Create<TestNode>();
    TestNode* outside = made.Create<TestNode>();
    TestNode* unknown = made.Create<TestNode>();
    a->m_Name = "a";
    a->m_Value = 1;
    a->m_Next = b;
    a->m_Others = { PPtr<Object>(c), PPtr<Object>(outside), PPtr<Object>(unknown) };
    b->m_Name = "b";
    b->m_Next = a;
    c->m_Name = "c";
    // 150000 bytes is more than one memory block of 102400, so reading the blob has to cross at
    // least one block boundary.
    c->m_Blob.resize_initialized(150000, 0);
    // The i / 7 term keeps the pattern from repeating every 256 bytes, so a shift by that amount
    // shows up.
    for (uint32_t i = 0; i < c->m_Blob.size(); i++)
        c->m_Blob[i] = static_cast<uint8_t>(i * 31 + i / 7);

    SerializedFileWriter writer;
    writer.AddObject(1, *a);
    writer.AddObject(2, *b);
    writer.AddObject(3, *c);
    FileIdentifier external;
    external.pathName = "other.assets";
    const int otherFile = writer.AddExternal(external);
    // outside is not written; references to it are stored as local ID 9 in the external file.
    writer.AddExternalObject(outside->GetInstanceID(), otherFile, 9);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    TemporaryTestFolder folder;
    const std::string path = folder.Write("level.assets", std::vector<unsigned char>(bytes.begin(), bytes.end()));

    // From a file through cached blocks, and from memory blocks.
    for (int fromMemory = 0; fromMemory < 2; fromMemory++)
    {
        SerializedFile file;
        std::vector<std::vector<uint8_t>> blockStorage;
        std::vector<uint8_t*> blocks;
        if (fromMemory)
        {
            // Cuts the buffer into blocks of exactly the size the reader counts with; just the
            // last may be shorter. 150500 bytes would give blocks of 102400 and 48100.
            for (size_t at = 0; at < bytes.size(); at += SerializedFile::kMemoryBlockCacheSize)
            {
                const size_t size = std::min<size_t>(SerializedFile::kMemoryBlockCacheSize, bytes.size() - at);
                blockStorage.push_back(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + size));
            }
            for (size_t i = 0; i < blockStorage.size(); i++)
                blocks.push_back(blockStorage[i].data());
            ASSERT_TRUE(file.InitializeMemoryBlocks(blocks.data(), bytes.size(), 0, 0));
            EXPECT_TRUE(file.IsMemoryStream());
        }
        else
            ASSERT_TRUE(file.InitializeRead(path.c_str(), ResourceImageGroup(), SerializedFile::kAssetFileCacheSize, 2, 0));

        TestPersistentSource source;
        // Connects the source to this file, so that resolving an instance ID of file 0 reads from
        // it.
        source.SetFile(&file);
        {
            ScopedLogCapture log;
            // Index 0 and local ID 1 name object a. Resolve finds no live object under that ID and
            // loads it.
            TestNode* readA = static_cast<TestNode*>(PPtr<Object>::FromInstanceID(TestPersistentSource::InstanceIDFor(0, 1)).Resolve());
            ASSERT_NE(nullptr, readA);
            EXPECT_EQ(kTestNodeClassID, readA->GetClassID());
            EXPECT_TRUE(readA->IsPersistent());
            EXPECT_EQ("a", readA->m_Name);
            EXPECT_EQ(1, readA->m_Value);
            EXPECT_EQ(kAwakeLoadedOnMainThread, readA->m_AwakeMode);
            // Loading a must not pull in b or c, although a refers to both.
            EXPECT_EQ(1u, source.Loaded().size());

            // References load their objects on first use.
            TestNode* readB = static_cast<TestNode*>(readA->m_Next.Resolve());
            ASSERT_NE(nullptr, readB);
            EXPECT_EQ("b", readB->m_Name);
            // The way back along the cycle finds the a that is already loaded, so the pointers
            // match and the count stays at 2.
            EXPECT_EQ(readA, readB->m_Next.Resolve());
            EXPECT_EQ(2u, source.Loaded().size());
            ASSERT_EQ(3u, readA->m_Others.size());
            TestNode* readC = static_cast<TestNode*>(readA->m_Others[0].Resolve());
            ASSERT_NE(nullptr, readC);
            EXPECT_EQ(ToBytes(c->m_Blob), ToBytes(readC->m_Blob));
            // The external reference is checked by its ID alone, as resolving it would need the
            // other file.
            EXPECT_EQ(std::make_pair(1, 9), TestPersistentSource::IdentifierFor(readA->m_Others[1].GetInstanceID()));
            // A target that was neither added nor declared external is written as a null
            // reference, which reads back as instance ID 0.
            EXPECT_EQ(0, readA->m_Others[2].GetInstanceID());
            EXPECT_EQ("", log.Text());
        }
        // Removes what this pass loaded, so that the second pass really loads from memory instead
        // of finding live objects under the same IDs.
        for (int id : source.Loaded())
            DestroySingleObject(FindObjectByInstanceIDLocked(id));
    }
}

// A script field takes 4 bytes, so changing m_FieldCount between writing and reading makes a read
// too short or too long by a known amount.
TEST(SerializedFile, ObjectsReadingOtherThanTheirSizeAreReported)
{
    TestObjects made;
    TestScript* script = made.Create<TestScript>();
    script->m_ClassID = 114;
    // The class ID has to be carried into the object's flags after it is changed, before the
    // writer records the object's class as 114.
    script->WriteClassIDToFlags();
    // 11 fields make an object of 44 bytes.
    script->m_FieldCount = 11;
    TestScript* other = made.Create<TestScript>();
    other->m_FieldCount = 3;
    SerializedFileWriter writer;
    writer.AddObject(1, *script);
    writer.AddObject(2, *other);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    TemporaryTestFolder folder;
    const std::string path = folder.Write("scripts.assets", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    SerializedFile file;
    ASSERT_TRUE(file.InitializeRead(path.c_str(), ResourceImageGroup(), SerializedFile::kAssetFileCacheSize, 2, 0));
    EXPECT_EQ(114, file.GetClassID(1));

    TestScript* shorter = made.Create<TestScript>();
    // 10 fields consume 40 of the 44 bytes. Class 114 gets the message worded for scripts, not the
    // one for built-in classes.
    shorter->m_FieldCount = 10;
    Object* target = shorter;
    {
        ScopedLogCapture log;
        file.ReadObject(1, 0, kCreateObjectDefault, false, &target);
        EXPECT_TRUE(log.Contains("A script behaviour has a different serialization layout when loading. (Read 40 bytes but expected 44 bytes)\n"
                                 "Did you #ifdef DUROZ_EDITOR a section of your serialized properties in any of your scripts?"))
            << log.Text();
        EXPECT_FALSE(shorter->IsPersistent());
    }
    // Reading past the object is the reader's report; the consumed size then still matches.
    TestScript* longer = made.Create<TestScript>();
    // 4 fields ask for 16 bytes where 12 are stored, so the last one lies past the object.
    longer->m_FieldCount = 4;
    // A nonzero start value, so that the 0 expected below proves the reader cleared the field it
    // could not fill.
    longer->m_Fields[3] = 5;
    target = longer;
    {
        ScopedLogCapture log;
        file.ReadObject(2, 0, kCreateObjectDefault, true, &target);
        EXPECT_TRUE(log.Contains("corrupted!")) << log.Text();
        EXPECT_FALSE(log.Contains("Mismatched serialization")) << log.Text();
        EXPECT_EQ(0, longer->m_Fields[3]);
    }
    TestScript* fewer = made.Create<TestScript>();
    // 2 fields consume 8 of 12 bytes. This object kept its own class, so the message names
    // TestScript.
    fewer->m_FieldCount = 2;
    target = fewer;
    {
        ScopedLogCapture log;
        file.ReadObject(2, 0, kCreateObjectDefault, true, &target);
        EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class 'TestScript'. (Read 8 bytes but expected 12 bytes)")) << log.Text();
    }
}

TEST(SerializedFile, ReadsCarryTheFileOptionsAndTheLoadingThreadFlag)
{
    TestObjects made;
    TestNode* node = made.Create<TestNode>();
    node->m_Value = 17;
    SerializedFileWriter writer;
    writer.AddObject(1, *node);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    TemporaryTestFolder folder;
    const std::string path = folder.Write("flags.assets", std::vector<unsigned char>(bytes.begin(), bytes.end()));

    // One way of opening and reading, with the flags the object should see during its read and the
    // hide flags it should end with.
    struct Case
    {
        int options;
        CreationMode mode;
        int expectedFlags;
        int hideFlags;
    };
    // The first two flags are expected even with options 0. The creation mode adds the threading
    // flag, while the built-in option is passed on and also sets hide flags 15.
    const Case cases[] = {
        { 0, kCreateObjectDefault, kReadWriteFromSerializedFile | kSerializeGameRelease, 0 },
        { 0, kCreateObjectFromNonMainThread, kReadWriteFromSerializedFile | kSerializeGameRelease | kThreadedSerialization, 0 },
        { kIsBuiltinResourcesFile, kCreateObjectDefault, kReadWriteFromSerializedFile | kSerializeGameRelease | kIsBuiltinResourcesFile, 15 },
    };
    for (const Case& c : cases)
    {
        // Options are fixed when a file is opened, so each case needs a file of its own.
        SerializedFile file;
        ASSERT_TRUE(file.InitializeRead(path.c_str(), ResourceImageGroup(), SerializedFile::kAssetFileCacheSize, 2, c.options));
        TestNode* target = made.Create<TestNode>();
        Object* object = target;
        file.ReadObject(1, 0, c.mode, true, &object);
        EXPECT_EQ(c.expectedFlags, target->m_LastReadFlags);
        EXPECT_EQ(17, target->m_Value);
        EXPECT_EQ(c.hideFlags, target->GetHideFlags());
    }

    // Created by the file itself: with the given instance ID, not entered into the map in mode 1.
    SerializedFile file;
    ASSERT_TRUE(file.InitializeRead(path.c_str(), ResourceImageGroup(), SerializedFile::kAssetFileCacheSize, 2, 0));
    Object* created = nullptr;
    // The null pointer makes the file create the object itself, under the instance ID given here.
    file.ReadObject(1, 424242, kCreateObjectFromNonMainThread, true, &created);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(424242, created->GetInstanceID());
    EXPECT_EQ(kTestNodeClassID, created->GetClassID());
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(424242));
    EXPECT_EQ(17, static_cast<TestNode*>(created)->m_Value);
    // The object was not entered into the instance map, so it is deleted by the call that doesn't
    // try to unregister it.
    DeleteObjectNoUnregister(created);
}
