// Builds the test content with the builder program, starts the engine on the result as the
// player does, and reads every written object back: each field the sources name must hold the
// source's value. The loaded objects are decoded here by their type trees, apart from the
// builder's own JSON filling.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Main/PlayerCleanup.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"

using namespace DataBuilderContent;
using nlohmann::json;

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by its name and takes one suppression per line; a leak is left
    // out when a frame of its allocation stack matches the pattern.
    return "leak:libmonosgen-2.0\n";
}

namespace
{
    // A reference decodes to {"$ref": name of the object, or of the game object of a component}.
    struct Decoder
    {
        // Borrowed from the caller: the buffer must outlive the decoder, which only moves through
        // it.
        const uint8_t* data;
        size_t size;
        // Counted from the start of the buffer; the alignment steps round this offset and not the
        // address.
        size_t position = 0;
        // Once set it stays set. Decoding may still return a partial value, so the caller has to
        // look at this flag before it believes the result.
        bool failed = false;

        template<class T>
        T Read()
        {
            // The value starts as zero because that is what a read past the end returns. With size
            // 10 and position 8, a four-byte read needs 12, so it fails and the position stays at
            // 8.
            T value = T();
            if (position + sizeof(T) > size)
            {
                failed = true;
                return value;
            }
            // Copied instead of cast, since a field may start at an offset that does not suit its
            // type.
            memcpy(&value, data + position, sizeof(T));
            position += sizeof(T);
            return value;
        }

        // The node's value and then its padding. A bool read at offset 4 leaves the position at 5,
        // which an align flag moves to 8; a position already at 8 stays there.
        json Decode(const TypeTree& node)
        {
            json value = DecodeNode(node);
            if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
                position = (position + 3) & ~size_t(3);
            return value;
        }

