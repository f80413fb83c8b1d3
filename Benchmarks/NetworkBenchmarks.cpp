// A Transform's state (position, rotation, scale: ten floats with delta and change bits) through
// the value serializer, against a plain loop writing the same bits into a byte buffer.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Platform/NetKit/NetBitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/ValueSerializer.h"

namespace
{
    const float kMaxDelta = 0.001f;
    const int kFloats = 10;

    // The previous state, and the frame's values: half of them moved past maxDelta.
    struct Frame
    {
        float previous[kFloats];
        float values[kFloats];
        Frame()
        {
            for (int i = 0; i < kFloats; ++i)
            {
                previous[i] = 0.25f * float(i);
                values[i] = previous[i] + (i % 2 == 0 ? 0.5f : 0.0001f);
            }
        }
    };

    void TransformState_ValueSerializer(benchmark::State& state)
    {
        Frame frame;
        netkit::BitStream stream;
        netkit::ByteBuffer next;
        next.reserve(64);
        for (auto _ : state)
        {
            stream.Reset();
            next.clear();
            Vector3f position(frame.values[0], frame.values[1], frame.values[2]);
            Quaternionf rotation(frame.values[3], frame.values[4], frame.values[5], frame.values[6]);
            Vector3f scale(frame.values[7], frame.values[8], frame.values[9]);
            ValueSerializer serializer(stream, next, reinterpret_cast<const uint8_t*>(frame.previous), sizeof(frame.previous), false);
            serializer.Serialize(position, kMaxDelta);
            serializer.Serialize(rotation, kMaxDelta);
            serializer.Serialize(scale, kMaxDelta);
            benchmark::DoNotOptimize(stream.GetData());
            benchmark::DoNotOptimize(next.data());
        }
    }

    struct PlainBits
    {
        std::vector<uint8_t> bytes;
        size_t bits = 0;

        void Write(uint32_t value, int count)
        {
            while (count > 0)
            {
                const int offset = int(bits % 8);
                if (offset == 0)
                    bytes.push_back(0);
                const int room = 8 - offset;
                const int take = count < room ? count : room;
                bytes[bits / 8] |= uint8_t(((value >> (count - take)) & ((1u << take) - 1u)) << (room - take));
                bits += size_t(take);
                count -= take;
            }
        }
    };

    void TransformState_PlainLoop(benchmark::State& state)
    {
        Frame frame;
        PlainBits out;
        std::vector<uint8_t> next;
        next.reserve(64);
        for (auto _ : state)
        {
            out.bytes.clear();
            out.bits = 0;
            next.clear();
            for (int i = 0; i < kFloats; ++i)
            {
                const float previous = frame.previous[i];
                const float value = frame.values[i];
                const bool unchanged = std::fabs(value - previous) < kMaxDelta;
                out.Write(unchanged ? 0u : 1u, 1);
                const float recorded = unchanged ? previous : value;
                if (!unchanged)
                {
                    uint32_t bits;
                    std::memcpy(&bits, &value, sizeof(bits));
                    out.Write(bits, 32);
                }
                const uint8_t* raw = reinterpret_cast<const uint8_t*>(&recorded);
                next.insert(next.end(), raw, raw + sizeof(float));
            }
            benchmark::DoNotOptimize(out.bytes.data());
            benchmark::DoNotOptimize(next.data());
        }
    }
}

BENCHMARK(TransformState_ValueSerializer);
BENCHMARK(TransformState_PlainLoop);
