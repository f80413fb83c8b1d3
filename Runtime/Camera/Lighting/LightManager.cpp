/*
 * Keeps the lights in a doubly linked list whose links live in the lights themselves, so adding
 * and removing allocate nothing and take constant time. New lights go to the front, while
 * GetLights walks back from the tail to return the oldest first. One global manager exists between
 * the create and destroy calls.
 */
#include "Runtime/Camera/Lighting/LightManager.h"

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    LightManager* gLightManager = nullptr;
}

LightManager::LightManager()
    : m_First(nullptr)
    , m_Last(nullptr)
    , m_Count(0)
{
}

LightManager::~LightManager()
{
    // Lights outlive the manager at shut-down: they must not point into a list that is gone.
    while (m_First != nullptr)
        RemoveLight(m_First);
}

bool LightManager::IsListed(const Light* light) const
{
    // The first light has no previous link, so it has to be recognised by the head pointer.
    return light != nullptr && (light->m_ListPrev != nullptr || m_First == light);
}

void LightManager::AddLight(Light* light)
{
    if (light == nullptr)
        return;
    // A light added twice moves to the front; without this it would be linked twice and counted
    // twice.
    RemoveLight(light);
    light->m_ListPrev = nullptr;
    light->m_ListNext = m_First;
    if (m_First != nullptr)
        m_First->m_ListPrev = light;
    else
        m_Last = light;
    m_First = light;
    m_Count++;
}

void LightManager::RemoveLight(Light* light)
{
    if (!IsListed(light))
        return;
    if (light->m_ListPrev != nullptr)
        light->m_ListPrev->m_ListNext = light->m_ListNext;
    else
        m_First = light->m_ListNext;
    if (light->m_ListNext != nullptr)
        light->m_ListNext->m_ListPrev = light->m_ListPrev;
    else
        m_Last = light->m_ListPrev;
    // Cleared links make IsListed false, so a second removal does nothing.
    light->m_ListPrev = nullptr;
    light->m_ListNext = nullptr;
    m_Count--;
}

void LightManager::GetLights(int type, int layer, dynamic_array<Light*>& out) const
{
    out.clear();
    if (layer < 0 || layer >= 32)
        return;
    for (Light* light = m_Last; light != nullptr; light = light->m_ListPrev)
    {
        if (light->GetType() == type && (light->GetCullingMask() & (1u << layer)) != 0)
            out.push_back(light);
    }
}

LightManager* GetLightManager()
{
    return gLightManager;
}

void CreateLightManager()
{
    if (gLightManager == nullptr)
        gLightManager = DUROZ_NEW(LightManager, kMemRenderer)();
}

void DestroyLightManager()
{
    DUROZ_DELETE(gLightManager, kMemRenderer);
    gLightManager = nullptr;
}
