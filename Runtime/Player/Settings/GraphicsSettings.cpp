/*
 * Stores the shader list after the base class data, and fetches the manager from its slot in the
 * manager context with an unchecked cast.
 */
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_SERIALIZE(GraphicsSettings)

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_AlwaysIncludedShaders);
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerFromContext(ManagerContext::kGraphicsSettings));
}
