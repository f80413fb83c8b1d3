// One frame of GUI events (four queued input events and the repaint) through the GUI manager's
// dispatch over 8 OnGUI behaviours, against a plain loop calling the same OnGUI stand-ins: a
// layout pass, then the event in depth order. And one repaint of native labels and buttons
// drawn by their styles, against the same draws issued directly; and a repaint of 100
// unchanged labels, which must not touch the heap once their texts are cached.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Benchmarks/RecordingGfxDevice.h"
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FixedFont.h"
#include "Tests/Support/HeapAllocationCount.h"

namespace
{
    enum
    {
        kBehaviours = 8,
        kControls = 4
    };

    struct BenchGUIBehaviour
    {
        int depth;
        ControlIDList ids;
        BehaviourListNode node;
    };

    // A fixed array keeps the addresses stable, which matters because the list links the nodes in
    // place and BenchBehaviourOf recognises a behaviour by its node's address.
    BenchGUIBehaviour gBehaviours[kBehaviours];
    // IDs run 2, 4, 6 up to 16, which leaves 0 free to mean no behaviour.
    const int kFirstID = 2;

    // Reverses the numbering of BenchBehaviourOf: ID 6 gives index 2, while 0 gives -1 and 18
    // gives 8, both answered with nullptr. Division would also map 7 to index 2, so pass only IDs
    // that follow the numbering.
    BenchGUIBehaviour* BenchFind(int id)
    {
        const int index = (id - kFirstID) / 2;
        return index >= 0 && index < kBehaviours ? &gBehaviours[index] : nullptr;
    }

    // A node from outside the array yields 0, which BenchFind in turn rejects.
    int BenchBehaviourOf(BehaviourListNode& node)
    {
        for (int i = 0; i < kBehaviours; i++)
        {
            if (&gBehaviours[i].node == &node)
                return kFirstID + 2 * i;
        }
        return 0;
    }

    // True for all IDs, to match the plain loop, which also lays out every behaviour before each
    // event.
    bool BenchUsesLayout(int)
    {
        return true;
    }

    // An OnGUI that sets its depth and takes the IDs of a few controls, none of which uses the event.
    bool BenchOnGUI(int id, int, int)
    {
        BenchGUIBehaviour* behaviour = BenchFind(id);
        if (behaviour == nullptr)
            return false;
        GUIState& state = GetGUIState();
        // Opens the pass on this behaviour's own ID list; the EndGUIPass below has to close it
        // before the next behaviour starts.
        state.BeginGUIPass(&behaviour->ids);
        state.m_Depth = behaviour->depth;
        int taken = 0;
        // Hints 0 and 2 ask for a passive ID, 1 and 3 for a keyboard one. The sum exists only so
        // that DoNotOptimize keeps the calls alive.
        for (int hint = 0; hint < kControls; hint++)
            taken += state.GetControlID(hint, hint & 1 ? kFocusKeyboard : kFocusPassive);
        benchmark::DoNotOptimize(taken);
        state.EndGUIPass();
        // No control here uses the event, so this stays false and neither dispatcher can stop
        // early: each event reaches all eight behaviours.
        return state.m_CurrentEvent->type == kEventUsed;
    }

    ControlIDList* BenchControlIDs(int id)
    {
        BenchGUIBehaviour* behaviour = BenchFind(id);
        return behaviour != nullptr ? &behaviour->ids : nullptr;
    }

    int BenchNoDialog()
    {
        return 0;
    }

    // The key event comes last, and the plain loop copies that last event as the base of its
    // repaint.
    std::vector<InputEvent> FrameEvents()
    {
        const int types[] = { kEventMouseDown, kEventMouseDrag, kEventMouseUp, kEventKeyDown };
        std::vector<InputEvent> events;
        for (int type : types)
        {
            InputEvent event;
            event.type = type;
            event.mousePosition = Vector2f(10.0f, 20.0f);
            event.character = 'a';
            events.push_back(event);
        }
        return events;
    }

    void JoinBehaviours()
    {
        for (int i = 0; i < kBehaviours; i++)
        {
            // The depths come out as -1, 1, 0, -1, 1, 0, -1, 1: unsorted and with ties, so that
            // sorting by depth has real work and the order among equals counts.
            gBehaviours[i].depth = (i * 5) % 3 - 1;
            GUIManager::AddBehaviour(gBehaviours[i].node);
        }
    }

