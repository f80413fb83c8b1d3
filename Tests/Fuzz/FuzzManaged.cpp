#include "Tests/Fuzz/FuzzManaged.h"
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Player/Main/ScriptingHostStart.h"
#include "Tests/Fuzz/FuzzSupport.h"

// The runtime keeps its own allocations to the end of the process: the leak check at exit would
// report them as a finding of the last input.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// libFuzzer's own mutation; absent from the replay programs, which never mutate.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) __attribute__((weak));

namespace
{
    // libFuzzer's coverage is the native code's: the managed readers would show it nothing.
    // The runtime instruments every basic block of the game's assembly that it compiles and
    // counts its passes; after each input the counts that moved go into counters libFuzzer reads
    // beside its own (the section's array), one per block, so an input that takes the readers
    // somewhere new is kept. Only under libFuzzer (the replays need no coverage), and not with
    // DUROZ_FUZZ_MANAGED_COVERAGE=0 (a run as the native coverage alone guides it, to compare).
    const size_t kManagedCounterCount = 1 << 16;
    __attribute__((section("__libfuzzer_extra_counters"), used)) uint8_t gManagedCounters[kManagedCounterCount];

    struct ManagedCoverage
    {
        MonoProfilerHandle profiler = nullptr;
        bool feeds = false;
        std::mutex lock;
        // The instrumented methods, in the order the runtime compiled them, each once.
        std::vector<MonoMethod*> methods;
        std::unordered_set<MonoMethod*> known;
        // The last count of each block: (method's place << 32) | IL offset.
        std::unordered_map<uint64_t, uint32_t> counts;
        size_t visiting = 0;
    };

    ManagedCoverage& Coverage()
    {
        static ManagedCoverage coverage;
        return coverage;
    }

    mono_bool InstrumentsMethod(MonoProfiler*, MonoMethod* method)
    {
        const char* image = mono_image_get_name(mono_class_get_image(mono_method_get_class(method)));
        if (image == nullptr || strcmp(image, "Game") != 0)
            return 0;
        ManagedCoverage& coverage = Coverage();
        std::lock_guard<std::mutex> hold(coverage.lock);
        if (coverage.known.insert(method).second)
            coverage.methods.push_back(method);
        return 1;
    }

    void VisitBlock(MonoProfiler*, const MonoProfilerCoverageData* data)
    {
        ManagedCoverage& coverage = Coverage();
        const uint64_t key = ((uint64_t)coverage.visiting << 32) | data->il_offset;
        uint32_t& last = coverage.counts[key];
        if (data->counter == last)
            return;
        const uint32_t passes = data->counter - last;
        last = data->counter;
        if (!coverage.feeds)
            return;
        uint8_t& counter = gManagedCounters[(key * 0x9E3779B97F4A7C15ull) >> 48];
        counter = (uint8_t)std::min<uint32_t>(255u, counter + passes);
    }

    // The blocks whose counts moved since the last look, into libFuzzer's counters.
    void CollectManagedCoverage()
    {
        ManagedCoverage& coverage = Coverage();
        if (coverage.profiler == nullptr)
            return;
        std::vector<MonoMethod*> methods;
        {
            std::lock_guard<std::mutex> hold(coverage.lock);
            methods = coverage.methods;
        }
        for (size_t i = 0; i < methods.size(); i++)
        {
            coverage.visiting = i;
            mono_profiler_get_coverage_data(coverage.profiler, methods[i], &VisitBlock);
        }
    }

    // With DUROZ_FUZZ_MANAGED_REPORT at the end of the process: how much of the game's managed
    // code the inputs reached, in blocks and methods.
    void ReportManagedCoverage()
    {
        ManagedCoverage& coverage = Coverage();
        CollectManagedCoverage();
        std::unordered_set<size_t> methods;
        size_t blocks = 0;
        for (const auto& block : coverage.counts)
        {
            if (block.second == 0)
                continue;
            blocks++;
            methods.insert((size_t)(block.first >> 32));
        }
        fprintf(stderr, "fuzz: managed coverage: %zu blocks of %zu instrumented reached, in %zu of %zu compiled methods of Game.dll\n", blocks,
                coverage.counts.size(), methods.size(), coverage.methods.size());
    }

