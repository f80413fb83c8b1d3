// The game assembly's hot loops, run in the runtime (Benchmarks/Managed/GameBench.cs): reading
// and writing a MessagePack reply of 10,000 records with the game's packer, against plain loops
// over a byte array that build the same values and write the same bytes; signing a request's
// body, against the same text, digest and hex written plainly; decoding a master table file of
// 10,000 rows, against its cipher, zlib and packer alone; decoding a reply of 6,000 town and
// friend entries into records, against unpacking its bytes alone; 100,000 vectors added to the
// UI toolkit's buffer list after a Clear, against a List of them doing the same; a draw batch's
// fill of 2,000 quads, against setting the same arrays on a mesh directly; a widget panel's frame
// of 500 unchanged widgets, against reading their transforms, and its refill of their batch,
// against setting one mesh from the same arrays; a frame of 1,000 running position tweens,
// against 1,000 behaviours doing the same lerp; a low-depth widget joining and leaving a panel
// of 2,000 widgets, against the same with 500; a text entry typing 40,000 characters in one
// input, against 10,000, and 10,000 against a StringBuilder appending them with the same limit
// check; colour codes removed from 96,000 characters, against 24,000; a bitmap font printing
// 200 characters, against appending the same quads, and breaking 2,000 characters into lines,
// against measuring them once and copying them into one string; one render of a 40-character system-font label into its
// texture, against FreeType drawing the same glyphs into a buffer directly; a gliding frame of a scroll
// panel over 200 rows, against a behaviour moving the same transform and clip by the same offsets;
// a 1024 x 1024 picture resized to 512 x 512 by point and bilinear filtering over the cores,
// against the same rows in one loop on the calling thread;
// a tap's nearest-object search over a town of 400 objects, against projecting its 1,000
// occupied cells from an array, and a frame of the 400 idle objects, against reading their ends;
// a frame of the friend list scrolling over 10,000 and over 100,000 friends, against the same
// frame over 1,000 (Benchmarks/Managed/FriendListBench.cs).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <cstdlib>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Benchmarks/ManagedBenchHost.h"
#include "Benchmarks/RecordingGfxDevice.h"
#include "Plugins/SysFont/SysFontRenderer.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
    // A static method of the benchmark class, taking nothing; null when it cannot be found.
    MonoMethod* FindBenchMethod(const char* className, const char* name)
    {
        const std::vector<MonoImage*> images = StartManagedBenchRuntimeOnce({ "Data/Managed/Game.dll", "fixtures/bench/Managed/GameBench.dll" });
        if (images.size() != 2)
            return nullptr;
        MonoClass* klass = mono_class_from_name(images[1], "DurozBenchmarks", className);
        return klass != nullptr ? mono_class_get_method_from_name(klass, name, 0) : nullptr;
    }

    MonoObject* Invoke(MonoMethod* method, MonoObject** raised)
    {
        *raised = nullptr;
        return mono_runtime_invoke(method, nullptr, nullptr, raised);
    }

    // Whether the class's Setup ran once and found both sides agree.
    bool BenchReady(const char* className)
    {
        static std::map<std::string, bool> ready;
        auto found = ready.find(className);
        if (found != ready.end())
            return found->second;
        MonoMethod* setup = FindBenchMethod(className, "Setup");
        MonoObject* raised = nullptr;
        MonoObject* agreed = setup != nullptr ? Invoke(setup, &raised) : nullptr;
        return ready[className] = raised == nullptr && agreed != nullptr && *static_cast<bool*>(mono_object_unbox(agreed));
    }

    // Runs one method of the class per iteration after its set-up has checked both sides agree.
    void RunGameBench(benchmark::State& state, const char* className, const char* name)
    {
        MonoMethod* method = BenchReady(className) ? FindBenchMethod(className, name) : nullptr;
        if (method == nullptr)
        {
            state.SkipWithError("the input could not be made, or the two sides disagree");
            return;
        }
        // Signing logs a line per body: the lines are made, not printed.
        SetConsoleStream(nullptr);
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            benchmark::DoNotOptimize(Invoke(method, &raised));
            if (raised != nullptr)
            {
                state.SkipWithError("the managed side raised an exception");
                break;
            }
        }
        SetConsoleStream(stdout);
    }

    void MsgPackUnpack_Packer(benchmark::State& state)
    {
        RunGameBench(state, "MsgPackBench", "UnpackPacker");
    }

    void MsgPackUnpack_PlainReader(benchmark::State& state)
    {
        RunGameBench(state, "MsgPackBench", "UnpackPlain");
    }

    void MsgPackPack_Packer(benchmark::State& state)
    {
        RunGameBench(state, "MsgPackBench", "PackPacker");
    }

    void MsgPackPack_PlainWriter(benchmark::State& state)
    {
        RunGameBench(state, "MsgPackBench", "PackPlain");
    }

    void MasterTableLoad_Entry(benchmark::State& state)
    {
        RunGameBench(state, "MasterTableBench", "Entry");
    }

    void MasterTableLoad_PlainDecode(benchmark::State& state)
    {
        RunGameBench(state, "MasterTableBench", "PlainDecode");
    }

    void RecordsDecode_Records(benchmark::State& state)
    {
        RunGameBench(state, "RecordsBench", "DecodeRecords");
    }

    void RecordsDecode_PlainUnpack(benchmark::State& state)
    {
        RunGameBench(state, "RecordsBench", "PlainUnpack");
    }

    void SignRequest_BuildBody(benchmark::State& state)
    {
        RunGameBench(state, "SignBench", "BuildBody");
    }

    void SignRequest_PlainMd5(benchmark::State& state)
    {
        RunGameBench(state, "SignBench", "PlainMd5");
    }

    void BufferListFill_UIBufferList(benchmark::State& state)
    {
        RunGameBench(state, "BufferListBench", "FillBufferList");
    }

    void BufferListFill_List(benchmark::State& state)
    {
        RunGameBench(state, "BufferListBench", "FillList");
    }

    void DrawBatchFill_UIDrawBatch(benchmark::State& state)
    {
        RunGameBench(state, "DrawBatchBench", "FillBatch");
    }

    void DrawBatchFill_MeshArrays(benchmark::State& state)
    {
        RunGameBench(state, "DrawBatchBench", "SetDirectly");
    }

    void PanelFrame_UIBatchPanel(benchmark::State& state)
    {
        RunGameBench(state, "PanelBench", "UnchangedFrame");
    }

    void PanelFrame_ReadTransforms(benchmark::State& state)
    {
        RunGameBench(state, "PanelBench", "ReadTransforms");
    }

    void PanelRefill_UIBatchPanel(benchmark::State& state)
    {
        RunGameBench(state, "PanelBench", "Refill");
    }

    void PanelRefill_GatherAndSetMesh(benchmark::State& state)
    {
        RunGameBench(state, "PanelBench", "GatherAndSetMesh");
    }

    void PanelJoin_2000Widgets(benchmark::State& state)
    {
        RunGameBench(state, "PanelJoinBench", "JoinLarge");
    }

    void PanelJoin_500Widgets(benchmark::State& state)
    {
        RunGameBench(state, "PanelJoinBench", "JoinSmall");
    }

    void EntryTyping_40000Characters(benchmark::State& state)
    {
        RunGameBench(state, "TypingBench", "TypeLong");
    }

    void EntryTyping_10000Characters(benchmark::State& state)
    {
        RunGameBench(state, "TypingBench", "TypeShort");
    }

    void EntryTyping_StringBuilder10000(benchmark::State& state)
    {
        RunGameBench(state, "TypingBench", "AppendShort");
    }

    void RemoveColorTags_96000Characters(benchmark::State& state)
    {
        RunGameBench(state, "ColorTagBench", "RemoveLong");
    }

    void RemoveColorTags_24000Characters(benchmark::State& state)
    {
        RunGameBench(state, "ColorTagBench", "RemoveShort");
    }

    void TextPrint_EmitGlyphs(benchmark::State& state)
    {
        RunGameBench(state, "TextBench", "Print");
    }

    void TextPrint_AppendQuads(benchmark::State& state)
    {
        RunGameBench(state, "TextBench", "AppendQuads");
    }

    void TextBreak_BreakLines(benchmark::State& state)
    {
        RunGameBench(state, "TextBench", "Break");
    }

    void TextBreak_MeasureAndCopy(benchmark::State& state)
    {
        RunGameBench(state, "TextBench", "MeasureAndCopy");
    }

    void SysFontRender_Label(benchmark::State& state)
    {
        RunGameBench(state, "SysFontBench", "Render");
    }

    // The glyphs of the label's text drawn by FreeType from a face kept open into a buffer of
    // the label's texture size, each clipped to it.
    void SysFontRender_FreeTypeDirect(benchmark::State& state)
    {
        const char* text = "The quick brown fox jumps over a lazy dog";
        core::string file;
        int index = 0;
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (!FindSysFontFile("Noto Sans CJK JP", file, index) || FT_Init_FreeType(&library) != 0
            || FT_New_Face(library, file.c_str(), index, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, 20) != 0)
        {
            state.SkipWithError("the font could not be opened");
            if (library != nullptr)
                FT_Done_FreeType(library);
            return;
        }
        const int width = 512, height = 32;
        const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        for (auto _ : state)
        {
            FT_Set_Pixel_Sizes(face, 0, 20);
            unsigned char* pixels = static_cast<unsigned char*>(calloc(width * height, 1));
            int pen = 0;
            for (int i = 0; i < 40; i++)
            {
                if (FT_Load_Char(face, static_cast<unsigned char>(text[i]), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
                    continue;
                const FT_GlyphSlot slot = face->glyph;
                for (unsigned int row = 0; row < slot->bitmap.rows; row++)
                {
                    int y = ascender - slot->bitmap_top + static_cast<int>(row);
                    if (y < 0 || y >= height)
                        continue;
                    for (unsigned int col = 0; col < slot->bitmap.width; col++)
                    {
                        int x = pen + slot->bitmap_left + static_cast<int>(col);
                        if (x >= 0 && x < width)
                            pixels[(height - 1 - y) * width + x] = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
                    }
                }
                pen += static_cast<int>((slot->advance.x + 32) >> 6);
            }
            benchmark::DoNotOptimize(pixels[width]);
            free(pixels);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    void ScrollGlide_UIScrollPanel(benchmark::State& state)
    {
        RunGameBench(state, "ScrollBench", "Glide");
    }

    void ScrollGlide_PlainGlider(benchmark::State& state)
    {
        RunGameBench(state, "ScrollBench", "PlainGlide");
    }

    void GridArrange_UIGridLayout(benchmark::State& state)
    {
        RunGameBench(state, "GridBench", "Arrange");
    }

    void GridArrange_SetPositions(benchmark::State& state)
    {
        RunGameBench(state, "GridBench", "SetDirectly");
    }

    // The behaviour manager's Update over the side the selector enabled; the first one, outside
    // the timing, starts what was enabled.
    void RunBehaviourFrames(benchmark::State& state, const char* className, const char* selector, int behaviours)
    {
        MonoMethod* select = BenchReady(className) ? FindBenchMethod(className, selector) : nullptr;
        MonoObject* raised = nullptr;
        if (select != nullptr)
            Invoke(select, &raised);
        if (select == nullptr || raised != nullptr)
        {
            state.SkipWithError("the input could not be made, or the two sides disagree");
            return;
        }
        GetBehaviourManager().Update();
        for (auto _ : state)
            GetBehaviourManager().Update();
        state.SetItemsProcessed(state.iterations() * behaviours);
    }

    void TextureResize_Threaded(benchmark::State& state)
    {
        RunGameBench(state, "ResizeBench", "Threaded");
    }

    void TextureResize_PlainLoop(benchmark::State& state)
    {
        RunGameBench(state, "ResizeBench", "PlainLoop");
    }

    // One frame of the town without present: the behaviours' Update, coroutines and LateUpdate
    // on the capture clock, then the cameras on the recording device.
    struct TownFrame
    {
        RecordingGfxDevice& device;
        TimeManager& time;
        DelayedCallManager& calls;

        void Step()
        {
            time.SetCurTime(time.GetCurTime() + 1.0 / 30.0);
            time.SetFrameCount(time.GetFrameCount() + 1);
            calls.Update(kRunStartupFrame);
            GetBehaviourManager().Update();
            calls.Update(kRunDynamicFrameRate);
            GetLateBehaviourManager().Update();
            calls.Update(kRunDynamicFrameRate);
            device.ClearDraws();
            ProcessPendingRendererUpdates();
            GetRendererScene().UpdateDirtyBounds();
            GetCameraRegistry().RenderCameras();
        }
    };

    int CallInt(const char* className, const char* name)
    {
        MonoMethod* method = FindBenchMethod(className, name);
        MonoObject* raised = nullptr;
        MonoObject* result = method != nullptr ? Invoke(method, &raised) : nullptr;
        return raised == nullptr && result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
    }

    // The visitors' first frame, their models' arrival, then frames under the capture clock
    // (each waits for the routes asked before it) until all 50 walk; then the frames stop
    // waiting for the route worker. True when all 50 walk.
    bool StartWalking(TownFrame& frame)
    {
        frame.Step();
        MonoMethod* bind = FindBenchMethod("TownFrameBench", "BindModels");
        MonoObject* raised = nullptr;
        if (bind == nullptr)
            return false;
        Invoke(bind, &raised);
        int walking = 0;
        for (int i = 0; i < 600 && walking < 50; i++)
        {
            frame.Step();
            walking = CallInt("TownFrameBench", "Walking");
        }
        return raised == nullptr && walking >= 50 && CallInt("TownFrameBench", "Release") >= 50;
    }

    // The town, built and warmed up once per process (every run and repetition goes on with
    // it): true when 50 characters walked at the end of the warm-up.
    bool TownReady(RecordingGfxDevice& device)
    {
        static int ready = -1;
        if (ready >= 0)
            return ready == 1;
        ready = 0;
        if (FindBenchMethod("TownFrameBench", "Setup") == nullptr)
            return false;
        // The variants are added by class name, as the player finds its scripts.
        for (const char* name : { "CharacterVariantA", "CharacterVariantB", "CharacterVariantC", "CharacterVariantD" })
        {
            MonoScript* script = static_cast<MonoScript*>(CreateObjectFromClassID(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            script->Initialize(name, "", "Game.dll", false);
            script->AwakeFromLoad(kAwakeCreatedByCode);
            RegisterRuntimeScript(script);
        }
        if (GetDelayedCallManagerPtr() == nullptr)
            SetDelayedCallManager(static_cast<DelayedCallManager*>(CreateObjectFromClassID(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1136.0f, 640.0f));
        SetConsoleStream(nullptr);
        if (!BenchReady("TownFrameBench"))
            return false;
        TownFrame frame{ device, GetTimeManager(), GetDelayedCallManager() };
        ready = StartWalking(frame) ? 1 : 0;
        return ready == 1;
    }

    void TownFrame_RecordingDevice(benchmark::State& state)
    {
        static RecordingGfxDevice device;
        UseGfxDevice use(device);
        if (!TownReady(device))
        {
            state.SkipWithError("the town could not be made, or fewer than 50 characters walk");
            return;
        }
        TownFrame frame{ device, GetTimeManager(), GetDelayedCallManager() };
        // Every timed frame starts with all 50 walking: once one has stopped (reached its
        // destination, or waits for a route), the visitors come again, outside the timing.
        MonoMethod* respawn = FindBenchMethod("TownFrameBench", "Respawn");
        int fewest = 50, respawns = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            int walking = CallInt("TownFrameBench", "Walking");
            if (walking < 50)
            {
                MonoObject* raised = nullptr;
                MonoObject* made = respawn != nullptr ? Invoke(respawn, &raised) : nullptr;
                respawns++;
                if (made == nullptr || raised != nullptr || !*static_cast<bool*>(mono_object_unbox(made)) || !StartWalking(frame))
                {
                    state.SkipWithError("the visitors could not be brought back walking");
                    break;
                }
                walking = CallInt("TownFrameBench", "Walking");
            }
            if (walking < fewest)
                fewest = walking;
            state.ResumeTiming();
            frame.Step();
        }
        if (device.GetDraws().empty())
        {
            state.SkipWithError("the frame drew nothing");
            return;
        }
        state.counters["draws"] = (double)device.GetDraws().size();
        state.counters["visible"] = (double)CallInt("TownFrameBench", "VisibleRenderers");
        // The fewest walking at the start of a timed frame, and how often the visitors came again.
        state.counters["walking"] = (double)fewest;
        state.counters["respawns"] = (double)respawns;
    }

    void TownNearest_FindNearestObject(benchmark::State& state)
    {
        RunGameBench(state, "TownBench", "FindNearest");
    }

    void TownNearest_ProjectOccupied(benchmark::State& state)
    {
        RunGameBench(state, "TownBench", "ProjectOccupied");
    }

    void TownFrame_MapObjectUpdate(benchmark::State& state)
    {
        RunGameBench(state, "TownBench", "UpdateObjects");
    }

    void TownFrame_ReadEndTimes(benchmark::State& state)
    {
        RunGameBench(state, "TownBench", "ReadEndTimes");
    }

    // Frames of the behaviours (Update, coroutines, LateUpdate, the delayed destroys) on the
    // capture clock with only the friend list of the selected length active.
    void RunFriendListFrames(benchmark::State& state, const char* selector)
    {
        MonoMethod* select = BenchReady("FriendListBench") ? FindBenchMethod("FriendListBench", selector) : nullptr;
        // The rows that leave the window are destroyed through the delayed calls.
        if (GetDelayedCallManagerPtr() == nullptr)
            SetDelayedCallManager(static_cast<DelayedCallManager*>(CreateObjectFromClassID(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        MonoObject* raised = nullptr;
        if (select != nullptr)
            Invoke(select, &raised);
        if (select == nullptr || raised != nullptr)
        {
            state.SkipWithError("the lists could not be made, or one built more rows than its view shows");
            return;
        }
        TimeManager& time = GetTimeManager();
        DelayedCallManager& calls = GetDelayedCallManager();
        auto step = [&]() {
            time.SetCurTime(time.GetCurTime() + 1.0 / 30.0);
            time.SetFrameCount(time.GetFrameCount() + 1);
            calls.Update(kRunStartupFrame);
            GetBehaviourManager().Update();
            calls.Update(kRunDynamicFrameRate);
            GetLateBehaviourManager().Update();
            calls.Update(kRunDynamicFrameRate);
        };
        // The first frame starts the rows.
        SetConsoleStream(nullptr);
        step();
        for (auto _ : state)
            step();
        SetConsoleStream(stdout);
        state.counters["rows"] = (double)CallInt("FriendListBench", "Rows");
    }

    void FriendListFrame_1000Friends(benchmark::State& state)
    {
        RunFriendListFrames(state, "Use1000");
    }

    void FriendListFrame_10000Friends(benchmark::State& state)
    {
        RunFriendListFrames(state, "Use10000");
    }

    void FriendListFrame_100000Friends(benchmark::State& state)
    {
        RunFriendListFrames(state, "Use100000");
    }

    void PositionTweenFrame_Tweens(benchmark::State& state)
    {
        RunBehaviourFrames(state, "TweenBench", "UseTweens", 1000);
    }

    void PositionTweenFrame_LerpBehaviours(benchmark::State& state)
    {
        RunBehaviourFrames(state, "TweenBench", "UseMovers", 1000);
    }
}

BENCHMARK(MsgPackUnpack_Packer);
BENCHMARK(MsgPackUnpack_PlainReader);
BENCHMARK(MsgPackPack_Packer);
BENCHMARK(MsgPackPack_PlainWriter);
BENCHMARK(MasterTableLoad_Entry)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterTableLoad_PlainDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordsDecode_Records);
BENCHMARK(RecordsDecode_PlainUnpack);
BENCHMARK(SignRequest_BuildBody);
BENCHMARK(SignRequest_PlainMd5);
BENCHMARK(BufferListFill_UIBufferList);
BENCHMARK(BufferListFill_List);
BENCHMARK(DrawBatchFill_UIDrawBatch);
BENCHMARK(DrawBatchFill_MeshArrays);
BENCHMARK(PanelFrame_UIBatchPanel);
BENCHMARK(PanelFrame_ReadTransforms);
BENCHMARK(PanelRefill_UIBatchPanel);
BENCHMARK(PanelRefill_GatherAndSetMesh);
BENCHMARK(PositionTweenFrame_Tweens);
BENCHMARK(PositionTweenFrame_LerpBehaviours);
BENCHMARK(PanelJoin_2000Widgets);
BENCHMARK(PanelJoin_500Widgets);
BENCHMARK(EntryTyping_40000Characters);
BENCHMARK(EntryTyping_10000Characters);
BENCHMARK(EntryTyping_StringBuilder10000);
BENCHMARK(RemoveColorTags_96000Characters);
BENCHMARK(RemoveColorTags_24000Characters);
BENCHMARK(TextPrint_EmitGlyphs);
BENCHMARK(TextPrint_AppendQuads);
BENCHMARK(TextBreak_BreakLines);
BENCHMARK(TextBreak_MeasureAndCopy);
BENCHMARK(SysFontRender_Label);
BENCHMARK(SysFontRender_FreeTypeDirect);
BENCHMARK(ScrollGlide_UIScrollPanel);
BENCHMARK(ScrollGlide_PlainGlider);
BENCHMARK(GridArrange_UIGridLayout);
BENCHMARK(GridArrange_SetPositions);
BENCHMARK(TextureResize_Threaded)->Unit(benchmark::kMillisecond);
BENCHMARK(TextureResize_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(TownNearest_FindNearestObject);
BENCHMARK(TownNearest_ProjectOccupied);
BENCHMARK(TownFrame_MapObjectUpdate);
BENCHMARK(TownFrame_ReadEndTimes);
BENCHMARK(TownFrame_RecordingDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(FriendListFrame_1000Friends);
BENCHMARK(FriendListFrame_10000Friends);
BENCHMARK(FriendListFrame_100000Friends);