    // Both dispatch benchmarks link the same global nodes, so each must take them out again before
    // the other adds them.
    void LeaveBehaviours()
    {
        for (BenchGUIBehaviour& behaviour : gBehaviours)
            behaviour.node.RemoveFromList();
    }
}

static void GUIDispatch_GUIManager(benchmark::State& run)
{
    JoinBehaviours();
    GUIManager manager;
    // The members are filled by position, so the order of these functions must follow the
    // declaration of GUIDispatchCalls.
    manager.SetDispatchCalls(GUIDispatchCalls{ &BenchBehaviourOf, &BenchUsesLayout, &BenchOnGUI, &BenchControlIDs, &BenchNoDialog });
    const std::vector<InputEvent> events = FrameEvents();
    GUIEventQueue& queue = GetGUIEventQueue();
    for (auto _ : run)
    {
        // The input events are queued and processed before the repaint, the same sequence as the
        // plain loop's rounds. Clearing the queue at the end lets each iteration start from an
        // empty one.
        for (const InputEvent& event : events)
            queue.Push(event);
        manager.ProcessInputEvents();
        manager.Repaint();
        queue.Clear();
    }
    LeaveBehaviours();
}

static void GUIDispatch_PlainLoop(benchmark::State& run)
{
    // The loop below walks its own vector of IDs and not the manager's list; what it needs from
    // joining is the depth given to each behaviour.
    JoinBehaviours();
    const std::vector<InputEvent> events = FrameEvents();
    GUIState& state = GetGUIState();
    // Both vectors live outside the timed loop, so byDepth keeps its capacity and later rounds
    // fill it without allocating.
    std::vector<int> gathered, byDepth;
    for (int i = 0; i < kBehaviours; i++)
        gathered.push_back(kFirstID + 2 * i);
    for (auto _ : run)
    {
        // The bound is inclusive: rounds 0 to 3 are the input events and round 4 is the repaint.
        for (int e = 0; e <= (int)events.size(); e++)
        {
            const bool repaint = e == (int)events.size();
            *state.m_CurrentEvent = repaint ? events.back() : events[e];
            const int type = repaint ? (int)kEventRepaint : events[e].type;
            // The real type was saved first because the layout pass overwrites it in the shared
            // event; it is put back after the sort.
            state.m_CurrentEvent->type = kEventLayout;
            byDepth.clear();
            for (int id : gathered)
            {
                BenchOnGUI(id, 1, 0);
                byDepth.push_back(id);
            }
            // Stability keeps behaviours of equal depth in gathering order. With the depths set
            // above, the IDs come out as 2, 8, 14, 6, 12, 4, 10, 16.
            std::stable_sort(byDepth.begin(), byDepth.end(), [](int a, int b) { return BenchFind(a)->depth < BenchFind(b)->depth; });
            state.m_CurrentEvent->type = type;
            if (repaint)
            {
                // Repainting runs backwards, from ID 16 to ID 2, so the lowest depth draws last
                // and ends up on top. Input goes forwards, so that same behaviour is offered the
                // event first.
                for (auto id = byDepth.rbegin(); id != byDepth.rend(); ++id)
                    BenchOnGUI(*id, 1, 0);
            }
            else
            {
                for (int id : byDepth)
                {
                    if (BenchOnGUI(id, 1, 0))
                        break;
                }
            }
        }
    }
    LeaveBehaviours();
}