    // Before the runtime starts: coverage is switched on only then.
    void StartManagedCoverage()
    {
        const char* wanted = getenv("DUROZ_FUZZ_MANAGED_COVERAGE");
        const bool report = getenv("DUROZ_FUZZ_MANAGED_REPORT") != nullptr;
        ManagedCoverage& coverage = Coverage();
        coverage.feeds = LLVMFuzzerMutate != nullptr && (wanted == nullptr || strcmp(wanted, "0") != 0);
        if (!coverage.feeds && !report)
            return;
        if (!mono_profiler_enable_coverage())
        {
            fprintf(stderr, "fuzz: the runtime's coverage could not be switched on\n");
            return;
        }
        coverage.profiler = mono_profiler_create(nullptr);
        mono_profiler_set_coverage_filter_callback(coverage.profiler, &InstrumentsMethod);
        if (report)
            atexit(&ReportManagedCoverage);
    }

    MonoImage* StartOnce()
    {
        static MonoImage* const image = []() -> MonoImage* {
            StartManagedCoverage();
            const std::string build = FuzzBuildFolder();
            const std::vector<MonoImage*> images = StartScriptingHost(build + "/Data/Managed", { build + "/fixtures/fuzz/Managed" },
                                                                       { build + "/Data/Managed/Game.dll", build + "/fixtures/fuzz/Managed/GameReadersFuzz.dll" });
            if (images.size() != 2)
            {
                fprintf(stderr, "fuzz: the runtime or the game's assemblies under %s did not start\n", build.c_str());
                return nullptr;
            }
            return images[1];
        }();
        return image;
    }

    std::string ManagedText(MonoString* text)
    {
        if (text == nullptr)
            return std::string();
        char* utf8 = mono_string_to_utf8(text);
        std::string copy = utf8 != nullptr ? utf8 : "";
        mono_free(utf8);
        return copy;
    }

    // One token of a MessagePack stream: where it starts, how long its header is, and where its
    // count or length field lies (width 0: none; a fix type keeps it in the type byte).
    struct Token
    {
        size_t at;
        size_t header;
        size_t fieldAt;
        size_t fieldWidth;
        bool fixField;
        bool container;
    };

    size_t ReadBigEndian(const uint8_t* p, size_t width)
    {
        size_t value = 0;
        for (size_t i = 0; i < width; i++)
            value = (value << 8) | p[i];
        return value;
    }

    void WriteBigEndian(uint8_t* p, size_t width, uint64_t value)
    {
        for (size_t i = 0; i < width; i++)
            p[i] = (uint8_t)(value >> (8 * (width - 1 - i)));
    }

