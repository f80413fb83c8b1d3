/*
 * Turns the line-based text form of graphs into the kit's structs and back, sizes texture levels,
 * and keeps a call log and a set of injected failures. ParseKitText cuts the text into lines and
 * tokens and hands them to the parser that the first word selects; it gives up at the first line
 * that does not fit. WriteLinkedText emits the linked form in the token order those parsers
 * expect, so both sides must change together. The log and the failures are process-wide state
 * behind one mutex, which the functions at the end lock for themselves.
 */
#include "Platform/ProceduralKit/SubstanceKitGraph.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace SubstanceKit
{
    namespace
    {
        using KitTokens = std::vector<core::string, stl_allocator<core::string, kMemSubstance>>;

        // One lock guards both the log and the failure map. It is not recursive, so code that
        // holds it must not call AppendCallLog or another function that takes it.
        std::mutex& KitTestMutex()
        {
            static std::mutex mutex;
            return mutex;
        }
        // Callers hold KitTestMutex for as long as they use the reference; the local static makes
        // only the construction itself thread-safe.
        core::string& KitCallLogText()
        {
            static core::string text;
            return text;
        }
        using KitFailureMap = std::map<core::string, int, std::less<core::string>, stl_allocator<std::pair<const core::string, int>, kMemSubstance>>;

        // Keyed by operation name, with one waiting result per name. KitTestMutex must be held
        // here as well.
        KitFailureMap& KitInjectedFailures()
        {
            static KitFailureMap failures;
            return failures;
        }

        // Carriage returns count as blanks, so text with CRLF line ends gives the same tokens as
        // text with LF. There is no quoting, so a name cannot contain a blank.
        KitTokens KitSplit(const char* begin, const char* end)
        {
            KitTokens tokens;
            const char* p = begin;
            while (p < end)
            {
                while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
                    p++;
                const char* start = p;
                while (p < end && *p != ' ' && *p != '\t' && *p != '\r')
                    p++;
                // Blanks at the end of a line leave start with nothing behind it. That must not
                // become an empty token, since ParseKitText reads tokens[0][0] unchecked.
                if (p > start)
                    tokens.push_back(core::string(start, p));
            }
            return tokens;
        }

        bool KitParseUInt(const core::string& text, uint32_t& value)
        {
            // strtoull accepts a minus sign and wraps the number, so "-1" would come back as a
            // huge value instead of an error.
            if (text.empty() || text[0] == '-')
                return false;
            char* end = nullptr;
            const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
            // The number must fill the whole token: "12x" stops at the x and fails. Input too
            // large for strtoull saturates at its maximum, which the 32-bit limit also catches, so
            // 4294967295 is the largest value accepted.
            if (end == nullptr || *end != '\0' || parsed > 0xFFFFFFFFull)
                return false;
            value = (uint32_t)parsed;
            return true;
        }

        bool KitParseInt(const core::string& text, int& value)
        {
            char* end = nullptr;
            const long parsed = std::strtol(text.c_str(), &end, 10);
            // The lower bound is spelled as a subtraction because the literal 2147483648 does not
            // fit a 32-bit long.
            if (text.empty() || end == nullptr || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L)
                return false;
            value = (int)parsed;
            return true;
        }

        // Unlike the integer parsers, this writes value before it knows whether the token is good,
        // so the caller must drop the target on false.
        bool KitParseFloat(const core::string& text, float& value)
        {
            char* end = nullptr;
            value = std::strtof(text.c_str(), &end);
            return !text.empty() && end != nullptr && *end == '\0';
        }

        // A number outside the range is refused but still stored in value, so here too the target
        // is of no use after false.
        bool KitParseSize(const core::string& text, int& value)
        {
            return KitParseInt(text, value) && value >= 1 && value <= 4096;
        }

        // "input <uid> <type> <name> [image <w> <h> <format>] [const <a> <b> <c> <d>]"
        bool KitParseInput(const KitTokens& t, bool linked, KitInput& input)
        {
            if (t.size() < 4 || !KitParseUInt(t[1], input.uid) || !KitParseInt(t[2], input.type) || input.type < 0 || input.type > 10)
                return false;
            input.name = t[3];
            size_t i = 4;
            while (i < t.size())
            {
                // The bounds test guarantees the three tokens read below. In "input 12 5 pattern
                // image 2 2 0" the word sits at 4, the format at 7, and i becomes 8, which ends
                // the loop. On an input of another type the word matches neither branch and the
                // line fails.
                if (t[i] == "image" && i + 3 < t.size() && input.type == 5)
                {
                    if (!KitParseSize(t[i + 1], input.imageWidth) || !KitParseSize(t[i + 2], input.imageHeight) ||
                        !KitParseInt(t[i + 3], input.imageFormat))
                        return false;
                    i += 4;
                }
                else if (linked && t[i] == "const" && i + 4 < t.size())
                {
                    // Package text cannot get here because linked is false for it. In the linker's
                    // own output these values come from LinkerHandleConstifyInput.
                    input.constant = true;
                    for (int c = 0; c < 4; c++)
                    {
                        if (!KitParseInt(t[i + 1 + c], input.constantValues[c]))
                            return false;
                    }
                    i += 5;
                }
                else
                    return false;
            }
            // KitParseSize lets no zero through, so a width of 0 means that the line had no image
            // block.
            if (input.type == 5 && input.imageWidth == 0)
            {
                input.imageWidth = 1;
                input.imageHeight = 1;
            }
            return true;
        }

        // "output <uid> <w> <h> constant r g b a | color <uid> | image <uid>"
        bool KitParseOutput(const KitTokens& t, KitSource& output)
        {
            // Six tokens is the length of the shortest forms, color and image, so t[4] and t[5]
            // exist from here on.
            if (t.size() < 6 || !KitParseUInt(t[1], output.uid) || !KitParseSize(t[2], output.width) || !KitParseSize(t[3], output.height))
                return false;
            // Five leading tokens and four components make nine; "constant 0 0 0" has eight and
            // fails the line.
            if (t[4] == "constant" && t.size() == 9)
            {
                output.kind = kSourceConstant;
                for (int c = 0; c < 4; c++)
                {
                    if (!KitParseFloat(t[5 + c], output.constant[c]))
                        return false;
                }
                return true;
            }
            if ((t[4] == "color" || t[4] == "image") && t.size() == 6)
            {
                // The UID is stored as it stands, without a look at whether the graph has such an
                // input or of what type it is.
                output.kind = t[4] == "color" ? kSourceColor : kSourceImage;
                return KitParseUInt(t[5], output.inputUID);
            }
            return false;
        }

        // "shuffled <uid> <format> <mips>" and four "<source> <channel> <low> <high> <apply>".
        bool KitParseShuffled(const KitTokens& t, KitShuffled& shuffled)
        {
            // Exactly 24 tokens: the word, three numbers, and five for each of the four channels.
            if (t.size() != 4 + 4 * 5 || !KitParseUInt(t[1], shuffled.uid) || !KitParseInt(t[2], shuffled.format) ||
                !KitParseInt(t[3], shuffled.mipCount) || !IsKnownOutputFormat(shuffled.format) || shuffled.mipCount < 0)
                return false;
            for (int c = 0; c < 4; c++)
            {
                ShuffleChannel& channel = shuffled.channels[c];
                // Channel 2, for example, begins at token 14 and ends with its apply flag at token
                // 18.
                const size_t at = 4 + 5 * (size_t)c;
                int apply = 0;
                if (!KitParseUInt(t[at], channel.sourceUID) || !KitParseUInt(t[at + 1], channel.sourceChannel) || channel.sourceChannel > 3 ||
                    !KitParseFloat(t[at + 2], channel.levelLow) || !KitParseFloat(t[at + 3], channel.levelHigh) || !KitParseInt(t[at + 4], apply))
                    return false;
                channel.levelsApply = apply != 0;
            }
            return true;
        }

        // Nine significant digits are enough for strtof to give back the same float: 0.1f is
        // written as 0.100000001. The space in the format separates the number from the token
        // before it, so callers add none.
        void KitAppendFloat(core::string& out, float value)
        {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), " %.9g", (double)value);
            out += buffer;
        }

        // long long covers the full range of both uint32_t and int, so a UID above 2147483647 is
        // not printed as negative.
        void KitAppendNumber(core::string& out, long long value)
        {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), " %lld", value);
            out += buffer;
        }
    }

    // Entries are appended as the lines are read, so after false the lists can hold what came
    // before the bad line; callers pass empty lists and drop them on failure. An empty text fails
    // for want of a header, while a header alone is valid and gives no graphs.
    bool ParseKitText(const char* text, size_t size, bool linked, KitGraphs& graphs, KitShuffledList& shuffled)
    {
        if (text == nullptr)
            return false;
        const char* end = text + size;
        const char* line = text;
        bool sawHeader = false;
        while (line < end)
        {
            // The search is bounded by size, so the text needs no terminator and its last line
            // needs no newline.
            const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', (size_t)(end - line)));
            if (lineEnd == nullptr)
                lineEnd = end;
            const char* contentEnd = static_cast<const char*>(std::memchr(line, '\0', (size_t)(lineEnd - line)));
            if (contentEnd != nullptr)
            {
                // The text ends at its terminator; nothing may follow it.
                end = contentEnd;
                // Moving end as well stops the loop after this line, so bytes behind the
                // terminator are not parsed. The size reported by LinkerHandleLink counts the
                // terminator, so its text takes this path.
                lineEnd = contentEnd;
            }
            const KitTokens tokens = KitSplit(line, lineEnd);
            line = lineEnd + 1;
            // A # marks a comment only at the start of a line's first token; further along it is
            // an ordinary token. Comments and blank lines may also precede the header.
            if (tokens.empty() || tokens[0][0] == '#')
                continue;
            if (!sawHeader)
            {
                // The header must match the linked flag, so a package is not accepted as linked
                // data, nor the other way round.
                if (tokens.size() != 2 || tokens[0] != (linked ? "kitlinked" : "kitpackage") || tokens[1] != "1")
                    return false;
                sawHeader = true;
                continue;
            }
            // Input and output lines go to the graph opened last. Their branches therefore require
            // a non-empty list, without which back() would be undefined.
            if (tokens[0] == "graph" && tokens.size() == 2)
            {
                graphs.push_back(KitGraph());
                graphs.back().name = tokens[1];
            }
            else if (tokens[0] == "input" && !graphs.empty())
            {
                KitInput input;
                if (!KitParseInput(tokens, linked, input))
                    return false;
                graphs.back().inputs.push_back(input);
            }
            else if (tokens[0] == "output" && !graphs.empty())
            {
                KitSource output;
                if (!KitParseOutput(tokens, output))
                    return false;
                graphs.back().outputs.push_back(output);
            }
            else if (tokens[0] == "shuffled" && linked)
            {
                // Shuffled entries belong to no graph, so this branch does not ask for one.
                // Whether their sources exist is not checked here.
                KitShuffled entry;
                if (!KitParseShuffled(tokens, entry))
                    return false;
                shuffled.push_back(entry);
            }
            else
                return false;
        }
        return sawHeader;
    }

    // An input made constant comes out as "input 11 8 $outputsize const 1 2 0 0", which reads back
    // only with linked set.
    core::string WriteLinkedText(const KitGraphs& graphs, const KitShuffledList& shuffled)
    {
        core::string out("kitlinked 1\n");
        for (const KitGraph& graph : graphs)
        {
            out += "graph ";
            out += graph.name;
            out += "\n";
            for (const KitInput& input : graph.inputs)
            {
                out += "input";
                KitAppendNumber(out, input.uid);
                KitAppendNumber(out, input.type);
                out += " ";
                out += input.name;
                // Written for type 5 even if the source line had no image block; the default of 1
                // by 1 and format 0 then appears explicitly.
                if (input.type == 5)
                {
                    out += " image";
                    KitAppendNumber(out, input.imageWidth);
                    KitAppendNumber(out, input.imageHeight);
                    KitAppendNumber(out, input.imageFormat);
                }
                if (input.constant)
                {
                    out += " const";
                    for (int c = 0; c < 4; c++)
                        KitAppendNumber(out, input.constantValues[c]);
                }
                out += "\n";
            }
            for (const KitSource& output : graph.outputs)
            {
                out += "output";
                KitAppendNumber(out, output.uid);
                KitAppendNumber(out, output.width);
                KitAppendNumber(out, output.height);
                if (output.kind == kSourceConstant)
                {
                    out += " constant";
                    for (int c = 0; c < 4; c++)
                        KitAppendFloat(out, output.constant[c]);
                }
                else
                {
                    out += output.kind == kSourceColor ? " color" : " image";
                    KitAppendNumber(out, output.inputUID);
                }
                out += "\n";
            }
        }
        for (const KitShuffled& entry : shuffled)
        {
            out += "shuffled";
            KitAppendNumber(out, entry.uid);
            KitAppendNumber(out, entry.format);
            KitAppendNumber(out, entry.mipCount);
            // Five tokens per channel, in the order KitParseShuffled picks them up by position.
            for (const ShuffleChannel& channel : entry.channels)
            {
                KitAppendNumber(out, channel.sourceUID);
                KitAppendNumber(out, channel.sourceChannel);
                KitAppendFloat(out, channel.levelLow);
                KitAppendFloat(out, channel.levelHigh);
                KitAppendNumber(out, channel.levelsApply ? 1 : 0);
            }
            out += "\n";
        }
        return out;
    }

    // KitLevelSize switches over the same formats: one added here needs a size there, or its
    // levels would count as 0 bytes.
    bool IsKnownOutputFormat(int format)
    {
        switch (format)
        {
            case kFormatRGBA8:
            case kFormatDXT1:
            case kFormatPVRTC4:
            case kFormatDXT3:
            case kFormatETC1:
            case kFormatDXT5: return true;
            default: return false;
        }
    }

    size_t KitLevelSize(int width, int height, int format)
    {
        // Partial blocks count as whole ones: a 5 by 3 level covers 2 by 1 blocks, so 16 bytes in
        // DXT1 and 32 in DXT5.
        const size_t blocks = (size_t)((width + 3) / 4) * (size_t)((height + 3) / 4);
        switch (format)
        {
            case kFormatRGBA8: return (size_t)width * (size_t)height * 4;
            case kFormatDXT1:
            case kFormatETC1: return blocks * 8;
            case kFormatDXT3:
            case kFormatDXT5: return blocks * 16;
            case kFormatPVRTC4:
            {
                // PVRTC at 4 bits per pixel has a minimum of 8 by 8 pixels, so a 1 by 1 level
                // still takes 32 bytes.
                const size_t w = width > 8 ? (size_t)width : 8, h = height > 8 ? (size_t)height : 8;
                return (w * h * 4 + 7) / 8;
            }
            default: return 0;
        }
    }

    void AppendCallLog(const core::string& line)
    {
        std::lock_guard<std::mutex> lock(KitTestMutex());
        KitCallLogText() += line;
        KitCallLogText() += "\n";
    }

    int TakeInjectedFailure(const char* operation)
    {
        std::lock_guard<std::mutex> lock(KitTestMutex());
        KitFailureMap& failures = KitInjectedFailures();
        if (failures.empty())
            return kOk;
        // The name must match the string used at the call site, which can be shorter than the
        // function's name: LinkerHandleLink asks for "Link".
        auto found = failures.find(core::string(operation));
        if (found == failures.end())
            return kOk;
        // Read before the erase, which invalidates the iterator.
        const int result = found->second;
        failures.erase(found);
        return result;
    }

    // The copy is made while the lock is still held, so a caller can search it while other threads
    // go on logging.
    core::string GetCallLog()
    {
        std::lock_guard<std::mutex> lock(KitTestMutex());
        return KitCallLogText();
    }

    void ClearCallLog()
    {
        std::lock_guard<std::mutex> lock(KitTestMutex());
        KitCallLogText().clear();
    }

    // A second injection for the same operation replaces the first. Passing kOk withdraws a
    // waiting one.
    void FailNextCall(const char* operation, int result)
    {
        std::lock_guard<std::mutex> lock(KitTestMutex());
        if (result == kOk)
            KitInjectedFailures().erase(core::string(operation));
        else
            KitInjectedFailures()[core::string(operation)] = result;
    }
}
