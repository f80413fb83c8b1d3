// The asset that holds a text (or raw bytes) from the game's data; also the base of the script
// asset and of shaders, which keep their source text in it.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/NamedObject.h"

class TextAsset : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(TextAsset, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    TextAsset(MemoryLabel label, CreationMode mode);

    // Text that is not valid UTF-8 keeps only its bytes 0 to 126 unless raw is set. Always true.
    virtual bool SetScript(const core::string& text, bool raw);
    virtual bool SetScript(const core::string& text) { return SetScript(text, false); }
    // A name the text declares; for a plain text asset one shared empty string.
    virtual const core::string& GetDeclaredName() const;

    // As given, without the UTF-8 filter; shaders store their source this way before parsing it.
    static void SetScriptUnfiltered(TextAsset& asset, const core::string& text) { asset.m_Script = text; }

    const core::string& GetScript() const { return m_Script; }
    const core::string& GetPathName() const { return m_PathName; }
    void SetPathName(const core::string& pathName) { m_PathName = pathName; }

protected:
    core::string m_Script;
    core::string m_PathName;
};
