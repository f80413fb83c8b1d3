// The base of every component that can be switched on and off. A behaviour takes part in the
// per-frame updates exactly while it is enabled and its game object is active in the hierarchy.
#pragma once

#include <cstdint>
#include "Runtime/Objects/Component.h"

class Behaviour : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Behaviour, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    Behaviour(MemoryLabel label, CreationMode mode)
        : Super(label, mode)
        , m_Enabled(true)
        , m_AddedToManager(false) {}

    // Called by the behaviour managers; a subclass overrides those of the lists it joins.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AddedToManager != 0; }

    // Joins or leaves the managers as the enabled flag and the game object's state say.
    void UpdateEnabledState(bool gameObjectActive);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;

    // Joins the managers the subclass needs.
    virtual void AddToManager() {}
    // Leaves them.
    virtual void RemoveFromManager() {}

    // Creates the behaviour managers.
    static void InitializeClass();
    static void CleanupClass();

private:
    uint8_t m_Enabled;
    uint8_t m_AddedToManager;
};