BENCHMARK(GUIDispatch_GUIManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(GUIDispatch_PlainLoop)->Unit(benchmark::kMicrosecond);

// gui-style-draw: one repaint of 200 labels and 200 buttons through the native controls and
// their styles on the null device (recording its draws), against a plain loop issuing the same texture draws, clip
// rectangles and text renders from rectangles and text meshes worked out beforehand.
namespace
{
    enum
    {
        kStyleControls = 200
    };

    // Each pair is a file name, compared with the names in the built-in table, and the source
    // compiled for it. The text shader takes its colour from _Color and the vertices and only its
    // alpha from the texture, since a glyph texture supplies coverage, not colour.
    const char* const kBenchClipShaders[][2] = {
        { "Internal-GUITextureClip.shader", "Shader \"Hidden/Internal-GUITextureClip\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } "
                                            "SubShader { Pass { ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha "
                                            "SetTexture [_MainTex] { combine texture * primary } } } }" },
        { "Internal-GUITextureClipText.shader", "Shader \"Hidden/Internal-GUITextureClipText\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} "
                                                "_Color (\"Text Color\", Color) = (1,1,1,1) } "
                                                "SubShader { Pass { ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha "
                                                "SetTexture [_MainTex] { constantColor [_Color] combine constant * primary, texture * primary } } } }" },
    };

    // Everything the drawing benchmarks share. The device is a member because SetGfxDevice
    // receives its address, so the object has to live as long as anything draws.
    struct StyleBench
    {
        GUIStyle label;
        GUIStyle button;
        Font* font = nullptr;
        Texture2D* background = nullptr;
        std::vector<GUIContent> labels, buttons;
        std::vector<Rectf> labelRects, buttonRects;
        ControlIDList ids;
        RecordingGfxDevice device;
    };

    // The GUI shaders under the built-in table's IDs, the default font, a button background and
    // the two styles with their contents, once per process.
    StyleBench& GetStyleBench()
    {
        // A pointer to an object that is not deleted here, so the device, font and styles are
        // still there for whatever runs later in the process.
        static StyleBench* bench = nullptr;
        if (bench != nullptr)
            return *bench;
        // The order of the steps below matters: engine first, then shader state and the persistent
        // manager, then the resource table, then the device, and only after that the textures,
        // shaders and font made on top of them.
        StartEngineOnce();
        // What the graphics start-up adds that the GUI draws need.
        if (ShaderLab::GetGlobalPropertySheet() == nullptr)
            ShaderLab::InitGlobalState();
        // Made only when none exists, as with the shader state above, so an earlier start-up is
        // not repeated.
        if (GetPersistentManager() == nullptr)
            CreatePathNamePersistentManager();
        // The shader loop below reads its entries from this table, so it has to be filled by then.
        FillBuiltinResourceTable();
        bench = new StyleBench();
        SetGfxDevice(&bench->device);
        InitBuiltinTextures();
        for (const auto& shader : kBenchClipShaders)
        {
            for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
            {
                // An entry counts only if its class and name match and nothing resolves under its
                // ID yet, so a shader that is already present is left alone.
                if (entry.classID == kClassID_Shader && std::string(entry.name) == shader[0] && PPtr<Object>::FromInstanceID(entry.instanceID).Resolve() == nullptr)
                {
                    // The object is created under the table's own instance ID, so that a lookup
                    // through the table finds this shader.
                    Shader* made = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, entry.instanceID, kMemBaseObject, kCreateObjectDefault));
                    made->SetScript(core::string(shader[1]));
                }
            }
        }
        // Ends the process here because the plain loops dereference these materials without
        // checking them.
        if (GetGUIClipMaterial() == nullptr || GetGUIClipTextMaterial() == nullptr || GetGUIClipTexture() == nullptr ||
            !GetGUIClipMaterial()->GetShader()->IsSupported() || !GetGUIClipTextMaterial()->GetShader()->IsSupported())
        {
            std::fprintf(stderr, "gui-style-draw: the GUI clip materials could not be made\n");
            std::exit(1);
        }
        bench->font = MakeFixedFont(*static_cast<Font*>(CreateObjectFromClassID(kClassID_Font, 0, kMemBaseObject, kCreateObjectDefault)));
        // Neither style is given a font, so the default set here serves both. The plain loops take
        // their texture from the same font.
        InitializeDefaultFont(bench->font);
        bench->background = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        bench->background->InitTexture(8, 8, kTexFormatRGBA32);
        bench->background->Apply(false, false);
        bench->label.states[0].textColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        bench->label.padding = RectOffset{ 3, 3, 2, 2 };
        // Copied after the text colour and padding are set, so the button inherits both; the
        // changes below touch the button alone.
        bench->button = bench->label;
        bench->button.states[0].background = PPtr<Object>(bench->background);
        // The plain loop passes the same four 3s to DrawGUITexture, so a change here has to be
        // repeated there.
        bench->button.border = RectOffset{ 3, 3, 3, 3 };
        bench->button.alignment = 4;
        for (int i = 0; i < kStyleControls; i++)
        {
            GUIContent content;
            content.text = UTF16String(("Label " + std::to_string(i)).c_str());
            bench->labels.push_back(content);
            content.text = UTF16String(("Button " + std::to_string(i)).c_str());
            bench->buttons.push_back(content);
            // Four columns, 80 apart, with rows 9 apart; i / 4 is an integer division. Label 5
            // sits at (80, 9) and its button, 320 further right, at (400, 9). At 78 by 8 the
            // rectangles never overlap.
            const float x = (float)(i % 4) * 80.0f, y = (float)(i / 4) * 9.0f;
            bench->labelRects.push_back(Rectf(x, y, 78.0f, 8.0f));
            bench->buttonRects.push_back(Rectf(x + 320.0f, y, 78.0f, 8.0f));
        }
        return *bench;
    }

    // Puts the shared GUI state into a repaint and opens the clip stack, then the pass. Call
    // EndStyleRepaint once for each call; it closes the two in reverse order.
    GUIState& BeginStyleRepaint(StyleBench& bench)
    {
        GUIState& state = GetGUIState();
        state.m_CurrentEvent->type = kEventRepaint;
        // All the rectangles start at zero or above, so at this position the pointer is over none
        // of them and no control is drawn as hovered.
        state.m_CurrentEvent->mousePosition = Vector2f(-100.0f, -100.0f);
        // Drops whatever an earlier user left on the stack, so each repaint begins from the same
        // clip state.
        state.m_ClipStack.Clear();
        state.m_ClipStack.Begin(*state.m_CurrentEvent);
        state.BeginGUIPass(&bench.ids);
        return state;
    }

    void EndStyleRepaint(GUIState& state)
    {
        state.EndGUIPass();
        state.m_ClipStack.End(*state.m_CurrentEvent);
    }

    // What the text draw of a style does: the material's colour and texture, the view matrix
    // moved to the text, the passes, and the matrices back.
    void PlainTextRender(Duroz::Material& material, Texture* fontTexture, TextMeshGenerator& generator, const Vector2f& offset)
    {
        // Static, so the names are looked up on the first call only and not once per text.
        static const ShaderLab::FastPropertyName kColor("_Color");
        static const ShaderLab::FastPropertyName kMainTex("_MainTex");
        material.SetColor(kColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        material.SetTexture(kMainTex, fontTexture);
        GfxDevice& device = GetGfxDevice();
        // Both matrices are saved and put back, so one text's offset cannot leak into the next
        // draw.
        const Matrix4x4f savedView = device.GetViewMatrix();
        const Matrix4x4f savedWorld = device.GetWorldMatrix();
        Matrix4x4f view;
        // SetTranslate builds a complete matrix, so the offset replaces the current view for this
        // text and is not combined with it.
        view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
        device.SetViewMatrix(view);
        for (int pass = 0; pass < material.GetPassCount(); pass++)
        {
            // A null result means that there are no channels to draw with, and the pass is
            // skipped.
            if (const VertexChannelBindings* channels = material.SetPass(pass))
                TextMeshGenerator::Render(generator, *channels);
        }
        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }
}

