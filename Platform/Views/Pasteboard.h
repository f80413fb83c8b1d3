// The general pasteboard: one item at a time, held in memory, its value kept per type. Putting
// a value on it replaces whatever it held.
#pragma once

#include <map>
#include "Runtime/Core/Utility/CoreString.h"

extern const char* const kPasteboardTypeUTF8PlainText;
extern const char* const kPasteboardTypePNG;

class Pasteboard
{
public:
    static Pasteboard& General();

    // Fixed for the general pasteboard; another application finds it by this name.
    const core::string& GetName() const { return m_Name; }
    void SetValue(const char* type, const core::string& bytes);
    // False, with bytes unchanged, when the item has no value of the type.
    bool GetValue(const char* type, core::string& bytes) const;
    bool HasType(const char* type) const;

    // Test control: empty again.
    void ClearForTesting() { m_Values.clear(); }

private:
    explicit Pasteboard(const char* name)
        : m_Name(name) {}

    core::string m_Name;
    std::map<core::string, core::string> m_Values;
};
