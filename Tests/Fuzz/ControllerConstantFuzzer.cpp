// A stored controller constant as an asset hands it over: read into an allocator and validated.
// Whatever passes is then run the way an animator runs it: its memories and workspaces are
// built, every state machine is stepped through a few frames with parameter values taken from
// the input's last bytes (triggers, jumps and exit times included), and everything is freed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Tests/Fuzz/FuzzReadConstant.h"

namespace
{
    // Parameter values from the bytes, so the conditions and trees take many paths.
    void FillValues(vavizav::ValueArray& values, const uint8_t* data, size_t size, uint32_t frame)
    {
        auto byte = [&](uint32_t i) { return size > 0 ? data[(i * 7 + frame * 13) % size] : uint8_t(0); };
        for (uint32_t i = 0; i < values.m_BoolCount; i++)
            values.m_BoolValues[i] = (byte(i) & 1) != 0;
        for (uint32_t i = 0; i < values.m_IntCount; i++)
            values.m_IntValues[i] = int32_t(byte(i + 17)) - 128;
        for (uint32_t i = 0; i < values.m_FloatCount; i++)
            values.m_FloatValues[i] = (float(byte(i + 31)) - 128.0f) / 32.0f;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vavizav;
    memory::ChainedAllocator constants;
    animation::ControllerConstant* controller = FuzzReadConstant(data, size, constants, animation::ReadControllerConstant);
    if (controller == nullptr)
        return 0;

    memory::VavizavAllocator allocator;
    animation::ControllerMemory* memory = animation::CreateControllerMemory(controller, nullptr, nullptr, allocator);
    animation::ControllerWorkspace* workspace = animation::CreateControllerWorkspace(controller, nullptr, nullptr, allocator);
    if (memory != nullptr && workspace != nullptr)
    {
        statemachine::GotoStateInfo request;
        float timing[64];
        for (float& weight : timing)
            weight = 1.0f;
        for (uint32_t frame = 0; frame < 8; frame++)
        {
            FillValues(*memory->m_Values, data, size, frame);
            for (uint32_t m = 0; m < controller->m_StateMachineCount; m++)
            {
                const statemachine::StateMachineConstant& machine = *controller->m_StateMachineArray[m];
                if (machine.m_MotionSetCount > 64)
                    continue;
                statemachine::StateMachineMemory& machineMemory = *memory->m_StateMachineMemory[m];
                if (frame == 3 && machine.m_StateConstantCount > 0)
                {
                    // A jump to a state by its path, as a play request makes one.
                    request.m_StateID = machine.m_StateConstantArray[machine.m_StateConstantCount - 1]->m_PathID;
                    request.m_NormalizedTime = 0.25f;
                    request.m_TransitionDuration = 0.5f;
                    machineMemory.m_ActiveGotoState = true;
                }
                statemachine::StateMachineInput input;
                input.m_DeltaTime = 0.1f + 0.2f * float(frame % 3);
                input.m_Values = memory->m_Values.Get();
                input.m_MotionSetTimingWeightArray = timing;
                input.m_GotoStateInfo = &request;
                statemachine::EvaluateStateMachine(machine, input, *workspace->m_StateMachineOutput[m], machineMemory,
                                                   *workspace->m_StateMachineWorkspace[m], nullptr);
            }
        }
    }
    animation::DestroyControllerWorkspace(workspace, allocator);
    animation::DestroyControllerMemory(memory, allocator);
    return 0;
}
