// The kit's contract as the engine relies on it: links with renamed UIDs, shuffled outputs,
// inputs in order, computations that call back inside Start, image inputs and budgets.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/ProceduralKit/SubstanceKit.h"

using namespace SubstanceKit;

namespace
{
    // The tests rely on these numbers: four inputs and four outputs, all with different UIDs, of
    // which 40 is the highest. Inputs 10, 11, 12 and 30 get the indices 0 to 3.
    const char kKitTestPackage[] =
        "kitpackage 1\n"
        "graph Bricks\n"
        "input 10 3 tint\n"
        "input 11 8 $outputsize\n"
        "input 12 5 pattern image 2 2 0\n"
        "output 20 4 2 color 10\n"
        "output 21 4 2 constant 0 0 0 0.5\n"
        "output 22 1 1 image 12\n"
        "graph Stones\n"
        "input 30 0 grey\n"
        "output 40 8 8 color 30\n";

    // What the callbacks saw during one test. They are plain functions, and some take no argument
    // that could lead to the fixture, so they reach this through gKitEvents.
    struct KitTestEvents
    {
        std::vector<std::pair<int, std::pair<uint32_t, uint32_t>>> collisions;
        std::vector<unsigned> completed;
        std::vector<ImageRequest> imageAsks;
        int shortages = 0;
        int allocations = 0;
        // What the image callback writes into the pushed record.
        ImageRequest* record = nullptr;
        uint8_t imagePixels[8] = { 0x10, 0x20, 0x30, 0x40, 0, 0, 0, 0 };
    };
    KitTestEvents* gKitEvents = nullptr;

    void* KitTestMalloc(size_t size, size_t alignment)
    {
        gKitEvents->allocations++;
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 340
        // bytes at alignment 16 become 352.
        return aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void KitTestFree(void* memory) { std::free(memory); }
    void KitTestCompleted(Handle*, unsigned index) { gKitEvents->completed.push_back(index); }
    void KitTestShortage() { gKitEvents->shortages++; }
    void* KitTestEcho(void* pointer, unsigned) { return pointer; }
    // Notes the request and then, if a test has set a record, answers it in the size and format
    // asked for. Without a record the request is only noted.
    void KitTestImage(Handle*, void*, unsigned, unsigned, void* request)
    {
        const ImageRequest& ask = *static_cast<ImageRequest*>(request);
        gKitEvents->imageAsks.push_back(ask);
        if (gKitEvents->record == nullptr)
            return;
        gKitEvents->record->pixels = gKitEvents->imagePixels;
        gKitEvents->record->width = (uint16_t)ask.requestedWidth;
        gKitEvents->record->height = (uint16_t)ask.requestedHeight;
        gKitEvents->record->format = ask.requestedFormat;
    }
    void KitTestCollision(int kind, uint32_t oldUID, uint32_t newUID) { gKitEvents->collisions.push_back({ kind, { oldUID, newUID } }); }

    class SubstanceKitTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Set before any callback is registered, since the callbacks use the pointer without
            // checking it.
            gKitEvents = &m_Events;
            // The log is shared by the whole process and would otherwise still hold lines from the
            // test before.
            ClearCallLog();
            ASSERT_EQ(0, CreateContext(&m_Context, this, 0x10003, 0));
            // The order of these registrations shows up in the call log, and a test below looks
            // for two neighbouring lines of it.
            SetCallback(m_Context, kCallbackMalloc, reinterpret_cast<Callback>(&KitTestMalloc));
            SetCallback(m_Context, kCallbackFree, reinterpret_cast<Callback>(&KitTestFree));
            SetCallback(m_Context, kCallbackInputImage, reinterpret_cast<Callback>(&KitTestImage));
            SetCallback(m_Context, kCallbackEcho, reinterpret_cast<Callback>(&KitTestEcho));
            SetCallback(m_Context, kCallbackMemoryShortage, reinterpret_cast<Callback>(&KitTestShortage));
            SetCallback(m_Context, kCallbackOutputCompleted, reinterpret_cast<Callback>(&KitTestCompleted));
            ASSERT_EQ(0, LinkerContextCreate(&m_LinkerContext, 0x10001, 19));
            LinkerContextSetCallback(m_LinkerContext, kCallbackUIDCollision, reinterpret_cast<Callback>(&KitTestCollision));
            ASSERT_EQ(0, LinkerHandleCreate(&m_Linker, m_LinkerContext));
        }
        void TearDown() override
        {
            // Stays null in tests that never link.
            if (m_Handle != nullptr)
                ReleaseHandle(m_Handle);
            // Handles go before the contexts they were created from.
            LinkerHandleRelease(m_Linker);
            LinkerContextRelease(m_LinkerContext);
            ReleaseContext(m_Context);
            // Cleared last, so that a callback that runs during the releases still finds the
            // events.
            gKitEvents = nullptr;
        }

