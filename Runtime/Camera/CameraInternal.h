// Helpers the Camera files share. Private to Runtime/Camera.
#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Textures/RenderTexture.h"

namespace CameraInternal
{
    // Gives null for a camera without a game object, so callers have to test the result.
    inline Transform* TransformOf(const Camera& camera)
    {
        Duroz::GameObject* gameObject = camera.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
    }

    // A camera without a game object counts as inactive.
    inline bool IsGameObjectActive(const Camera& camera)
    {
        Duroz::GameObject* gameObject = camera.GetGameObject();
        return gameObject != nullptr && gameObject->IsActive();
    }

    // Resolves to a plain Object first so that the class can be checked before the downcast; an ID
    // that leads to nothing or to another kind of object gives null, as does 0.
    inline RenderTexture* ResolveRenderTexture(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = PPtr<Object>::FromInstanceID(instanceID).Resolve();
        return object != nullptr && object->IsDerivedFrom(kClassID_RenderTexture) ? static_cast<RenderTexture*>(object) : nullptr;
    }

    inline Rectf ToRectf(const RectInt& r)
    {
        return Rectf(float(r.x), float(r.y), float(r.width), float(r.height));
    }
}
