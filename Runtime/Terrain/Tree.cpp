/*
 * Answers the message sent before a tree's renderer draws by working out the wind over the
 * renderer's world bounds, turning it into the tree's space and storing it in the renderer's
 * property block. InitializeClass registers the callback; the component itself holds no state.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Tree)

namespace
{
    // Registered once at start-up rather than on the first draw.
    const ShaderLab::FastPropertyName& WindName()
    {
        static const ShaderLab::FastPropertyName name("_Wind");
        return name;
    }
    const ShaderLab::FastPropertyName& gWindNameAtStart = WindName();
}

Tree::Tree(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

template<class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
DUROZ_IMPLEMENT_SERIALIZE(Tree)

void Tree::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_Tree, kOnWillRenderObject, &Tree::OnWillRenderObject, kMessageParameterNone);
}

void Tree::OnWillRenderObject(Object* receiver, int, MessageData*)
{
    Tree& tree = *static_cast<Tree*>(receiver);
    Duroz::GameObject* gameObject = tree.GetGameObject();
    MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponentExact<MeshRenderer>() : nullptr;
    if (renderer == nullptr)
        return;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    const Vector4f wind = GetWindManager().ComputeWindForce(bounds);
    Vector3f direction(wind.x, wind.y, wind.z);
    // The inverse rotation takes the world direction into the tree's space, and the fourth value
    // is passed on unturned. Without a transform the direction stays in world space.
    if (Transform* transform = gameObject->QueryComponentExact<Transform>())
        direction = RotateVectorByQuat(Inverse(transform->GetRotation()), direction);
    MaterialPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    // Emptied on each call, so the block ends up with the wind alone and properties set by other
    // code are lost.
    block.Clear();
    const float value[4] = { direction.x, direction.y, direction.z, wind.w };
    block.AddVector(WindName(), value);
    // Must follow the write, so that the hash matches the block's new contents.
    renderer->ComputeCustomPropertiesHash();
}
