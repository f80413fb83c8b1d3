// The component of a tree game object: just before the tree's mesh renderer draws, it hands the
// renderer the wind of the scene's wind zones in the tree's own space ("_Wind").
#pragma once

#include "Runtime/Objects/Component.h"

struct MessageData;

class Tree : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Tree, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    Tree(MemoryLabel label, CreationMode mode);

    // Renderers of the game object send "OnWillRenderObject".
    uint32_t GetSupportedMessages() override { return 16; }

    static void InitializeClass();
    static void OnWillRenderObject(Object* receiver, int messageID, MessageData* data);
};
