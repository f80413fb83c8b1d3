// Test helper: runs a Python reference model of Tests/Fixtures with arguments and returns its
// output lines (empty when the model failed). Arguments are passed single-quoted, so they may
// hold JSON.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

inline std::vector<std::string> RunReferenceModel(const char* script, const std::vector<std::string>& arguments)
{
    std::string command = std::string("/usr/bin/python3 -B ") + DUROZ_SOURCE_DIR + "/Tests/Fixtures/" + script;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[4096];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    if (pclose(pipe) != 0)
        lines.clear();
    return lines;
}

// The bytes a model prints as hex, its lines joined (long lines come in pieces); empty when the
// model failed.
inline std::vector<uint8_t> RunReferenceModelBytes(const char* script, const std::vector<std::string>& arguments)
{
    std::string hex;
    for (const std::string& line : RunReferenceModel(script, arguments))
        hex += line;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

// A float's bit pattern as the models print it: eight hex digits.
inline std::string FloatBitsHex(float value)
{
    uint32_t word;
    memcpy(&word, &value, sizeof(word));
    char text[16];
    snprintf(text, sizeof(text), "%08x", word);
    return text;
}

inline std::string WordHex(uint32_t word)
{
    char text[16];
    snprintf(text, sizeof(text), "%08x", word);
    return text;
}
