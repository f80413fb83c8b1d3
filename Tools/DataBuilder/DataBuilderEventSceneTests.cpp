// A scene whose behaviour holds an event with two stored calls, built by the builder program
// and loaded by the engine as the player loads it: the stored calls are rebuilt after the
// behaviour's fields are restored, and run before a listener added by code.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/Main/PlayerCleanup.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"

using namespace DataBuilderContent;

namespace
{
    // Paths here are relative to the content folder and must match the names SetUp writes. The
    // assembly is built from the whole Scripts folder.
    const char* const kEventContent = R"({
  "levels": ["Scenes/Stage.json"],
  "assets": ["Shared/Ears.json"],
  "assemblies": [{ "name": "EventScene.dll", "sources": ["Scripts"] }]
})";

    // Each log line carries the ear's label, so it shows which object was called and that its
    // field was already restored. Hear has no access modifier and is therefore private in C#: the
    // stored call must reach it all the same. Awake invokes the event itself, so the lines come
    // out during the level's load.
    const char* const kEventSource =
        "using RivizAdudiv;\n"
        "using RivizAdudiv.Events;\n"
        "namespace EventScene\n"
        "{\n"
        "    public class Ear : ScriptableObject\n"
        "    {\n"
        "        public string label;\n"
        "        void Hear() { Debug.Log(\"heard \" + label); }\n"
        "        public void HearNumber(int value) { Debug.Log(\"heard \" + label + \" \" + value); }\n"
        "    }\n"
        "    public class Announcer : MonoBehaviour\n"
        "    {\n"
        "        public DurozEvent onAnnounce = new DurozEvent();\n"
        "        void Awake()\n"
        "        {\n"
        "            onAnnounce.AddListener(() => Debug.Log(\"heard at run time\"));\n"
        "            onAnnounce.Invoke();\n"
        "        }\n"
        "    }\n"
        "}\n";

    const char* const kEars = R"({ "objects": [
  { "class": "MonoBehaviour", "script": "EventScene.Ear", "name": "Left", "label": "left" },
  { "class": "MonoBehaviour", "script": "EventScene.Ear", "name": "Right", "label": "right" }
] })";

    // The stored order is Right's then Left's, the reverse of the assets' order.
    const char* const kStage = R"({ "gameObjects": [{ "name": "Stage", "components": [
  { "class": "Transform" },
  { "class": "MonoBehaviour", "script": "EventScene.Announcer", "onAnnounce": { "m_PersistentCalls": { "m_Calls": [
      { "m_Target": "Shared/Ears.json#Right", "m_MethodName": "Hear", "m_Mode": 1, "m_Enabled": true },
      { "m_Target": "Shared/Ears.json#Left", "m_MethodName": "HearNumber", "m_Mode": 3, "m_Enabled": true,
        "m_Arguments": { "m_IntArgument": 7 } }
  ] } } }
] }] })";

    // A function-local static, because the listener is a plain function and has no fixture to
    // write to. Nothing clears it.
    std::vector<std::string>& ScriptLog()
    {
        static std::vector<std::string> lines;
        return lines;
    }

    void KeepScriptLog(const char* text, int, const char*, int, int mode, int, int)
    {
        if (mode != kLogModeScriptingLog)
            return;
        // Keeps the message's first line: "heard right\n..." becomes "heard right". Without a
        // newline find gives npos, and substr then keeps the whole text.
        const std::string all(text);
        ScriptLog().push_back(all.substr(0, all.find('\n')));
    }

    class DataBuilderEventScene : public DataBuilderEngineTest
    {
    protected:
        void SetUp() override
        {
            BuildAndStart("data-builder-event-scene", [](const std::string& content) {
                WriteText(content + "/content.json", kEventContent);
                WriteText(content + "/Scripts/EventScene.cs", kEventSource);
                WriteText(content + "/Shared/Ears.json", kEars);
                WriteText(content + "/Scenes/Stage.json", kStage);
            });
        }

        // The listener must be in place before the load, since Awake runs inside it, and is taken
        // out right after, so later script logs are not recorded.
        void LoadLevel() override
        {
            SetLogEntryListener(KeepScriptLog);
            PlayerLoadFirstLevel();
            SetLogEntryListener(nullptr);
        }
    };
}

TEST_F(DataBuilderEventScene, StoredCallsRunInTheirOrderBeforeTheOneAddedByCode)
{
    // Right comes first through Hear, then Left through HearNumber with the stored 7. The listener
    // from Awake is last, although it was added before Invoke ran.
    const std::vector<std::string> expected = { "heard right", "heard left 7", "heard at run time" };
    EXPECT_EQ(expected, ScriptLog());
}
