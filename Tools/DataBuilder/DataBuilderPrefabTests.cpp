// Prefabs: root game objects of asset files, stored with their whole trees. A resource prefab
// loads by its path; fields of scenes and of other prefabs that name "file#Root" hold the root
// or its component; a copy's internal references point into the copy. Bad prefabs fail the
// build as bad scenes do.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"

using namespace DataBuilderContent;

namespace
{
    // All three fields are filled from the same reference text, so their different types are what
    // the tests vary: the game object itself, its Transform or its BoxCollider. FieldOf looks
    // these fields up by name, so a renamed field must also change in the JSON and in the tests.
    const char* const kHolderSource =
        "using RivizAdudiv;\n"
        "namespace PrefabTest\n"
        "{\n"
        "    public class Holder : MonoBehaviour\n"
        "    {\n"
        "        public GameObject target;\n"
        "        public Transform place;\n"
        "        public BoxCollider box;\n"
        "    }\n"
        "}\n";

    // Paths here are relative to the content folder and must match the ones WritePrefabContent
    // writes. The "Scripts" folder is compiled into PrefabTest.dll, from which "PrefabTest.Holder"
    // in the scene and prefab files comes.
    const char* const kPrefabContent = R"({
  "levels": ["Scenes/Main.json"],
  "assets": ["Prefabs/Prefabs.json", "Resources/Dialogs/Dialogs.json"],
  "assemblies": [{ "name": "PrefabTest.dll", "sources": ["Scripts"] }]
})";

    // The same text "Prefabs#Button" stands in three fields; only the type declared in Holder
    // decides whether the loaded field holds the root, its Transform or its BoxCollider.
    const char* const kMainScene = R"({ "gameObjects": [
  { "name": "User", "components": [
      { "class": "MonoBehaviour", "script": "PrefabTest.Holder", "target": "Prefabs#Button", "place": "Prefabs#Button", "box": "Prefabs#Button" } ] }
] })";

    // The button's label holds the button (a reference inside the tree); the prefab file also
    // keeps a plain asset object.
    const char* const kPrefabs = R"({
  "gameObjects": [
    { "name": "Button", "layer": 5, "components": [
        { "class": "Transform", "m_LocalPosition": { "x": 4, "y": 0, "z": 0 } },
        { "class": "BoxCollider", "m_Size": { "x": 2, "y": 1, "z": 1 } } ],
      "children": [
        { "name": "Label", "components": [
            { "class": "MonoBehaviour", "script": "PrefabTest.Holder", "target": "Button", "place": "Label", "box": "Button" } ] } ] }
  ],
  "objects": [{ "class": "TextAsset", "name": "Caption", "m_Script": "press" }]
})";

    // The root "Test" is loaded below as "dialogs/test", in lower case and without the .json name.
    // It sets only "target", and neither it nor its children list a Transform.
    const char* const kDialogs = R"({ "gameObjects": [
  { "name": "Test", "components": [{ "class": "MonoBehaviour", "script": "PrefabTest.Holder", "target": "Prefabs#Button" }],
    "children": [{ "name": "Body" }, { "name": "Footer" }] }
] })";

    // Serves both fixtures of this file: one passes it on as a function pointer, the other calls
    // it directly, so its signature has to fit BuildAndStart.
    void WritePrefabContent(const std::string& folder)
    {
        WriteText(folder + "/content.json", kPrefabContent);
        WriteText(folder + "/Scripts/Holder.cs", kHolderSource);
        WriteText(folder + "/Scenes/Main.json", kMainScene);
        WriteText(folder + "/Prefabs/Prefabs.json", kPrefabs);
        WriteText(folder + "/Resources/Dialogs/Dialogs.json", kDialogs);
    }

    // Reads a managed field by reflection. The result is null when the behaviour has no instance,
    // when the class has no such field and when the field itself is null, so a comparison with an
    // existing object's wrapper fails in all three cases. The field must be of a reference type,
    // because Mono writes the field's raw value into a MonoObject pointer.
    MonoObject* FieldOf(MonoBehaviour& behaviour, const char* name)
    {
        MonoObject* instance = behaviour.GetInstance();
        MonoClassField* field = instance != nullptr ? mono_class_get_field_from_name(mono_object_get_class(instance), name) : nullptr;
        MonoObject* value = nullptr;
        if (field != nullptr)
            mono_field_get_value(instance, field, &value);
        return value;
    }

    // The wrapper the runtime hands out for an engine object.
    MonoObject* Wrapper(Object* object)
    {
        // The tests compare these results by pointer, which works only as long as one engine
        // object keeps giving the same wrapper.
        return GetScriptingObject(object);
    }

    // Searches by the engine class and not by the script, which is enough because no object in
    // this content carries more than one MonoBehaviour. Callers dereference the result, so the
    // object they pass has to have one.
    MonoBehaviour* HolderOf(Duroz::GameObject& gameObject)
    {
        return static_cast<MonoBehaviour*>(gameObject.QueryComponentExactType(kClassID_MonoBehaviour));
    }

    // Looks at direct children only and returns the first match, or null if none has the name. For
    // Button and "Label" the loop ends at index 0.
    Duroz::GameObject* ChildNamed(Duroz::GameObject& parent, const char* name)
    {
        // The parent must have a Transform even where its JSON lists none, as with "Test".
        Transform& transform = *parent.QueryComponentExact<Transform>();
        for (int i = 0; i < transform.GetChildCount(); i++)
        {
            Duroz::GameObject* child = transform.GetChild(i)->GetGameObject();
            // The conversion to std::string makes this compare the characters; two C strings would
            // be compared by address.
            if (std::string(child->GetName()) == name)
                return child;
        }
        return nullptr;
    }

    class DataBuilderPrefabRoundTrip : public DataBuilderEngineTest
    {
    protected:
        void SetUp() override { BuildAndStart("data-builder-prefabs", &WritePrefabContent); }
    };
}