    // The tokens in stream order, as far as they read; payload bytes are skipped, not read as
    // tokens.
    std::vector<Token> Tokenize(const uint8_t* data, size_t size)
    {
        std::vector<Token> tokens;
        size_t at = 0;
        while (at < size && tokens.size() < 4096)
        {
            const uint8_t type = data[at];
            Token token = { at, 1, at, 0, false, false };
            size_t payload = 0;
            if (type <= 0x7f || type >= 0xe0 || type == 0xc0 || type == 0xc2 || type == 0xc3)
            {
            }
            else if (type <= 0x9f)
            {
                token.fixField = true;
                token.container = true;
            }
            else if (type <= 0xbf)
            {
                token.fixField = true;
                payload = type & 0x1f;
            }
            else if (type == 0xc4 || type == 0xc5 || type == 0xc6 || type == 0xd9 || type == 0xda || type == 0xdb)
            {
                const size_t widths[] = { 1, 2, 4 };
                token.fieldWidth = type >= 0xd9 ? widths[type - 0xd9] : widths[type - 0xc4];
                token.fieldAt = at + 1;
                token.header = 1 + token.fieldWidth;
            }
            else if (type == 0xc7 || type == 0xc8 || type == 0xc9)
            {
                const size_t widths[] = { 1, 2, 4 };
                token.fieldWidth = widths[type - 0xc7];
                token.fieldAt = at + 1;
                token.header = 2 + token.fieldWidth;
            }
            else if (type == 0xca || type == 0xcb || (type >= 0xcc && type <= 0xd3))
            {
                const size_t widths[] = { 4, 8, 1, 2, 4, 8, 1, 2, 4, 8 };
                payload = widths[type - 0xca];
            }
            else if (type >= 0xd4 && type <= 0xd8)
            {
                payload = 1 + ((size_t)1 << (type - 0xd4));
            }
            else if (type >= 0xdc && type <= 0xdf)
            {
                token.fieldWidth = (type & 1) != 0 ? 4 : 2;
                token.fieldAt = at + 1;
                token.header = 1 + token.fieldWidth;
                token.container = true;
            }
            else
            {
                // 0xc1 is never used: the stream reads no further.
                break;
            }
            if (at + token.header > size)
                break;
            if (token.fieldWidth != 0 && !token.container)
                payload = ReadBigEndian(data + token.fieldAt, token.fieldWidth);
            tokens.push_back(token);
            if (payload > size - at - token.header)
                break;
            at += token.header + payload;
        }
        return tokens;
    }

    class Random
    {
    public:
        explicit Random(unsigned int seed)
            : m_State(seed * 2654435761u + 1u) {}
        uint32_t Next()
        {
            m_State ^= m_State << 13;
            m_State ^= m_State >> 17;
            m_State ^= m_State << 5;
            return m_State;
        }
        size_t Below(size_t count) { return count == 0 ? 0 : Next() % count; }

    private:
        uint32_t m_State;
    };

    // Inserts bytes at a position, within maxSize; answers the new size.
    size_t Insert(uint8_t* data, size_t size, size_t maxSize, size_t at, const uint8_t* bytes, size_t count)
    {
        if (size + count > maxSize)
            return size;
        memmove(data + at + count, data + at, size - at);
        memcpy(data + at, bytes, count);
        return size + count;
    }

    // A count or length: the boundaries readers get wrong.
    uint64_t BoundaryValue(Random& random, size_t current, size_t remaining, size_t width)
    {
        const uint64_t widest = width >= 8 ? ~(uint64_t)0 : (((uint64_t)1 << (8 * width)) - 1);
        const uint64_t choices[] = { 0, 1, current + 1, current > 0 ? current - 1 : 0, remaining, remaining + 1, widest, widest / 2, 0x7fffffff, 0x80000000u };
        return choices[random.Below(sizeof(choices) / sizeof(choices[0]))] & widest;
    }

    // Another type byte of the same family and header size.
    uint8_t SwappedType(Random& random, uint8_t type)
    {
        static const uint8_t kFamilies[][4] = {
            { 0xc4, 0xd9, 0xc7, 0xc4 }, { 0xc5, 0xda, 0xc8, 0xdc }, { 0xc6, 0xdb, 0xc9, 0xdd },
            { 0xdc, 0xde, 0xda, 0xc5 }, { 0xdd, 0xdf, 0xdb, 0xc6 }, { 0xcc, 0xd0, 0xc2, 0xc3 },
            { 0xcd, 0xd1, 0xd5, 0xcd }, { 0xce, 0xd2, 0xca, 0xd6 }, { 0xcf, 0xd3, 0xcb, 0xd7 },
        };
        if (type >= 0x80 && type <= 0x9f)
            return (uint8_t)(type ^ 0x10);
        if (type >= 0xa0 && type <= 0xbf)
            return (uint8_t)(0x90 | (type & 0x0f));
        for (const auto& family : kFamilies)
        {
            for (uint8_t member : family)
            {
                if (member == type)
                    return family[random.Below(4)];
            }
        }
        return type;
    }
}