        // The order of the cases matters. A string also has an array below it and a reference has
        // children too, so both must be taken before the general array wrapper and the plain
        // object.
        json DecodeNode(const TypeTree& node)
        {
            const std::string type = node.m_Type.c_str();
            if (node.m_IsArray)
            {
                // The count is read here directly, so only the last child, the element's type, is
                // decoded. A negative count gives an empty list.
                const int32_t count = Read<int32_t>();
                json list = json::array();
                // Stopping at the first failure keeps a wrong count from adding millions of empty
                // elements.
                for (int32_t i = 0; i < count && !failed; i++)
                    list.push_back(Decode(node.m_Children.back()));
                return list;
            }
            if (type == "string")
            {
                // The array node is not passed through Decode here, so its own align flag has to
                // be applied by hand below. The string node's flag is still left to Decode.
                const TypeTree& array = node.m_Children.front();
                const int32_t count = Read<int32_t>();
                // The sign is tested first: a negative count cast to size_t would become huge and
                // could wrap the sum.
                if (count < 0 || position + (size_t)count > size)
                {
                    failed = true;
                    return json();
                }
                std::string text(reinterpret_cast<const char*>(data + position), (size_t)count);
                position += (size_t)count;
                if ((array.m_MetaFlag & kAlignBytesFlag) != 0)
                    position = (position + 3) & ~size_t(3);
                return text;
            }
            // Only the prefix is compared, so references to every target type take this path.
            if (type.compare(0, 5, "PPtr<") == 0)
            {
                // The first child is read as a 32-bit instance ID. The other children are stepped
                // over by their byte sizes, and a step beyond the end shows at the next Read or in
                // DecodeObject's position check.
                const int32_t instanceID = Read<int32_t>();
                for (size_t i = 1; i < node.m_Children.size(); i++)
                    position += (size_t)std::next(node.m_Children.begin(), (long)i)->m_ByteSize;
                // ID 0 is the null reference. An ID that resolves to no object decodes to null as
                // well, so a source that names something there fails the comparison.
                Object* object = instanceID != 0 ? ResolveInstanceID(instanceID) : nullptr;
                if (object == nullptr)
                    return json({ { "$ref", nullptr } });
                // A component is known by its game object's name. One without a game object keeps
                // its own, which is how a reference to the script object "Config" gets its name.
                if (object->IsDerivedFrom(kClassID_Component) && static_cast<Duroz::Component*>(object)->GetGameObject() != nullptr)
                    object = static_cast<Duroz::Component*>(object)->GetGameObject();
                return json({ { "$ref", object->GetName() } });
            }
            // A container that only wraps an array becomes the list itself, with no level between,
            // so that it lines up with a plain JSON array in the source. Decode is used to keep
            // the array's padding.
            if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray)
                return Decode(node.m_Children.front());
            if (node.m_Children.empty())
            {
                if (type == "bool")
                    return Read<uint8_t>() != 0;
                if (type == "float")
                    return Read<float>();
                if (type == "double")
                    return Read<double>();
                if (type == "UInt8" || type == "char" || type == "SInt8")
                    return Read<uint8_t>();
                if (type == "SInt16" || type == "short")
                    return Read<int16_t>();
                if (type == "UInt16" || type == "unsigned short")
                    return Read<uint16_t>();
                if (type == "int" || type == "SInt32")
                    return Read<int32_t>();
                if (type == "UInt32" || type == "unsigned int")
                    return Read<uint32_t>();
                if (type == "SInt64" || type == "long long")
                    return Read<int64_t>();
                if (type == "UInt64" || type == "unsigned long long" || type == "FileSize")
                    return Read<uint64_t>();
                // A leaf type not listed above has no known width here, so all that follows would
                // be read from the wrong offset.
                failed = true;
                return json();
            }
            // The children must be decoded in tree order, because each one starts where the one
            // before it ended, padding included.
            json object = json::object();
            for (const TypeTree& child : node.m_Children)
                object[child.m_Name.c_str()] = Decode(child);
            return object;
        }
    };

    // Writes the live object out again and decodes those bytes, so the comparison sees what the
    // engine holds after loading. The tree and the bytes must come from the same object, as the
    // bytes carry no field names.
    json DecodeObject(Object& object)
    {
        TypeTree tree;
        GenerateTypeTree(object, tree);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(object, bytes);
        Decoder decoder = { bytes.data(), bytes.size() };
        // The root goes through DecodeNode, without Decode's padding step, so the final position
        // can be compared with the exact byte count.
        json fields = decoder.DecodeNode(tree);
        EXPECT_FALSE(decoder.failed) << object.GetClassName();
        // The flag catches a tree that wants more bytes than were written; this catches one that
        // leaves some over. Neither stops the test, so the field comparison still reports.
        EXPECT_EQ(bytes.size(), decoder.position) << object.GetClassName();
        return fields;
    }

    // Every field of the source is in the loaded object with the same value; a reference
    // names the object it was made from ("file#name" by its name).
    void ExpectMatches(const json& source, const json& loaded, const std::string& path)
    {
        // Tested first because a decoded reference is itself a JSON object, while its source is a
        // string or null. A failed ASSERT leaves only this call; the fields beside it are still
        // compared.
        if (loaded.is_object() && loaded.contains("$ref"))
        {
            ASSERT_TRUE(source.is_string() || source.is_null()) << path;
            if (source.is_null())
            {
                EXPECT_TRUE(loaded["$ref"].is_null()) << path;
                return;
            }
            // "Far#Beacon" has its hash at 3, so the text from 4 on, "Beacon", is compared.
            // "Child" has none and is compared whole.
            const std::string reference = source.get<std::string>();
            const size_t hash = reference.find('#');
            EXPECT_EQ(hash == std::string::npos ? reference : reference.substr(hash + 1), loaded["$ref"]) << path;
            return;
        }
        // The check runs one way: fields that only the loaded object has, such as defaults, are
        // passed over.
        if (source.is_object())
        {
            ASSERT_TRUE(loaded.is_object()) << path << " loaded as " << loaded.dump();
            for (json::const_iterator it = source.begin(); it != source.end(); ++it)
            {
                ASSERT_TRUE(loaded.contains(it.key())) << path << "/" << it.key() << " is not in " << loaded.dump();
                ExpectMatches(it.value(), loaded[it.key()], path + "/" + it.key());
            }
            return;
        }
        if (source.is_array())
        {
            ASSERT_TRUE(loaded.is_array()) << path;
            // Must stop here on a mismatch, since the loop indexes both arrays by the source's
            // size.
            ASSERT_EQ(source.size(), loaded.size()) << path;
            for (size_t i = 0; i < source.size(); i++)
                ExpectMatches(source[i], loaded[i], path + "/" + std::to_string(i));
            return;
        }
        // A true or false in the source may be held as a number in the object; any value but zero
        // then counts as true.
        if (source.is_boolean())
        {
            ASSERT_TRUE(loaded.is_boolean() || loaded.is_number_integer()) << path;
            EXPECT_EQ(source.get<bool>(), loaded.is_boolean() ? loaded.get<bool>() : loaded.get<int64_t>() != 0) << path;
            return;
        }
        if (source.is_number())
        {
            ASSERT_TRUE(loaded.is_number()) << path << " loaded as " << loaded.dump();
            // The tolerance is absolute and allows for floats widened to double. A float near 100
            // can already be off by more than 1e-6, so large source values should be ones a float
            // holds exactly, as 2.5 and 0.125 are.
            EXPECT_NEAR(source.get<double>(), loaded.get<double>(), 1e-6) << path;
            return;
        }
        EXPECT_EQ(source, loaded) << path;
    }

    // The source's own fields: the keys the builder reads itself are left out.
    json SourceFields(json component)
    {
        // The argument is a copy, so the parsed source keeps its keys, and erasing a key that is
        // absent does nothing. What is dropped here goes unchecked unless a test looks at it
        // separately.
        for (const char* key : { "class", "script", "name", "file" })
            component.erase(key);
        return component;
    }

    // Callers cast the result to the type that goes with the class ID they pass, and check for
    // null before use.
    Object* FindNamed(int classID, const char* name)
    {
        return FindLoadedObject(classID, name);
    }

    // The process ends after its one case: the engine shuts down as the player's does.
    class DataBuilderRoundTrip : public DataBuilderEngineTest
    {
    protected:
        // Runs before each test, so every test works on content written by WriteContent.
        void SetUp() override { BuildAndStart("data-builder-round-trip", &WriteContent); }
    };
}

