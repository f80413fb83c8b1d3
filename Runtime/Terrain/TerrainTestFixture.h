// Test support for the terrain: the object model started once, a recorder of "OnTerrainChanged"
// on Light components (the flags each game object heard, in order) and terrain assets made as
// behaviour code makes them.
#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/GameObjectTestFixture.h"

struct HeardTerrainChange
{
    int gameObjectID;
    int flags;
    // What the asset's heightmap held when the message came (-1 without an asset to ask).
    int sampleCount;
};

inline std::vector<HeardTerrainChange>& HeardTerrainChanges()
{
    static std::vector<HeardTerrainChange> heard;
    return heard;
}

// The asset whose parts the recorder inspects while it hears a message.
inline TerrainData*& InspectedTerrain()
{
    static TerrainData* terrain = nullptr;
    return terrain;
}

// Where a case passes the messages on while they are heard (a terrain runtime, for example).
inline std::function<void(int)>& TerrainChangeForward()
{
    static std::function<void(int)> forward;
    return forward;
}

inline void RecordTerrainChange(Object* receiver, int, MessageData* data)
{
    Duroz::Component* component = static_cast<Duroz::Component*>(receiver);
    const int samples = InspectedTerrain() != nullptr ? (int)InspectedTerrain()->GetHeightmap().GetRawHeights().size() : -1;
    HeardTerrainChanges().push_back(HeardTerrainChange{ component->GetGameObject()->GetInstanceID(), (int)data->value, samples });
    if (TerrainChangeForward())
        TerrainChangeForward()((int)data->value);
}

// Light components record what they hear from terrain assets; registered once per process.
inline void RegisterTerrainChangeRecorder()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    GetMessageHandler().RegisterMessageCallback(kClassID_Light, kOnTerrainChanged, &RecordTerrainChange, kMessageParameterInt);
    GetMessageHandler().InitializeMessageTables();
}

class TerrainTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        RegisterTerrainChangeRecorder();
        HeardTerrainChanges().clear();
        InspectedTerrain() = nullptr;
    }

    void TearDown() override
    {
        InspectedTerrain() = nullptr;
        HierarchyTest::TearDown();
    }

    // A game object whose Light hears the asset's messages.
    static Duroz::GameObject* MakeListener(const char* name)
    {
        Duroz::GameObject* gameObject = MakeGameObject(name);
        AddComponent(*gameObject, kClassID_Light, nullptr);
        return gameObject;
    }

    static std::vector<int> FlagsHeard()
    {
        std::vector<int> flags;
        for (const HeardTerrainChange& heard : HeardTerrainChanges())
            flags.push_back(heard.flags);
        return flags;
    }

    static TerrainData* MakeTerrain(int resolution)
    {
        TerrainData* terrain = CreateTerrainDataFromCode();
        if (resolution != 33)
            terrain->GetHeightmap().SetResolution(resolution);
        return terrain;
    }
};