void* FuzzManagedEntry(const char* name)
{
    MonoImage* image = StartOnce();
    if (image == nullptr)
        return nullptr;
    MonoClass* readers = mono_class_from_name(image, "DurozFuzz", "GameReaders");
    MonoMethod* method = readers != nullptr ? mono_class_get_method_from_name(readers, name, 1) : nullptr;
    if (method == nullptr)
        fprintf(stderr, "fuzz: DurozFuzz.GameReaders::%s(byte[]) is missing\n", name);
    return method;
}

void FuzzCallManaged(void* entry, const uint8_t* data, size_t size)
{
    if (entry == nullptr)
        abort();
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), size);
    if (size > 0)
        memcpy(mono_array_addr_with_size(bytes, 1, 0), data, size);
    void* arguments[1] = { bytes };
    MonoObject* raised = nullptr;
    MonoObject* answer = mono_runtime_invoke(static_cast<MonoMethod*>(entry), nullptr, arguments, &raised);
    CollectManagedCoverage();
    if (raised == nullptr)
    {
        // A refusal says why itself.
        if (getenv("DUROZ_FUZZ_VERBOSE") != nullptr && answer != nullptr && *static_cast<int32_t*>(mono_object_unbox(answer)) == 0)
            fprintf(stderr, "fuzz: read\n");
        return;
    }
    MonoClass* type = mono_object_get_class(raised);
    MonoString* text = nullptr;
    MonoObject* raisedAgain = nullptr;
    MonoString* description = mono_object_to_string(raised, &raisedAgain);
    if (raisedAgain == nullptr)
        text = description;
    fprintf(stderr, "fuzz: %s.%s left the reader:\n%s\n", mono_class_get_namespace(type), mono_class_get_name(type), ManagedText(text).c_str());
    abort();
}

size_t FuzzMutateMessagePack(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, size_t headerBytes)
{
    Random random(seed);
    const bool bytesOnly = size <= headerBytes || random.Below(4) == 0;
    std::vector<Token> tokens = bytesOnly ? std::vector<Token>() : Tokenize(data + headerBytes, size - headerBytes);
    if (tokens.empty())
        return LLVMFuzzerMutate != nullptr ? LLVMFuzzerMutate(data, size, maxSize) : size;
    uint8_t* stream = data + headerBytes;
    const size_t streamSize = size - headerBytes;
    const Token& token = tokens[random.Below(tokens.size())];
    switch (random.Below(5))
    {
        case 0:
            if (token.fixField)
            {
                const uint8_t mask = stream[token.at] >= 0xa0 ? 0x1f : 0x0f;
                const uint8_t counts[] = { 0, 1, mask, (uint8_t)((stream[token.at] & mask) + 1) };
                stream[token.at] = (uint8_t)((stream[token.at] & ~mask) | (counts[random.Below(4)] & mask));
            }
            else if (token.fieldWidth != 0)
            {
                const size_t current = ReadBigEndian(stream + token.fieldAt, token.fieldWidth);
                WriteBigEndian(stream + token.fieldAt, token.fieldWidth, BoundaryValue(random, current, streamSize - token.at, token.fieldWidth));
            }
            return size;
        case 1:
            stream[token.at] = SwappedType(random, stream[token.at]);
            return size;
        case 2:
        {
            // Deeper nesting: one array of one element around the token, or a long chain of them.
            uint8_t wrap[256];
            const size_t depth = random.Below(2) == 0 ? 1 : 1 + random.Below(sizeof(wrap));
            memset(wrap, 0x91, depth);
            return Insert(data, size, maxSize, headerBytes + token.at, wrap, depth);
        }
        case 3:
            // Cut inside the token: a header or payload that ends early.
            return headerBytes + token.at + random.Below(token.header + 1);
        default:
        {
            // The token's header again, or a container claiming a great many elements.
            if (random.Below(2) == 0)
            {
                uint8_t header[9];
                memcpy(header, stream + token.at, token.header);
                return Insert(data, size, maxSize, headerBytes + token.at, header, token.header);
            }
            const uint8_t huge[] = { 0xdd, 0x7f, 0xff, 0xff, 0xff };
            return Insert(data, size, maxSize, headerBytes + token.at, huge, sizeof(huge));
        }
    }
}