TEST_F(DataBuilderPrefabRoundTrip, PrefabsLoadWithTheirTreesAndCopiesReferToThemselves)
{
    // A resource prefab by its path below Resources, with its children and its behaviour.
    Duroz::GameObject* dialog = static_cast<Duroz::GameObject*>(LoadResource("dialogs/test", kClassID_GameObject));
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->IsPersistent());
    EXPECT_FALSE(dialog->IsActive()) << "a prefab is not part of a scene";
    EXPECT_NE(nullptr, ChildNamed(*dialog, "Body"));
    EXPECT_NE(nullptr, ChildNamed(*dialog, "Footer"));
    ASSERT_NE(nullptr, HolderOf(*dialog));

    // Another file's prefab, named by its root, from the scene and from the resource prefab.
    Duroz::GameObject* button = static_cast<Duroz::GameObject*>(FindLoadedObject(kClassID_GameObject, "Button"));
    // The test has not loaded Button itself; it is in memory because User and Test refer to it.
    // The lookup comes before the cloning below, so it cannot pick up a copy.
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsPersistent());
    EXPECT_EQ(5u, button->GetLayer());
    // The dialog's field and the scene's field are both compared with this one object, so
    // references from two files must lead to a single loaded prefab and not to one each.
    EXPECT_EQ(Wrapper(button), FieldOf(*HolderOf(*dialog), "target"));
    Duroz::GameObject* user = static_cast<Duroz::GameObject*>(FindLoadedObject(kClassID_GameObject, "User"));
    ASSERT_NE(nullptr, user);
    MonoBehaviour& holder = *HolderOf(*user);
    EXPECT_EQ(Wrapper(button), FieldOf(holder, "target"));
    EXPECT_EQ(Wrapper(button->QueryComponentExact<Transform>()), FieldOf(holder, "place")) << "a field wanting a component gets the root's";
    ASSERT_NE(nullptr, button->QueryComponent<BoxCollider>());
    EXPECT_EQ(Wrapper(button->QueryComponent<BoxCollider>()), FieldOf(holder, "box"));

    // Two copies: each label holds its own copy's root, not the prefab's or the other copy's.
    Duroz::GameObject* copies[2];
    // The loop variable is a reference to the array's element, so the assignment fills copies[]
    // itself.
    for (Duroz::GameObject*& copy : copies)
    {
        copy = static_cast<Duroz::GameObject*>(CloneObject(*button));
        ASSERT_NE(nullptr, copy);
        EXPECT_FALSE(copy->IsPersistent());
    }
    // This is a second loop so that both copies exist before either is checked; a second cloning
    // that disturbed the first copy's references would show here.
    for (Duroz::GameObject* copy : copies)
    {
        Duroz::GameObject* label = ChildNamed(*copy, "Label");
        ASSERT_NE(nullptr, label);
        // "target" and "box" point up the tree to the copy's root, while "place" is the label's
        // own Transform, so references in both directions are covered.
        EXPECT_EQ(Wrapper(copy), FieldOf(*HolderOf(*label), "target"));
        EXPECT_EQ(Wrapper(label->QueryComponentExact<Transform>()), FieldOf(*HolderOf(*label), "place"));
        EXPECT_EQ(Wrapper(copy->QueryComponent<BoxCollider>()), FieldOf(*HolderOf(*label), "box"));
    }
    EXPECT_NE(copies[0], copies[1]);
    Duroz::GameObject* prefabLabel = ChildNamed(*button, "Label");
    ASSERT_NE(nullptr, prefabLabel);
    EXPECT_EQ(Wrapper(button), FieldOf(*HolderOf(*prefabLabel), "target")) << "the prefab itself is unchanged";
    for (Duroz::GameObject* copy : copies)
        DestroyObjectImmediate(copy);
}

