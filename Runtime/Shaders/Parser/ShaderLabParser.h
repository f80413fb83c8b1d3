// The shader-language scanner and parser and the state they share. Both keep it in
// process-wide variables: one parse at a time, on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Shaders/Parser/ParserShader.h"

class ShaderErrors;
class StackAllocator;

namespace ShaderLab
{
    using ParserStateStack = ParserList<ParserState*>;

    struct ShaderLabParseState
    {
        ParserShader* shader;
        ShaderErrors* errors;
        int rendererType;
        // The scanner's token strings come from here; every consumer frees what it takes.
        StackAllocator* strings;
        // The bottom entry holds the defaults; the top one is what state commands write.
        ParserStateStack states;
        ParserProgram* pendingPrograms[kParserProgramTypeCount];
        bool skipSubProgram;
    };
    extern ShaderLabParseState g_ShaderLabParse;

    char* CopyShaderLabTokenString(const char* text, size_t length);
    void FreeShaderLabTokenString(char* text);
    // Saturating truncation of a scanned number.
    int32_t ShaderLabNumberToInt(float value);
    // Frees the pending programs and every state above the bottom one.
    void ClearShaderLabParseState();
    // ParseShaderText with the parser's result: 0, or 1 and 2 with tree left null.
    int RunShaderLabParse(const char* text, size_t length, int rendererType, ShaderErrors& errors, ParserShader*& tree);
}

// The next token, its value in ShaderLablval; 0 at the end of the input.
int ShaderLabScanner();
// Copies the text; line 1, start condition MAIN.
void ShaderLabScannerBegin(const char* text, size_t length);
void ShaderLabScannerEnd();
int ShaderLabScannerLine();

// 0 on success, 1 on a syntax error, 2 when its stack would outgrow 10000 entries.
int ShaderLabParser();
// "Parse error: " and the message, as an error at the scanner's line.
void ShaderLabParserReportError(const char* message);
