// Test support for game objects and their hierarchies: named game objects with a Transform,
// and a component that records its awakes and deactivations.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include "Runtime/Core/Math/MathTestHelpers.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Tests/Support/LogCapture.h"

struct ComponentEvent
{
    std::string what;
    std::string owner;
    int argument;
};

inline std::vector<ComponentEvent>& ComponentEvents()
{
    static std::vector<ComponentEvent> events;
    return events;
}

// A collider (so that it receives "OnLayersChanged" through the recording handler) that logs
// its awakes and deactivations under its game object's name.
class RecordingComponent : public BoxCollider
{
public:
    RecordingComponent()
        : BoxCollider(kMemBaseObject, kCreateObjectDefault) {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        BoxCollider::AwakeFromLoad(mode);
        ComponentEvents().push_back(ComponentEvent{ "awake", GetName(), (int)mode });
    }
    void WillDestroyComponent() override
    {
        ComponentEvents().push_back(ComponentEvent{ "willDestroy", GetName(), 0 });
        if (onWillDestroy)
            onWillDestroy();
    }
    void Deactivate(int operation) override
    {
        ComponentEvents().push_back(ComponentEvent{ "deactivate", GetName(), operation });
        if (onDeactivate)
            onDeactivate();
    }

    std::function<void()> onDeactivate;
    std::function<void()> onWillDestroy;

    static RecordingComponent* Create()
    {
        return static_cast<RecordingComponent*>(AllocateNextLowestInstanceID(DUROZ_NEW(RecordingComponent, kMemBaseObject)()));
    }
};

class HierarchyTest : public ObjectModelTest
{
protected:
    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ComponentEvents().clear();
    }

    // A game object made by code with a Transform, active unless asked otherwise.
    static GameObject* MakeGameObject(const char* name, bool active = true)
    {
        GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        gameObject->SetName(name);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        if (active)
            gameObject->Activate();
        return gameObject;
    }

    // The class IDs of the game object's components, in order.
    static std::vector<int> ClassesOf(const GameObject& gameObject)
    {
        std::vector<int> classes;
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
            classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
        return classes;
    }

    static Transform* TransformOf(GameObject* gameObject) { return gameObject->QueryComponentExact<Transform>(); }

    // A Transform of a new active game object, under the parent when one is given.
    static Transform* MakeTransform(const char* name, Transform* parent = nullptr)
    {
        Transform* transform = TransformOf(MakeGameObject(name));
        if (parent != nullptr)
            transform->SetParent(parent, kWorldPositionStays);
        return transform;
    }

    static RecordingComponent* AddRecorder(GameObject* gameObject)
    {
        RecordingComponent* recorder = RecordingComponent::Create();
        gameObject->AddComponentInternal(*recorder);
        return recorder;
    }

    // A mesh renderer makes the Transform send "OnTransformChanged" to its game object.
    static Component* AddRenderer(GameObject* gameObject)
    {
        return AddComponent(*gameObject, kClassID_MeshRenderer, nullptr);
    }

    static std::vector<std::string> EventsOf(const char* what)
    {
        std::vector<std::string> owners;
        for (const ComponentEvent& event : ComponentEvents())
        {
            if (event.what == what)
                owners.push_back(event.owner);
        }
        return owners;
    }

    // The change masks the mesh renderers received, per receiving game object name.
    static std::vector<std::pair<std::string, int>> TransformMessages()
    {
        std::vector<std::pair<std::string, int>> messages;
        for (const RecordedMessage& message : RecordedMessages())
        {
            if (message.messageID == kOnTransformChanged.messageID)
                messages.push_back(std::make_pair(std::string(static_cast<Component*>(message.receiver)->GetName()), (int)message.value));
        }
        return messages;
    }

    static bool ListContains(Duroz::GameObjectListNode* head, const GameObject* gameObject)
    {
        for (Duroz::GameObjectListNode* node = head->next; node != head; node = node->next)
        {
            if (node->owner == gameObject)
                return true;
        }
        return false;
    }

    static const GameObject* LastOf(Duroz::GameObjectListNode* head)
    {
        return head->previous != head ? head->previous->owner : nullptr;
    }
};