        // The terminator is left out of the size; the parser takes the text with or without it.
        void Push() { ASSERT_EQ(0, LinkerHandlePushAssemblyMemory(m_Linker, kKitTestPackage, sizeof(kKitTestPackage) - 1)); }
        // The linked text belongs to m_Linker, which TearDown releases after m_Handle. A failed
        // ASSERT leaves only this helper, and the test body goes on.
        void LinkAndInit()
        {
            const void* data = nullptr;
            size_t size = 0;
            ASSERT_EQ(0, LinkerHandleLink(m_Linker, &data, &size));
            ASSERT_EQ(0, HandleInit(&m_Handle, m_Context, data, size, 0));
        }
        // Walks the indices until one is refused. The position in the result is the index that
        // PushInput takes.
        std::vector<uint32_t> InputUIDs()
        {
            std::vector<uint32_t> uids;
            InputDesc description;
            for (unsigned i = 0; GetInputDesc(m_Handle, i, &description) == 0; i++)
                uids.push_back(description.uid);
            return uids;
        }
        // Runs one output from push to result. The caller owns the returned pixels and frees them
        // with std::free, the counterpart of KitTestMalloc.
        TextureBuffer Compute(uint32_t uid)
        {
            // Emptied first, so that the count below covers this run alone.
            m_Events.completed.clear();
            EXPECT_EQ(0, PushOutputs(m_Handle, kOutputsByUID, &uid, 1, 0));
            EXPECT_EQ(0, Start(m_Handle, 0));
            TextureBuffer buffer = {};
            // The completion callback must already have run when Start returns; nothing here waits
            // for it.
            EXPECT_EQ(1u, m_Events.completed.size());
            OutputDesc description = {};
            EXPECT_EQ(0, DescribeOutput(m_Handle, 0, &description));
            EXPECT_EQ(uid, description.uid);
            // Taken before EndPush, after which the result can no longer be fetched.
            EXPECT_EQ(0, GetOutputs(m_Handle, kOutputsByUID, uid, 1, &buffer));
            EndPush(m_Handle);
            return buffer;
        }
        // The default levels, 0 to 1 and not applied, pass the source channel through unchanged.
        static ShuffleChannel Channel(uint32_t source, uint32_t channel, float low = 0, float high = 1, bool apply = false)
        {
            return ShuffleChannel{ source, channel, low, high, apply };
        }

        // gtest builds a new fixture for each test, so the events start out empty.
        KitTestEvents m_Events;
        Context* m_Context = nullptr;
        LinkerContext* m_LinkerContext = nullptr;
        LinkerHandle* m_Linker = nullptr;
        Handle* m_Handle = nullptr;
    };
}

