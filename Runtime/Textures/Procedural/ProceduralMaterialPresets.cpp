// Presets: the text ("sbspresets", format version "1.0") that writes and reads a procedural
// material's input values.
#include <cstdlib>
#include <cstring>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

namespace
{
    using PresetValues = std::vector<core::string, stl_allocator<core::string, kMemTempAlloc>>;

    // The values of the attribute: its text after `name="` up to the next quote, split at
    // commas (a trailing empty value is dropped). The line is consumed up to the attribute's
    // end, so attributes are read in order. 0 when the attribute is missing or malformed.
    size_t ParsePresetAttribute(core::string& line, const char* name, PresetValues& values)
    {
        // Cleared before the checks, so a failed read leaves no values of an earlier attribute
        // behind.
        values.clear();
        const size_t at = line.find(name);
        if (at == core::string::npos)
            return 0;
        const size_t start = at + std::strlen(name);
        // After the name there must be room for the equals sign, the opening quote and at least
        // the closing quote.
        if (line.size() < start + 3 || line[start] != '=' || line[start + 1] != '"')
            return 0;
        const size_t close = line.find('"', start + 2);
        if (close == core::string::npos)
            return 0;
        const core::string text = line.substr(start + 2, close - start - 2);
        // Dropping the text already read keeps a later search out of it: an input named "type" is
        // not taken for the type attribute.
        line.erase(0, close + 1);
        size_t from = 0;
        // "0.5,1," gives two values, "1,,2" gives three with an empty one in the middle, and an
        // empty text gives none, which the caller sees as 0.
        while (from < text.size())
        {
            const size_t comma = text.find(',', from);
            if (comma == core::string::npos)
            {
                values.push_back(text.substr(from));
                break;
            }
            values.push_back(text.substr(from, comma - from));
            from = comma + 1;
        }
        return values.size();
    }

    // With "%f" a value keeps six decimals, so a preset can lose precision: 0.1234567 is written
    // as 0.123457.
    void PresetAppendNumber(core::string& out, const char* format, double value)
    {
        core::string piece;
        FormatString(piece, format, value);
        out += piece;
    }
}

// Writes one line per input because SetPreset reads line by line. Its closing line is also what
// ends that reading.
core::string ProceduralMaterial::GetPreset() const
{
    Mutex::AutoLock lock(GetInputMutex());
    core::string out("<sbspresets formatversion=\"1.0\" count=\"1\">\n <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n");
    for (const SubstanceInput& input : m_Inputs)
    {
        core::string line;
        // SetPreset finds the input by its identifier and checks the type, but does not read the
        // uid.
        FormatString(line, " <presetinput identifier=\"%s\" uid=\"%d\" type=\"%d\" value=\"", input.name.c_str(), (int)input.internalIdentifier,
                     input.internalType);
        const int n = SubstanceComponentCount(input.internalType);
        for (int i = 0; i < n; i++)
        {
            if (i > 0)
                line += ",";
            // Integer inputs are written without decimals; the cast drops a fraction, so 3.9 is
            // written as 3.
            if (SubstanceIsIntegerType(input.internalType))
            {
                core::string piece;
                FormatString(piece, "%d", (int)input.value.scalar[i]);
                line += piece;
            }
            else
                PresetAppendNumber(line, "%f", (double)input.value.scalar[i]);
        }
        line += "\"/>\n";
        out += line;
    }
    out += " </sbspreset>\n</sbspresets>\n";
    return out;
}

// False only when the first line lacks the format version, and then nothing has changed. An input
// line that does not fit is skipped without a word, and the result is still true.
bool ProceduralMaterial::SetPreset(const core::string& preset)
{
    size_t lineStart = 0;
    auto nextLine = [&](core::string& line) {
        if (lineStart >= preset.size())
            return false;
        const size_t end = preset.find('\n', lineStart);
        // A last line without a line break is returned as well; lineStart then passes the end and
        // the next call returns false.
        const size_t stop = end == core::string::npos ? preset.size() : end;
        line = preset.substr(lineStart, stop - lineStart);
        lineStart = stop + 1;
        return true;
    };
    core::string line;
    if (!nextLine(line) || line.find("formatversion=\"1.0\"") == core::string::npos)
        return false;
    PresetValues values;
    while (nextLine(line))
    {
        // Tested before the input but acted on after it, so an input on the same line as the
        // closing tag is still read.
        const bool last = line.find("/sbspreset") != core::string::npos;
        if (line.find("presetinput") != core::string::npos)
        {
            core::string rest = line;
            if (ParsePresetAttribute(rest, "identifier", values) == 1)
            {
                // Copied because the next ParsePresetAttribute call clears values.
                const core::string name = values[0];
                // Held from the lookup to the set, so the type and count that were checked belong
                // to the value being stored. It is released after each input and before the
                // rebuild.
                Mutex::AutoLock lock(GetInputMutex());
                const SubstanceInput* input = FindInput(name);
                const int internalType = input != nullptr ? input->internalType : -1;
                const int count = SubstanceComponentCount(internalType);
                // The order of the conditions is needed: each parse consumes the line, so type has
                // to be read before value. The normal format and output size are never taken from
                // a preset, although GetPreset writes them like other inputs.
                if (input != nullptr && name != "$normalformat" && name != "$outputsize" && ParsePresetAttribute(rest, "type", values) == 1 &&
                    std::atoi(values[0].c_str()) == internalType && internalType != kSubstanceInternalImage && count > 0 &&
                    ParsePresetAttribute(rest, "value", values) == (size_t)count)
                {
                    // Components beyond the input's count stay 0. A text that is no number reads
                    // as 0 too.
                    float parsed[4] = { 0, 0, 0, 0 };
                    for (int i = 0; i < count; i++)
                        parsed[i] = std::strtof(values[(size_t)i].c_str(), nullptr);
                    SetProceduralVector(name, parsed);
                }
            }
        }
        if (last)
            break;
    }
    // One rebuild after all the inputs, instead of one for each, and also when no line matched.
    RebuildTextures();
    return true;
}
