// The base of every named asset (meshes, textures, materials, shaders, fonts and more): it owns
// the object's name.
#pragma once

#include "Runtime/Core/Utility/SharedNameString.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class NamedObject : public EditorExtension
{
    DUROZ_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
    DUROZ_DECLARE_SERIALIZE()
public:
    NamedObject(MemoryLabel label, CreationMode mode);

    const char* GetName() const override { return m_Name.c_str(); }
    // The same text again changes nothing; a new one is copied under the object's label.
    void SetName(const char* name) override;

private:
    SharedNameString m_Name;
};

// In the header: the field walk of every named asset starts here.
template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    core::string name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
        m_Name.assign(name.c_str(), GetMemoryLabel());
}
