/*
 * Runs one parse of shader text from start to end: it resets the shared g_ShaderLabParse, runs the
 * parser over the scanner's input, cleans up and hands over the tree. The state is global, so one
 * parse must finish before the next begins. Token texts live in a temporary allocator that exists
 * only during the run.
 */
#include "Runtime/Shaders/Parser/ParseShaderText.h"

#include <climits>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Shaders/Parser/ShaderLabParser.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"

namespace ShaderLab
{
    ShaderLabParseState g_ShaderLabParse = {};

    namespace
    {
        // Handed out when a token's copy cannot be made, so that no action sees a null text.
        char s_ParseShaderTextEmptyToken[1] = { 0 };
    }

    // The text need not be terminated, since the copy adds the zero itself. The result is never
    // null.
    char* CopyShaderLabTokenString(const char* text, size_t length)
    {
        StackAllocator* strings = g_ShaderLabParse.strings;
        char* copy = strings != nullptr ? static_cast<char*>(strings->Allocate(length + 1, 16)) : static_cast<char*>(DUROZ_MALLOC_NULL(kMemShader, length + 1));
        if (copy == nullptr)
            return s_ParseShaderTextEmptyToken;
        memcpy(copy, text, length);
        copy[length] = 0;
        return copy;
    }

    // The allocator is chosen by whether a parse is running now, so a token has to be freed in the
    // same phase in which it was copied.
    void FreeShaderLabTokenString(char* text)
    {
        if (text == nullptr || text == s_ParseShaderTextEmptyToken)
            return;
        if (g_ShaderLabParse.strings != nullptr)
            g_ShaderLabParse.strings->Deallocate(text);
        else
            DUROZ_FREE(kMemShader, text);
    }

    // Converting a NaN or an out-of-range float to int is undefined, so those are handled first.
    // For example 99999999999 gives INT_MAX.
    int32_t ShaderLabNumberToInt(float value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= 2147483647.0f)
            return INT_MAX;
        if (value <= -2147483648.0f)
            return INT_MIN;
        return (int32_t)value;
    }

    // Drops programs that no pass took and pops the states down to the bottom one, which stays.
    void ClearShaderLabParseState()
    {
        for (ParserProgram*& program : g_ShaderLabParse.pendingPrograms)
        {
            DUROZ_DELETE(program, kMemShader);
            program = nullptr;
        }
        while (g_ShaderLabParse.states.size() > 1)
        {
            DUROZ_DELETE(g_ShaderLabParse.states.back(), kMemShader);
            g_ShaderLabParse.states.pop_back();
        }
        g_ShaderLabParse.skipSubProgram = false;
    }

    int RunShaderLabParse(const char* text, size_t length, int rendererType, ShaderErrors& errors, ParserShader*& tree)
    {
        tree = nullptr;
        if (text == nullptr)
            length = 0;
        // A UTF-8 byte order mark is skipped, as it is not part of the shader language.
        if (length > 2 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB && (unsigned char)text[2] == 0xBF)
        {
            text += 3;
            length -= 3;
        }

        g_ShaderLabParse.rendererType = rendererType;
        ClearShaderLabParseState();
        for (ParserState* state : g_ShaderLabParse.states)
            DUROZ_DELETE(state, kMemShader);
        g_ShaderLabParse.states.clear();
        g_ShaderLabParse.states.push_back(DUROZ_NEW(ParserState, kMemShader)());
        SetCurrentShaderName(nullptr);
        g_ShaderLabParse.errors = &errors;
        ParserShader* shader = DUROZ_NEW(ParserShader, kMemShader)();
        g_ShaderLabParse.shader = shader;

        StackAllocator* strings = DUROZ_NEW(StackAllocator, kMemShader)(0x8000, "ALLOC_TEMP_STRINGS");
        g_ShaderLabParse.strings = strings;
        ShaderLabScannerBegin(text != nullptr ? text : "", length);
        const int result = ShaderLabParser();
        ShaderLabScannerEnd();
        // The pointer is cleared before the allocator goes, so that later token calls do not reach
        // a deleted object.
        g_ShaderLabParse.strings = nullptr;
        DUROZ_DELETE(strings, kMemShader);

        ClearShaderLabParseState();
        for (ParserState* state : g_ShaderLabParse.states)
            DUROZ_DELETE(state, kMemShader);
        g_ShaderLabParse.states.clear();
        g_ShaderLabParse.states.shrink_to_fit();
        g_ShaderLabParse.shader = nullptr;
        g_ShaderLabParse.errors = nullptr;

        // A failed parse may leave a partial tree, which is deleted here while the caller's
        // pointer stays null.
        if (result != 0)
            DUROZ_DELETE(shader, kMemShader);
        else
            tree = shader;
        return result;
    }

    ParserShader* ParseShaderText(const char* text, size_t length, int rendererType, ShaderErrors& errors)
    {
        ParserShader* tree = nullptr;
        RunShaderLabParse(text, length, rendererType, errors, tree);
        return tree;
    }
}
