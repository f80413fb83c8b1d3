// The game's scenes as real levels in a hosted case: the content folder Tests/Support/GameScenes
// (which includes Content/Game, so its prefabs are the game's own) built once per process by the
// data builder, its "mainData" read by the engine for the build
// settings (the level names) and the input manager (where Application.Quit leaves its request),
// and level loads integrated by the player loop's preload step, which the case's frames run.
// Level 0 is a start scene; the others are named as the game's scenes.
#pragma once

#include <string>
#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilderTestContent.h"

class GameSceneLevels
{
public:
    // Before the case's own objects exist; false, with the reason, when the data is missing.
    bool Begin(std::string& error)
    {
        const Built& built = TheBuilt();
        if (built.data.empty())
        {
            error = "the game scenes were not built: " + built.output;
            return false;
        }
        // A level load fills every manager slot, making those the case lacks from code.
        for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
        {
            Object* manager = GetManagerFromContext(slot);
            m_Slots[slot] = manager != nullptr ? manager->GetInstanceID() : 0;
        }
        m_OwnPersistentManager = GetPersistentManager() == nullptr;
        if (m_OwnPersistentManager)
            CreatePathNamePersistentManager();
        m_PreviousDataFolder = GetEngineDataFolder();
        SetEngineDataFolder(built.data.c_str());
        m_Begun = true;
        GameManagerList managers(kMemTempAlloc);
        CollectGameManagersInFile("mainData", managers);
        Object* build = FindGameManagerOfClass(managers, kClassID_BuildSettings);
        Object* input = FindGameManagerOfClass(managers, kClassID_InputManager);
        if (build == nullptr || input == nullptr)
        {
            error = "the built mainData has no build settings or input manager";
            return false;
        }
        SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
        SetManagerPtrInContext(ManagerContext::kInputManager, input);
        // The content's prefabs under Resources (the loading overlay, the dialogs).
        if (Object* resources = FindGameManagerOfClass(managers, kClassID_ResourceManager))
            SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
        ForgetQuitRequest();
        ResetLevelLoadState(-1);
        return true;
    }

    // The player loop's preload step: a level asked for last frame comes in now, as do assets
    // loaded in the background.
    void PreloadStep()
    {
        if (m_Begun)
            GetPreloadManager().UpdatePreloading();
    }

    // What Application.Quit asked of the player, which ends the process after such a frame.
    bool QuitRequested() const
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetQuitRequested();
    }
    void ForgetQuitRequest()
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetQuitRequested(false);
    }

    // While the case's domain is still there: the loading thread has worked in it.
    void End()
    {
        if (!m_Begun)
            return;
        DeletePreloadManager();
        for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
            SetManagerPtrInContext(slot, m_Slots[slot] != 0 ? FindObjectByInstanceID(m_Slots[slot]) : nullptr);
        SetEngineDataFolder(m_PreviousDataFolder);
        ResetLevelLoadState(-1);
        m_Begun = false;
    }

    // Once the case's objects, those read from the data among them, are gone.
    void Release()
    {
        if (m_OwnPersistentManager)
            DeletePersistentManager();
        m_OwnPersistentManager = false;
    }

private:
    struct Built
    {
        std::string root;
        std::string data;
        std::string output;
        ~Built() { RemoveTemporaryFolder(root); }
    };

    static const Built& TheBuilt()
    {
        static Built built = []() {
            Built made;
            made.root = MakeTemporaryFolder("game-scenes");
            const char* source = DUROZ_SOURCE_DIR;
            if (made.root.empty() || source == nullptr)
            {
                made.output = "no temporary folder or source folder";
                return made;
            }
            const std::string data = made.root + "/Data";
            const DataBuilderContent::BuildResult result =
                DataBuilderContent::RunBuilder(std::string(source) + "/Tests/Support/GameScenes", made.root);
            made.output = result.output;
            if (result.exitCode == 0)
                made.data = data;
            return made;
        }();
        return built;
    }

    int m_Slots[ManagerContext::kManagerCount] = {};
    core::string m_PreviousDataFolder;
    bool m_OwnPersistentManager = false;
    bool m_Begun = false;
};