TEST_F(SubstanceKitTest, AnOutputIsComputedInsideStartInTheColourOfItsInput)
{
    Push();
    LinkAndInit();
    EXPECT_EQ((std::vector<uint32_t>{ 10, 11, 12, 30 }), InputUIDs());
    const float tint[4] = { 1.0f, 0.5f, 0.0f, 1.0f };
    // The 2 is not a UID: the arguments here are index 0, which is input 10, and its type 3, which
    // takes four floats.
    ASSERT_EQ(0, PushInput(m_Handle, 0, 0, 3, tint, nullptr));
    const TextureBuffer buffer = Compute(20);
    ASSERT_NE(nullptr, buffer.pixels);
    EXPECT_EQ(4, buffer.width);
    EXPECT_EQ(2, buffer.height);
    EXPECT_EQ(kFormatRGBA8, buffer.format);
    const uint8_t* p = static_cast<const uint8_t*>(buffer.pixels);
    // 4 by 2 pixels of four bytes each. A component of 0.5 gives 127.5, which is rounded up to
    // 128.
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((std::vector<uint8_t>{ 255, 128, 0, 255 }), std::vector<uint8_t>(p + 4 * i, p + 4 * i + 4));
    std::free(buffer.pixels);
    // A wrong type and an index past the inputs are refused.
    EXPECT_NE(0, PushInput(m_Handle, 0, 0, 0, tint, nullptr));
    // The indices end at 3, so both 9 here and 4 below lie past the inputs.
    EXPECT_NE(0, PushInput(m_Handle, 0, 9, 3, tint, nullptr));
    InputDesc description;
    EXPECT_NE(0, GetInputDesc(m_Handle, 4, &description));
}

TEST_F(SubstanceKitTest, APackagePushedTwiceGetsFreshUIDsReportedToTheCollisionCallback)
{
    Push();
    Push();
    // The second push renames all four inputs and four outputs of the package.
    ASSERT_EQ(8u, m_Events.collisions.size());
    // Inputs first, then outputs, graph by graph; the fresh UIDs follow the highest in use.
    EXPECT_EQ(1, m_Events.collisions[0].first);
    // The highest UID is 40, so inputs 10, 11 and 12 become 41, 42 and 43, and output 20, the
    // fourth to be claimed, becomes 44.
    EXPECT_EQ(10u, m_Events.collisions[0].second.first);
    EXPECT_EQ(41u, m_Events.collisions[0].second.second);
    EXPECT_EQ(0, m_Events.collisions[3].first);
    EXPECT_EQ(20u, m_Events.collisions[3].second.first);
    EXPECT_EQ(44u, m_Events.collisions[3].second.second);
    LinkAndInit();
    EXPECT_EQ(8u, InputUIDs().size());
    // The renamed copy computes from its own renamed input.
    const float red[4] = { 1, 0, 0, 1 };
    // Index 4 is the first input of the second copy, behind the four of the first. The original
    // input gets no value, so red can only come from the renamed one.
    ASSERT_EQ(0, PushInput(m_Handle, 0, 4, 3, red, nullptr));
    const TextureBuffer buffer = Compute(m_Events.collisions[3].second.second);
    EXPECT_EQ(255, static_cast<const uint8_t*>(buffer.pixels)[0]);
    std::free(buffer.pixels);
}

