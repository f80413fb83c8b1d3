// One frame of GUI events (four queued input events and the repaint) through the GUI manager's
// dispatch over 8 OnGUI behaviours, against a plain loop calling the same OnGUI stand-ins: a
// layout pass, then the event in depth order.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/BehaviourManager.h"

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

    BenchGUIBehaviour gBehaviours[kBehaviours];
    const int kFirstID = 2;

    BenchGUIBehaviour* BenchFind(int id)
    {
        const int index = (id - kFirstID) / 2;
        return index >= 0 && index < kBehaviours ? &gBehaviours[index] : nullptr;
    }

    int BenchBehaviourOf(BehaviourListNode& node)
    {
        for (int i = 0; i < kBehaviours; i++)
        {
            if (&gBehaviours[i].node == &node)
                return kFirstID + 2 * i;
        }
        return 0;
    }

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
        state.BeginGUIPass(&behaviour->ids);
        state.m_Depth = behaviour->depth;
        int taken = 0;
        for (int hint = 0; hint < kControls; hint++)
            taken += state.GetControlID(hint, hint & 1 ? kFocusKeyboard : kFocusPassive);
        benchmark::DoNotOptimize(taken);
        state.EndGUIPass();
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
            gBehaviours[i].depth = (i * 5) % 3 - 1;
            GUIManager::AddBehaviour(gBehaviours[i].node);
        }
    }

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
    manager.SetDispatchCalls(GUIDispatchCalls{ &BenchBehaviourOf, &BenchUsesLayout, &BenchOnGUI, &BenchControlIDs, &BenchNoDialog });
    const std::vector<InputEvent> events = FrameEvents();
    GUIEventQueue& queue = GetGUIEventQueue();
    for (auto _ : run)
    {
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
    JoinBehaviours();
    const std::vector<InputEvent> events = FrameEvents();
    GUIState& state = GetGUIState();
    std::vector<int> gathered, byDepth;
    for (int i = 0; i < kBehaviours; i++)
        gathered.push_back(kFirstID + 2 * i);
    for (auto _ : run)
    {
        for (int e = 0; e <= (int)events.size(); e++)
        {
            const bool repaint = e == (int)events.size();
            *state.m_CurrentEvent = repaint ? events.back() : events[e];
            const int type = repaint ? (int)kEventRepaint : events[e].type;
            state.m_CurrentEvent->type = kEventLayout;
            byDepth.clear();
            for (int id : gathered)
            {
                BenchOnGUI(id, 1, 0);
                byDepth.push_back(id);
            }
            std::stable_sort(byDepth.begin(), byDepth.end(), [](int a, int b) { return BenchFind(a)->depth < BenchFind(b)->depth; });
            state.m_CurrentEvent->type = type;
            if (repaint)
            {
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