TEST_F(DataBuilderRoundTrip, EveryFieldOfTheSourcesLoadsBack)
{
    // Indexing a const json with a missing key is undefined in this library, so the keys used
    // below must stay in the source texts.
    const json content = json::parse(kContent);
    ExpectMatches(content["settings"]["PlayerSettings"], DecodeObject(GetPlayerSettings()), "PlayerSettings");
    ExpectMatches(content["settings"]["BuildSettings"], DecodeObject(GetBuildSettings()), "BuildSettings");
    // Stops the test on a wrong count, as the next lines use the indices 0 and 1. They follow the
    // order of "levels" in kContent.
    ASSERT_EQ(2, GetBuildSettings().GetLevelCount());
    EXPECT_EQ("Hub", GetBuildSettings().GetLevelName(0));
    EXPECT_EQ("Far", GetBuildSettings().GetLevelName(1));
    // The file numbers run one behind the level indices: the level at index 1 is in "level0".
    EXPECT_EQ("level0", GetBuildSettings().GetLevelPathName(1));
    EXPECT_EQ(TagManager::kFirstUserTag, TagManager::StringToTag("Enemy"));
    EXPECT_EQ(8, TagManager::StringToLayer("Ground"));

    // The first level's objects, component by component.
    const json hub = json::parse(kHubScene)["gameObjects"][0];
    // The lookup goes by class and name, so "Hub" must name just one game object.
    Duroz::GameObject* hubObject = static_cast<Duroz::GameObject*>(FindNamed(kClassID_GameObject, "Hub"));
    ASSERT_NE(nullptr, hubObject);
    EXPECT_FALSE(hubObject->IsPersistent()) << "level objects belong to the scene";
    EXPECT_EQ(8u, hubObject->GetLayer());
    EXPECT_EQ(TagManager::kFirstUserTag, hubObject->GetTag());
    // The source gives Hub no "active" key, so this checks the default.
    EXPECT_TRUE(hubObject->IsActive());
    // Just the two listed in the source: the Transform that is written out must not come on top of
    // another.
    ASSERT_EQ(2, hubObject->GetComponentCount());
    Transform* hubTransform = hubObject->QueryComponentExact<Transform>();
    ASSERT_NE(nullptr, hubTransform);
    ExpectMatches(SourceFields(hub["components"][0]), DecodeObject(*hubTransform), "Hub/Transform");
    MonoBehaviour* linker = static_cast<MonoBehaviour*>(hubObject->QueryComponentExactType(kClassID_MonoBehaviour));
    ASSERT_NE(nullptr, linker);
    // SourceFields drops "script", so the class is checked here.
    EXPECT_EQ("BuilderTest.Linker", linker->GetScriptClassName());
    // This covers the references too: "other" must lead to Beacon, "spot" to Child and "config" to
    // Config.
    ExpectMatches(SourceFields(hub["components"][1]), DecodeObject(*linker), "Hub/Linker");

    const json child = hub["children"][0];
    Duroz::GameObject* childObject = static_cast<Duroz::GameObject*>(FindNamed(kClassID_GameObject, "Child"));
    ASSERT_NE(nullptr, childObject);
    EXPECT_FALSE(childObject->IsSelfActive());
    Transform* childTransform = childObject->QueryComponentExact<Transform>();
    ASSERT_NE(nullptr, childTransform);
    // The source states the parent only by nesting Child under "children", so no field comparison
    // would show a wrong link.
    EXPECT_EQ(hubTransform, childTransform->GetParent());
    ExpectMatches(SourceFields(child["components"][0]), DecodeObject(*childTransform), "Child/Transform");

    // The level's render settings are the scene's.
    RenderSettings* settings = GetRenderSettingsPtr();
    ASSERT_NE(nullptr, settings);
    ExpectMatches(json::parse(kHubScene)["settings"]["RenderSettings"], DecodeObject(*settings), "RenderSettings");

    // Shared assets and resources.
    TextAsset* greeting = static_cast<TextAsset*>(FindNamed(kClassID_TextAsset, "Greeting"));
    ASSERT_NE(nullptr, greeting) << "sharedassets0.assets is loaded with the first level";
    // The source entry only names a file, and SourceFields drops that key, so the text is compared
    // directly, final newline included.
    EXPECT_EQ(kGreeting, greeting->GetScript());
    // The lookup path is in lower case and made of the folder below Resources and the object's
    // name, not the name of the JSON file.
    TextAsset* motto = static_cast<TextAsset*>(LoadResource("texts/motto", kClassID_TextAsset));
    ASSERT_NE(nullptr, motto);
    ExpectMatches(SourceFields(json::parse(kTexts)["objects"][0]), DecodeObject(*motto), "Motto");
    Object* config = FindNamed(kClassID_MonoBehaviour, "Config");
    ASSERT_NE(nullptr, config);
    // Config is the second entry of kShared; after SourceFields only "motto" is left to compare.
    ExpectMatches(SourceFields(json::parse(kShared)["objects"][1]), DecodeObject(*config), "Config");
}