TEST_F(SubstanceKitTest, ShuffledOutputsTakeChannelsWithLevelsAndKeepOnlySelectedGraphs)
{
    Push();
    // Red is the alpha of output 21, green the red of output 20 with levels from 1 to 0, which
    // inverts it, blue is passed through, and alpha is scaled to the range 0 to 0.5.
    const ShuffleChannel channels[4] = { Channel(21, 3), Channel(20, 0, 1, 0, true), Channel(20, 2), Channel(21, 3, 0.0f, 0.5f, true) };
    uint32_t uid = 0;
    ASSERT_EQ(0, LinkerHandleCreateShuffledOutput(m_Linker, &uid, kFormatRGBA8, 1, 2, channels));
    EXPECT_EQ(41u, uid);
    // The first channel names a source that does not exist, which is enough to refuse the entry
    // although the other three are good.
    const ShuffleChannel missing[4] = { Channel(99, 0), Channel(20, 1), Channel(20, 2), Channel(20, 3) };
    uint32_t unused = 0;
    EXPECT_NE(0, LinkerHandleCreateShuffledOutput(m_Linker, &unused, kFormatRGBA8, 1, 2, missing));
    // The channels are good here; the format 2 is what is refused.
    EXPECT_NE(0, LinkerHandleCreateShuffledOutput(m_Linker, &unused, 2, 1, 2, channels));
    EXPECT_NE(0, LinkerHandleSelectOutputs(m_Linker, kLinkerSelectOne, 99));
    // Selecting output 20 keeps its whole graph and with it output 21, so the shuffled output
    // still has all its sources.
    ASSERT_EQ(0, LinkerHandleSelectOutputs(m_Linker, kLinkerSelectOne, 20));
    // The values are powers of two: 2^1 by 2^2 takes the place of the 4 by 2 in the package. This
    // has to be set before the link, which writes it into the text.
    const int size[4] = { 1, 2, 0, 0 };
    ASSERT_EQ(0, LinkerHandleConstifyInput(m_Linker, 11, size));
    LinkAndInit();
    // The Stones graph was not selected; the constant input is not listed.
    EXPECT_EQ((std::vector<uint32_t>{ 10, 12 }), InputUIDs());
    const float tint[4] = { 0.25f, 0.5f, 1.0f, 1.0f };
    ASSERT_EQ(0, PushInput(m_Handle, 0, 0, 3, tint, nullptr));
    const TextureBuffer buffer = Compute(uid);
    // $outputsize (1, 2) made the size 2 x 4.
    EXPECT_EQ(2, buffer.width);
    EXPECT_EQ(4, buffer.height);
    const uint8_t* p = static_cast<const uint8_t*>(buffer.pixels);
    // Levels give low + v * (high - low). Red is 0.5, so 128; green is 1 - 0.25 = 0.75, so 191;
    // blue is 1, so 255; alpha is 0.5 * 0.5 = 0.25, so 64.
    EXPECT_EQ((std::vector<uint8_t>{ 128, 191, 255, 64 }), std::vector<uint8_t>(p, p + 4));
    std::free(buffer.pixels);
}

TEST_F(SubstanceKitTest, AnImageInputIsAskedForAndReadFromThePushedRecord)
{
    Push();
    LinkAndInit();
    // Still empty when it is pushed. The image callback fills it during Compute, so it has to live
    // until then.
    ImageRequest record = {};
    m_Events.record = &record;
    ASSERT_EQ(0, PushInput(m_Handle, 0, 2, 5, &record, nullptr));
    const TextureBuffer buffer = Compute(22);
    ASSERT_EQ(1u, m_Events.imageAsks.size());
    // The size asked for is that of the image block of input 12, not the 1 by 1 of the output.
    EXPECT_EQ(2u, m_Events.imageAsks[0].requestedWidth);
    EXPECT_EQ(2u, m_Events.imageAsks[0].requestedHeight);
    EXPECT_EQ(kFormatRGBA8, m_Events.imageAsks[0].requestedFormat);
    const uint8_t* p = static_cast<const uint8_t*>(buffer.pixels);
    EXPECT_EQ((std::vector<uint8_t>{ 0x10, 0x20, 0x30, 0x40 }), std::vector<uint8_t>(p, p + 4));
    std::free(buffer.pixels);
}

