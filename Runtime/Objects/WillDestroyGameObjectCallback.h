// The optional process-wide callback told that a game object is about to be destroyed, before
// its components hear of it.
#pragma once

namespace Duroz
{
    class GameObject;

    using WillDestroyGameObjectCallback = void (*)(GameObject& gameObject);
    void SetWillDestroyGameObjectCallback(WillDestroyGameObjectCallback callback);
    void InvokeWillDestroyGameObjectCallback(GameObject& gameObject);
}
