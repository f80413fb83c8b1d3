// Screen-space pictures and texts placed by their transform in viewport fractions, and the
// camera component that draws them and answers which one lies under a screen position.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviour.h"

class Camera;

class GUIElement : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(GUIElement, Behaviour)
public:
    GUIElement(MemoryLabel label, CreationMode mode);

    // Draws into a camera whose zero-origin pixel rectangle is given.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // Pixels relative to the viewport's lower-left corner, y up.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Left and bottom edges inside, right and top outside; NaN is outside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
    void AddToManager() override;
    void RemoveFromManager() override;
};

class GUILayer : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(GUILayer, Behaviour)
public:
    GUILayer(MemoryLabel label, CreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Draws the registered elements for this layer's camera, ascending local z.
    void RenderGUILayer();
    // The topmost element under the screen position in pixels, or null.
    GUIElement* HitTest(const Vector2f& screenPosition);
};

// Every GUI element enabled on an active game object. Joins and leaves wait until a layer
// draws, so that switching elements while the set is walked never changes the walk.
class GUIElementRegistry
{
public:
    // Made and destroyed by the GUI layer's class start-up and clean-up.
    GUIElementRegistry();
    ~GUIElementRegistry();
    GUIElementRegistry(const GUIElementRegistry&) = delete;
    GUIElementRegistry& operator=(const GUIElementRegistry&) = delete;

    static GUIElementRegistry* Get();

    void QueueAdd(int instanceID) { m_Pending.push_back(Change{ true, instanceID }); }
    void QueueRemove(int instanceID) { m_Pending.push_back(Change{ false, instanceID }); }
    void ApplyPendingChanges();

    // Registered IDs, ascending.
    void GetElements(std::vector<int>& out) const;
    size_t GetPendingCount() const { return m_Pending.size(); }

    struct Impl;

private:
    friend class GUILayer;

    struct Change
    {
        bool add;
        int instanceID;
    };
    Impl* m_Impl;
    std::vector<Change> m_Pending;
};