TEST_F(SubstanceKitTest, BudgetsMipChainsAndBlockFormats)
{
    Push();
    const ShuffleChannel channels[4] = { Channel(40, 0), Channel(40, 1), Channel(40, 2), Channel(40, 3) };
    uint32_t chain = 0, pvrtc = 0;
    // A mip count of 0 asks for the full chain down to 1 by 1, and the result reports 0 again.
    ASSERT_EQ(0, LinkerHandleCreateShuffledOutput(m_Linker, &chain, kFormatRGBA8, 0, 2, channels));
    ASSERT_EQ(0, LinkerHandleCreateShuffledOutput(m_Linker, &pvrtc, kFormatPVRTC4, 1, 2, channels));
    LinkAndInit();
    ResourceRecord resources = {};
    // Exceeding the budget is reported through the shortage callback but does not stop the
    // computation.
    resources.memoryBudget = 100;
    ASSERT_EQ(0, SetResources(m_Handle, 0, &resources, nullptr, 0));
    // Read after linking and setting up, so that the difference covers the computation alone.
    const int allocationsBefore = m_Events.allocations;
    const TextureBuffer full = Compute(chain);
    // 8 x 8 and its three smaller levels: 340 bytes, over the budget of 100.
    EXPECT_EQ(1, m_Events.shortages);
    EXPECT_EQ(0, full.mipCount);
    // The levels of the chain share one allocation, so a single free releases them all.
    EXPECT_EQ(allocationsBefore + 1, m_Events.allocations);
    std::free(full.pixels);
    // 8 by 8 pixels at 4 bits each take 32 bytes, which fits the budget.
    const TextureBuffer blocks = Compute(pvrtc);
    EXPECT_EQ(kFormatPVRTC4, blocks.format);
    // Input 30 was never given a value, and the expected result for that is black. The first four
    // bytes are the modulation; the two colours follow as 0x8000 in little-endian order, where the
    // top bit means opaque.
    const uint8_t* p = static_cast<const uint8_t*>(blocks.pixels);
    // Opaque black in both colours, modulation 0.
    EXPECT_EQ((std::vector<uint8_t>{ 0, 0, 0, 0, 0x00, 0x80, 0x00, 0x80 }), std::vector<uint8_t>(p, p + 8));
    std::free(blocks.pixels);
}

TEST_F(SubstanceKitTest, OutputsNotTakenAreFreedAndFailuresCanBeInjected)
{
    Push();
    LinkAndInit();
    uint32_t uid = 21;
    ASSERT_EQ(0, PushOutputs(m_Handle, kOutputsByUID, &uid, 1, 0));
    ASSERT_EQ(0, Start(m_Handle, 0));
    // Ends the run without taking the finished output, so asking for it afterwards must fail.
    EndPush(m_Handle);
    TextureBuffer buffer = {};
    EXPECT_NE(0, GetOutputs(m_Handle, kOutputsByUID, 21, 1, &buffer));
    uint32_t unknown = 77;
    EXPECT_NE(0, PushOutputs(m_Handle, kOutputsByUID, &unknown, 1, 0));

    // The 7 is just a result that can be told apart from success. The first Start returns it and
    // uses it up, so the second runs normally.
    FailNextCall("Start", 7);
    EXPECT_EQ(7, Start(m_Handle, 0));
    EXPECT_EQ(0, Start(m_Handle, 0));
    const std::string log = GetCallLog().c_str();
    EXPECT_NE(std::string::npos, log.find("SetCallback 5\nSetCallback 6\n"));
    // The three lines must be direct neighbours, so no other logged call may come between pushing,
    // linking and creating the handle.
    EXPECT_NE(std::string::npos, log.find("PushAssemblyMemory\nLink\nHandleInit\n"));
}

TEST_F(SubstanceKitTest, MalformedTextsAreRefused)
{
    // In order: a wrong version, an input before any graph, a type above 10, a width below 1,
    // three constants instead of four, a negative UID, and a shuffled line, which belongs to
    // linked text only. A refused text leaves the linker unchanged, so one linker serves them all.
    const char* const bad[] = {
        "kitpackage 2\n",
        "kitpackage 1\ninput 1 3 orphan\n",
        "kitpackage 1\ngraph G\ninput 1 11 wrongtype\n",
        "kitpackage 1\ngraph G\noutput 1 0 4 constant 0 0 0 0\n",
        "kitpackage 1\ngraph G\noutput 1 4 4 constant 0 0 0\n",
        "kitpackage 1\ngraph G\ninput -1 3 negative\n",
        "kitpackage 1\ngraph G\nshuffled 1 0 1\n",
    };
    for (const char* text : bad)
        EXPECT_EQ(kParseError, LinkerHandlePushAssemblyMemory(m_Linker, text, std::strlen(text))) << text;
    Handle* handle = nullptr;
    // With a size of 0 none of the characters count, so this is an empty text, and the handle
    // pointer must stay null.
    EXPECT_EQ(kParseError, HandleInit(&handle, m_Context, "kitpackage 1\n", 0, 0));
    EXPECT_EQ(nullptr, handle);
}
