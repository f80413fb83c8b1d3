// Every enabled light on an active game object, in one list threaded through the lights
// themselves: the most recently added first. Culling walks it front to back.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

class Light;

class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Unlinks the light when it is listed, then puts it first.
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    bool IsListed(const Light* light) const;

    Light* GetFirstLight() const { return m_First; }
    int GetLightCount() const { return m_Count; }
    // Oldest added first: the lights of the type whose culling mask has the layer's bit.
    void GetLights(int type, int layer, dynamic_array<Light*>& out) const;

private:
    Light* m_First;
    Light* m_Last;
    int m_Count;
};

// Null before the render settings' class start-up and after its clean-up.
LightManager* GetLightManager();
void CreateLightManager();
void DestroyLightManager();