namespace
{
    class DataBuilderPrefabs : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("data-builder-prefab-errors");
            // With an empty root the paths below would become "/Content" and "/Data" at the top of
            // the file system, so the set-up stops first.
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Content";
            m_Data = m_Root + "/Data";
            WritePrefabContent(m_Content);
        }
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        std::string m_Root;
        std::string m_Content;
        std::string m_Data;
    };

    // Builds one chain of nested objects, where `levels` counts the root too. DeepPrefab(2) gives
    // a root L0 whose "children" list holds L1.
    std::string DeepPrefab(int levels)
    {
        std::string text = "{ \"gameObjects\": [";
        for (int i = 0; i < levels; i++)
            text += std::string(i == 0 ? "" : ", \"children\": [") + "{ \"name\": \"L" + std::to_string(i) + "\"";
        // Closes from the inside out: the first "}" ends the innermost object, and each later "]}"
        // ends a children list and the object around it.
        for (int i = 0; i < levels; i++)
            text += i == 0 ? "}" : "]}";
        return text + "] }";
    }
}

TEST_F(DataBuilderPrefabs, BadPrefabsGiveOneLineAndLeaveTheEarlierDataAlone)
{
    // The untouched content has to build, so that a failure below can be put down to the one file
    // a case changes.
    const BuildResult first = RunBuilder(m_Content, m_Root);
    ASSERT_EQ(0, first.exitCode) << first.output;
    const std::map<std::string, std::string> before = FolderContents(m_Data);
    struct Case
    {
        const char* what;
        const char* file;
        std::string text;
        std::string expected;
    };
    const std::string prefabs = m_Content + "/Prefabs/Prefabs.json";
    // The error path shows where each change lands. Removing the script text hits Label, the only
    // behaviour in the prefab file, hence children/0; without a script the component is named by
    // its class, MonoBehaviour, and not by PrefabTest.Holder. The chain that is too deep is
    // reported at its root and not at level 1001.
    const Case cases[] = {
        { "a behaviour without its script", "Prefabs/Prefabs.json", ReplacedText(prefabs, "\"script\": \"PrefabTest.Holder\", ", ""),
          "error: Prefabs/Prefabs.json: /gameObjects/0 (Button)/children/0 (Label)/components/0 (MonoBehaviour): missing 'script'" },
        { "a reference to a prefab no file has", "Scenes/Main.json", ReplacedText(m_Content + "/Scenes/Main.json", "\"target\": \"Prefabs#Button\"", "\"target\": \"Prefabs#Knob\""),
          "error: Scenes/Main.json: /gameObjects/0 (User)/components/0 (PrefabTest.Holder)/target: reference 'Prefabs#Knob' names no object" },
        { "1001 levels", "Resources/Dialogs/Dialogs.json", DeepPrefab(1001),
          "error: Resources/Dialogs/Dialogs.json: /gameObjects/0: game objects nested more than 1000 levels deep" },
        { "game objects that are no list", "Prefabs/Prefabs.json", "{ \"gameObjects\": { \"name\": \"Button\" } }",
          "error: Prefabs/Prefabs.json: /gameObjects: value '{\"name\":\"Button\"}' is not an array" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const BuildResult result = RunBuilderWithFile(m_Content, m_Root, c.file, c.text);
        EXPECT_EQ(1, result.exitCode) << result.output;
        // Comparing whole vectors checks two things at once: there is exactly one error line, and
        // its text matches in full.
        EXPECT_EQ(std::vector<std::string>{ c.expected }, ErrorLines(result.output));
        EXPECT_EQ(before, FolderContents(m_Data));
    }
    // 1000 levels are allowed.
    const BuildResult deepest = RunBuilderWithFile(m_Content, m_Root, "Resources/Dialogs/Dialogs.json", DeepPrefab(1000));
    // Together with the 1001 case this pins the limit from both sides. The output is cut to 2000
    // characters to keep a failure message short.
    EXPECT_EQ(0, deepest.exitCode) << deepest.output.substr(0, 2000);
}
