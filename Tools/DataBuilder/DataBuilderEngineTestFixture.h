// The builder's round-trip tests: a content folder written by the test, built by the builder
// program, and the engine started on the result as the player starts it. A process per suite
// (the engine starts once per process): such suites are in DUROZ_OWN_PROCESS_SUITES.
#pragma once

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/Main/PlayerCleanup.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataBuilderTestContent.h"

namespace DataBuilderContent
{
    // The loaded object of the class and name; null without one.
    inline Object* FindLoadedObject(int classID, const char* name)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        FindObjectsOfType(classID, &objects, false);
        for (Object* object : objects)
        {
            if (strcmp(object->GetName(), name) == 0)
                return object;
        }
        return nullptr;
    }

    class DataBuilderEngineTest : public ::testing::Test
    {
    protected:
        // write(contentFolder) fills the content; false fails the set-up. The start's log
        // (the global managers' loading among it) is kept in m_StartLog.
        void BuildAndStart(const char* folderName, const std::function<void(const std::string&)>& write)
        {
            m_Root = MakeTemporaryFolder(folderName);
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Content";
            m_Application = m_Root + "/Application";
            m_Data = m_Application + "/Data";
            write(m_Content);
            ASSERT_FALSE(HasFatalFailure());
            const BuildResult built = RunBuilder(m_Content, m_Application);
            ASSERT_EQ(0, built.exitCode) << built.output;

            ScriptingPathList paths;
            paths.push_back((m_Data + "/Managed").c_str());
            ASSERT_TRUE(PlayerInitializeScriptingRuntime(paths, paths[0]));
            InitializeEngine();
            ScopedLogCapture log;
            ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Application.c_str()));
            ASSERT_TRUE(PlayerInitEngineGraphics());
            LoadLevel();
            m_StartLog = log.Text();
        }

        // A suite may listen to the level's load.
        virtual void LoadLevel() { PlayerLoadFirstLevel(); }

        void TearDown() override
        {
            PlayerCleanup(true, true);
            RemoveTemporaryFolder(m_Root);
        }

        std::string m_Root;
        std::string m_Content;
        std::string m_Application;
        std::string m_Data;
        std::string m_StartLog;
    };
}