static void GUIStyleDraw_Controls(benchmark::State& run)
{
    StyleBench& bench = GetStyleBench();
    for (auto _ : run)
    {
        GUIState& state = BeginStyleRepaint(bench);
        // Summing the buttons' results and handing the sum to DoNotOptimize keeps them in use.
        int clicked = 0;
        for (int i = 0; i < kStyleControls; i++)
        {
            state.DoLabel(bench.labelRects[i], bench.labels[i], bench.label);
            clicked += state.DoButton(bench.buttonRects[i], bench.buttons[i], bench.button);
        }
        benchmark::DoNotOptimize(clicked);
        EndStyleRepaint(state);
        // Assigned anew on each iteration, so it reports the draws of one frame, not a total.
        // Comparing it with the plain loop's counter shows whether both sides draw equally often.
        run.counters["draws"] = (double)bench.device.GetDraws().size();
        // Without this the recorded draws would pile up over the iterations and the counter would
        // grow with them.
        bench.device.ClearDraws();
    }
}

static void GUIStyleDraw_PlainLoop(benchmark::State& run)
{
    StyleBench& bench = GetStyleBench();
    struct Drawn
    {
        Rectf background;
        TextMeshGenerator* generator;
        Vector2f textOffset;
    };
    // The rectangles and text meshes the styles arrive at, worked out once.
    std::vector<Drawn> labels, buttons;
    const ColorRGBA32 white(255, 255, 255, 255);
    // Does once, ahead of the timing, what a style works out per draw: get the text mesh, take the
    // padding off, place the text and derive its offset. The background keeps the full rectangle,
    // as padding affects only the content.
    auto drawnOf = [&](const GUIStyle& style, const Rectf& rect, const GUIContent& content) {
        // The mesh pointer comes from the style's lookup and is stored as it is; nothing here
        // frees it, and the timed loop depends on it staying valid.
        TextMeshGenerator* generator = style.GetGenerator(rect, content, white);
        Rectf image, text;
        float width = 0.0f, height = 0.0f;
        const Rectf contentRect = style.padding.Remove(rect);
        GUIStyle::CalcContentRects(contentRect, Vector2f(0.0f, 0.0f), generator->GetSize(), image, text, width, height, style.imagePosition, style.alignment,
                                   style.contentOffset);
        return Drawn{ rect, generator, TextMeshGenerator::GetTextOffset(*generator, text) };
    };
    for (int i = 0; i < kStyleControls; i++)
    {
        labels.push_back(drawnOf(bench.label, bench.labelRects[i], bench.labels[i]));
        buttons.push_back(drawnOf(bench.button, bench.buttonRects[i], bench.buttons[i]));
    }
    Duroz::Material& clip = *GetGUIClipMaterial();
    Duroz::Material& clipText = *GetGUIClipTextMaterial();
    Texture* fontTexture = bench.font->GetTexture();
    // Far larger than the grid, which ends at (638, 449), so no control is clipped.
    const Rectf visible(0.0f, 0.0f, 40000.0f, 40000.0f);
    const ColorRGBA32 color(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    for (auto _ : run)
    {
        for (int i = 0; i < kStyleControls; i++)
        {
            // The repeated calls with an equal rectangle are deliberate work: four for each label
            // and button pair, 800 per frame. Merging them would make this side cheaper than the
            // sequence it stands for.
            SetGUITextureClipRect(visible);
            SetGUITextureClipRect(visible);
            PlainTextRender(clipText, fontTexture, *labels[i].generator, labels[i].textOffset);
            SetGUITextureClipRect(visible);
            // Only buttons get a texture draw, since the label style has no background.
            DrawGUITexture(buttons[i].background, bench.background, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 3, 3, 3, 3, color, &clip);
            SetGUITextureClipRect(visible);
            PlainTextRender(clipText, fontTexture, *buttons[i].generator, buttons[i].textOffset);
        }
        run.counters["draws"] = (double)bench.device.GetDraws().size();
        bench.device.ClearDraws();
    }
}

BENCHMARK(GUIStyleDraw_Controls)->Unit(benchmark::kMicrosecond);
BENCHMARK(GUIStyleDraw_PlainLoop)->Unit(benchmark::kMicrosecond);

// unchanged-labels: a repaint of 100 labels whose texts are cached, through the native label and
// its style, against the same text draws issued directly from the cached text meshes. Every
// frame after the first counts its heap allocations, and any at all is an error.
#if !defined(__SANITIZE_ADDRESS__)
// Without the sanitizer's hook the program sees the heap itself: the C library's allocation
// functions, each counted, then handed on under the library's internal names.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

// Replaces malloc for the whole program, so containers and strings are counted too, as operator
// new normally ends up here. NoteAllocation must not allocate, or it would call back into this
// function. There is no replacement for free: the blocks come from the library's own heap.
extern "C" void* malloc(size_t size)
{
    HeapAllocationCountScope::NoteAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    HeapAllocationCountScope::NoteAllocation();
    return __libc_calloc(count, size);
}

// Counts every call, even one that shrinks a block or grows it in place.
extern "C" void* realloc(void* ptr, size_t size)
{
    HeapAllocationCountScope::NoteAllocation();
    return __libc_realloc(ptr, size);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t size)
{
    // The alignment has to be a multiple of the pointer size and a power of two. With 8-byte
    // pointers, 24 passes the first test but fails the second, as 24 & 23 is 16. Errors are
    // returned, not put in errno, and leave *out untouched.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    HeapAllocationCountScope::NoteAllocation();
    void* ptr = __libc_memalign(alignment, size);
    if (ptr == nullptr)
        return ENOMEM;
    *out = ptr;
    return 0;
}

// Shares __libc_memalign with the other aligned functions, so each aligned request is counted
// once, at its entry point.
extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    HeapAllocationCountScope::NoteAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" void* memalign(size_t alignment, size_t size)
{
    HeapAllocationCountScope::NoteAllocation();
    return __libc_memalign(alignment, size);
}
#endif

namespace
{
    enum
    {
        kUnchangedLabels = 100
    };

    bool HeapIsCounted()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Under the sanitizer the replacements above are left out, so whether counting works is a
        // question for the scope's own hook.
        return HeapAllocationCountScope::Available();
#else
        return true;
#endif
    }

    // Uses the first 100 of the 200 shared labels. The same text, rectangle and style come back
    // each frame, which is what lets the cached meshes be reused.
    void UnchangedLabelFrame(StyleBench& bench)
    {
        GUIState& state = BeginStyleRepaint(bench);
        for (int i = 0; i < kUnchangedLabels; i++)
            state.DoLabel(bench.labelRects[i], bench.labels[i], bench.label);
        EndStyleRepaint(state);
    }

    // Frames after the first, each with its heap allocations counted; a frame that allocates ends
    // the run with an error.
    template<class Frame>
    void RunCountedFrames(benchmark::State& run, StyleBench& bench, Frame frame)
    {
        // The uncounted first frame builds whatever is made on first use, such as cached text
        // meshes and the static property names, so that only the steady state is measured.
        frame();
        bench.device.ClearDraws();
        uint64_t allocations = 0, frames = 0;
        for (auto _ : run)
        {
            // A fresh scope for each iteration, and Count is read straight after the frame, so
            // clearing the recorded draws is not charged to the labels.
            HeapAllocationCountScope heap;
            frame();
            allocations += heap.Count();
            frames++;
            bench.device.ClearDraws();
        }
        // Leaves without a counter, since a zero would claim a result that was not measured.
        if (!HeapIsCounted())
            return;
        // The average can hide a rare allocation: 3 over 200 frames shows as 0.015. The error
        // below therefore tests the total. The zero case avoids dividing by no frames.
        run.counters["allocations per frame"] = frames != 0 ? (double)allocations / (double)frames : 0.0;
        if (allocations != 0)
            run.SkipWithError("unchanged labels allocated on the heap after the first frame");
    }
}

