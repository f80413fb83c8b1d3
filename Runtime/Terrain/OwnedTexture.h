// A texture a terrain database makes and owns (base map, detail atlas). Before it is registered
// only the owner knows it; once registered others may destroy it, so it is then followed
// through its reference and never destroyed twice.
#pragma once

#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PPtr.h"

class Texture2D;

class OwnedTexture
{
public:
    OwnedTexture() = default;
    ~OwnedTexture() { Destroy(); }
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;

    // Null after somebody else destroyed it.
    Texture2D* Get()
    {
        if (m_Texture != nullptr && m_Reference.GetInstanceID() != 0 && m_Reference.ResolveObject() == nullptr)
            m_Texture = nullptr;
        return m_Texture;
    }
    // The loading thread's view: the texture it made is not registered yet.
    Texture2D* GetUnregistered() const { return m_Texture; }
    void Set(Texture2D* texture, int instanceID)
    {
        m_Texture = texture;
        m_Reference.SetInstanceID(instanceID);
    }
    // After the texture got its instance ID.
    void Registered(int instanceID) { m_Reference.SetInstanceID(instanceID); }
    void Destroy();

private:
    Texture2D* m_Texture = nullptr;
    PPtr<Texture2D> m_Reference;
};
