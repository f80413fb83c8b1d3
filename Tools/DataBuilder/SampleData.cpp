// Writes the sample "Data" folder the player starts from: "mainData" with the settings, the
// script assemblies to load and a first level whose one game object carries the sample
// behaviour, "sharedassets0.assets" and the built-in resources. The sample assembly itself is
// compiled into "Managed" beside them by the build.
#include <cstdio>
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerInitEngine.h"
#include "Runtime/Player/PlayerProcess.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
    enum SampleLocalID
    {
        kMonoManagerID = 9,
        kSampleScriptID = 50,
        kSampleObjectID = PlayerDataBuilder::kFirstLevelObjectID,
        kSampleBehaviourID = PlayerDataBuilder::kFirstLevelObjectID + 2
    };

    void DescribeSample(PlayerDataBuilder& data)
    {
        data.GetGlobalManager<PlayerSettings>().companyName = "Duroz Games";
        data.GetGlobalManager<PlayerSettings>().productName = "Duroz Sample";
        data.GetGlobalManager<BuildSettings>().levels = { "Assets/Scenes/Sample.duroz" };
        // Nothing in the sample answers mouse events.
        data.GetGlobalManager<BuildSettings>().usesOnMouseEvents = false;

        // Index 1 is the slot no player loads; the sample's own assembly follows it.
        ScriptingAssemblyNames assemblies;
        assemblies.push_back("RivizAdudiv.dll");
        assemblies.push_back("");
        assemblies.push_back("DurozSample.dll");
        data.mainData.Add<MonoManager>(kMonoManagerID).SetAssemblyNames(assemblies);

        MonoScript& script = data.mainData.Add<MonoScript>(kSampleScriptID, "SampleBehaviour");
        script.Initialize("SampleBehaviour", "DurozSample", "DurozSample.dll", false);

        Duroz::GameObject& sample = data.mainData.AddGameObject(kSampleObjectID, "Sample");
        sample.SetActiveFlagRecursively(true);
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(data.mainData.Create(kClassID_MonoBehaviour));
        behaviour.SetScript(PPtr<MonoScript>(&script));
        behaviour.SetEnabled(true);
        data.mainData.Store(kSampleBehaviourID, behaviour);
        data.mainData.Attach(sample, behaviour);

        data.AddDefaultBuiltinResources();
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
        return 2;
    }
    PlayerProcessInitialize();
    InitializeEngine();
    const std::string folder = argv[1];
    if (!IsDirectoryCreated(folder.c_str()) && !CreateDirectory(folder.c_str()))
    {
        fprintf(stderr, "Could not create the data folder %s\n", folder.c_str());
        return 1;
    }
    bool written = false;
    {
        PlayerDataBuilder data;
        DescribeSample(data);
        written = data.Write(folder);
    }
    if (!written)
    {
        fprintf(stderr, "Writing the sample data into %s failed\n", folder.c_str());
        return 1;
    }
    return 0;
}