static void UnchangedLabels_DoLabel(benchmark::State& run)
{
    StyleBench& bench = GetStyleBench();
    // The lambda refers to the shared bench, and RunCountedFrames calls it once for warming up and
    // then once per iteration.
    RunCountedFrames(run, bench, [&] { UnchangedLabelFrame(bench); });
}

static void UnchangedLabels_PlainTextDraws(benchmark::State& run)
{
    StyleBench& bench = GetStyleBench();
    // The generators and offsets the label style arrives at, worked out once.
    std::vector<TextMeshGenerator*> generators;
    std::vector<Vector2f> offsets;
    const ColorRGBA32 white(255, 255, 255, 255);
    for (int i = 0; i < kUnchangedLabels; i++)
    {
        // Asks the same style for the same label texts as DoLabel draws, with the style's white
        // text colour, so both sides render equal meshes. This happens before the counting starts.
        TextMeshGenerator* generator = bench.label.GetGenerator(bench.labelRects[i], bench.labels[i], white);
        Rectf image, text;
        float width = 0.0f, height = 0.0f;
        GUIStyle::CalcContentRects(bench.label.padding.Remove(bench.labelRects[i]), Vector2f(0.0f, 0.0f), generator->GetSize(), image, text, width, height,
                                   bench.label.imagePosition, bench.label.alignment, bench.label.contentOffset);
        generators.push_back(generator);
        offsets.push_back(TextMeshGenerator::GetTextOffset(*generator, text));
    }
    Duroz::Material& clipText = *GetGUIClipTextMaterial();
    Texture* fontTexture = bench.font->GetTexture();
    const Rectf visible(0.0f, 0.0f, 40000.0f, 40000.0f);
    // Captures by reference, which works because RunCountedFrames finishes while these locals are
    // alive. Each label sets the clip rectangle twice, as in the larger plain loop.
    RunCountedFrames(run, bench, [&] {
        for (int i = 0; i < kUnchangedLabels; i++)
        {
            SetGUITextureClipRect(visible);
            SetGUITextureClipRect(visible);
            PlainTextRender(clipText, fontTexture, *generators[i], offsets[i]);
        }
    });
}

BENCHMARK(UnchangedLabels_DoLabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedLabels_PlainTextDraws)->Unit(benchmark::kMicrosecond);