// "Far#Beacon" names a game object of the second scene's file: the first level's behaviour
// holds it once loaded, read from "level0" with its own fields.
TEST_F(DataBuilderRoundTrip, AReferenceIntoAnotherSceneFileResolves)
{
    Duroz::GameObject* hubObject = static_cast<Duroz::GameObject*>(FindNamed(kClassID_GameObject, "Hub"));
    ASSERT_NE(nullptr, hubObject);
    MonoBehaviour* linker = static_cast<MonoBehaviour*>(hubObject->QueryComponentExactType(kClassID_MonoBehaviour));
    ASSERT_NE(nullptr, linker);
    const json fields = DecodeObject(*linker);
    EXPECT_EQ("Beacon", fields["other"]["$ref"]);
    Duroz::GameObject* beacon = static_cast<Duroz::GameObject*>(FindNamed(kClassID_GameObject, "Beacon"));
    ASSERT_NE(nullptr, beacon);
    // Hub, loaded as part of its scene, is not persistent. Beacon is, although it comes from a
    // scene file too, because it was reached through a reference.
    EXPECT_TRUE(beacon->IsPersistent());
    Transform* transform = beacon->QueryComponentExact<Transform>();
    ASSERT_NE(nullptr, transform);
    // Shows that the game object's components were read with it; 9 is the value in kFarScene.
    EXPECT_FLOAT_EQ(9.0f, transform->GetLocalPosition().x);
    EXPECT_EQ("Config", fields["config"]["$ref"]) << "and one into the shared assets, to a script object";
    EXPECT_EQ("Child", fields["spot"]["$ref"]) << "a game object's name stands for its Transform";
}

// Two behaviours that name each other and themselves, read on the loading thread: the object
// being read is already known to the references read inside it.
TEST_F(DataBuilderRoundTrip, ReferencesBetweenBehavioursReadOnTheLoadingThreadResolve)
{
    // Gives null when either the game object or its behaviour is missing, so the checks below
    // report it instead of a crash.
    auto behaviourOf = [](const char* name) -> MonoBehaviour* {
        Duroz::GameObject* gameObject = static_cast<Duroz::GameObject*>(FindNamed(kClassID_GameObject, name));
        return gameObject != nullptr ? static_cast<MonoBehaviour*>(gameObject->QueryComponentExactType(kClassID_MonoBehaviour)) : nullptr;
    };
    MonoBehaviour* a = behaviourOf("PairA");
    MonoBehaviour* b = behaviourOf("PairB");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // The field reads below go through the managed instances, so both must exist first.
    ASSERT_NE(nullptr, a->GetInstance());
    ASSERT_NE(nullptr, b->GetInstance());
    // Reads a reference field by name from the managed object, past the engine's own
    // serialization. It uses EXPECT because ASSERT cannot be used in a function that returns a
    // value; a missing field gives null, which fails the comparison as well.
    auto field = [](MonoBehaviour* behaviour, const char* name) -> MonoObject* {
        MonoClassField* found = mono_class_get_field_from_name(mono_object_get_class(behaviour->GetInstance()), name);
        EXPECT_NE(nullptr, found) << name;
        MonoObject* value = nullptr;
        if (found != nullptr)
            mono_field_get_value(behaviour->GetInstance(), found, &value);
        return value;
    };
    // Pointers are compared, so each field must hold the very object the engine made for that
    // behaviour and not a second one with equal fields.
    EXPECT_EQ(b->GetInstance(), field(a, "other"));
    EXPECT_EQ(a->GetInstance(), field(a, "self"));
    EXPECT_EQ(a->GetInstance(), field(b, "other"));
    EXPECT_EQ(b->GetInstance(), field(b, "self"));
}
