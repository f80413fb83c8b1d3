#include "Runtime/Objects/ComponentRulesHooks.h"

namespace
{
    ComponentRulesHooks gComponentRulesHooks = {};
}

void SetComponentRulesHooks(const ComponentRulesHooks* hooks)
{
    gComponentRulesHooks = hooks != nullptr ? *hooks : ComponentRulesHooks();
}

Duroz::Component* AddComponentThroughHooks(Duroz::GameObject& gameObject, int classID, core::string* error)
{
    if (gComponentRulesHooks.addComponent == nullptr)
        return nullptr;
    return gComponentRulesHooks.addComponent(gameObject, classID, error);
}
