// The base of every named asset (meshes, textures, materials, shaders, fonts and more): it owns
// the object's name.
#pragma once

#include "Runtime/Core/Utility/SharedNameString.h"
#include "Runtime/Objects/EditorExtension.h"

class NamedObject : public EditorExtension
{
    DUROZ_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
    DUROZ_DECLARE_SERIALIZE()
public:
    NamedObject(MemoryLabel label, CreationMode mode);

    const char* GetName() const override { return m_Name.c_str(); }
    // The same text again changes nothing; a new one is copied under the object's label.
    void SetName(const char* name) override;
    size_t GetNameLength() const override;
    void SetNameWithLength(const char* name, size_t length) override;

private:
    SharedNameString m_Name;
};
