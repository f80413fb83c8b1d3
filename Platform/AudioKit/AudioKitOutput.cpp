/*
 * Takes the mixer's float samples to an SDL2 audio device, to a 16-bit WAV file, or nowhere.
 * StartOutput picks the route from the configured destination and hands back an Output whose Stop
 * undoes the start. On a device, SDL pulls each block through a callback; otherwise a paced output
 * mixes on its own thread, or in the caller's thread through AdvanceOutputByFrame. Whichever
 * thread mixes takes the system's lock around Mix and first checks that the system is still
 * initialised.
 */
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include "Platform/AudioKit/AudioKitInternal.h"
#include "Platform/Foundation/SharedLibrary.h"
#include "Runtime/Core/Threads/Thread.h"

namespace AudioKit
{
    namespace
    {
        // Run at the start and end of the paced output's own thread; the SDL callback does not use
        // them. Null means no hook.
        std::atomic<MixerThreadHook> gEnterMixer{ nullptr };
        std::atomic<MixerThreadHook> gLeaveMixer{ nullptr };

        // Stores the lowest byte first whatever the machine's own order, as WAV requires:
        // 0x01020304 becomes 04 03 02 01.
        void PutLittle32(uint8_t* p, uint32_t v)
        {
            p[0] = (uint8_t)v;
            p[1] = (uint8_t)(v >> 8);
            p[2] = (uint8_t)(v >> 16);
            p[3] = (uint8_t)(v >> 24);
        }

        void PutLittle16(uint8_t* p, uint16_t v)
        {
            p[0] = (uint8_t)v;
            p[1] = (uint8_t)(v >> 8);
        }

        // Start calls this with a size of 0 to reserve the 44 bytes, and Stop calls it again with
        // the real size. The position is left at the end of the file so that samples can follow.
        void WriteWavHeader(FILE* file, int channels, int rate, uint32_t dataBytes)
        {
            uint8_t header[44];
            memcpy(header, "RIFF", 4);
            // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the
            // data.
            PutLittle32(header + 4, 36 + dataBytes);
            memcpy(header + 8, "WAVEfmt ", 8);
            PutLittle32(header + 16, 16);
            PutLittle16(header + 20, 1);
            PutLittle16(header + 22, (uint16_t)channels);
            PutLittle32(header + 24, (uint32_t)rate);
            // Bytes per second at 2 bytes a sample: 48000 Hz stereo gives 192000.
            PutLittle32(header + 28, (uint32_t)(rate * channels * 2));
            PutLittle16(header + 32, (uint16_t)(channels * 2));
            PutLittle16(header + 34, 16);
            memcpy(header + 36, "data", 4);
            PutLittle32(header + 40, dataBytes);
            fseek(file, 0, SEEK_SET);
            fwrite(header, 1, sizeof(header), file);
            fseek(file, 0, SEEK_END);
        }

        class PacedOutput;
        // The file output its caller paces (one at a time: the last started).
        std::atomic<PacedOutput*> gCallerPaced{ nullptr };

        // A thread mixes one block per block of wall time; the mix is dropped or written to a file.
        // Paced by its caller, no thread runs: each frame's share is mixed when the caller says.
        class PacedOutput : public Output
        {
        public:
            // The output owns the file from here and closes it in Stop. A null file means the mix
            // is dropped.
            PacedOutput(SystemImpl& system, FILE* file, bool byCaller)
                : m_System(system), m_File(file), m_DataBytes(0), m_ByCaller(byCaller), m_Carried(0) {}

            bool Start()
            {
                if (m_File != nullptr)
                    WriteWavHeader(m_File, m_System.mixChannels, m_System.sampleRate, 0);
                if (m_ByCaller)
                {
                    // A later start replaces this pointer, after which this output is no longer
                    // advanced.
                    gCallerPaced.store(this);
                    return true;
                }
                m_Thread.SetName("DurozAudioMixer");
                return m_Thread.Run(&PacedOutput::Entry, this);
            }

            // sampleRate / framesPerSecond frames, the fraction carried so that N calls mix
            // exactly N * sampleRate / framesPerSecond frames.
            void AdvanceByFrame(int framesPerSecond)
            {
                // At 44100 Hz and 24 calls a second, the first call mixes 1837 frames and carries
                // 12; the second has 44112 to divide, mixes 1838 and carries 0.
                const uint64_t total = (uint64_t)m_System.sampleRate + m_Carried;
                const uint32_t frames = (uint32_t)(total / (uint64_t)framesPerSecond);
                m_Carried = total % (uint64_t)framesPerSecond;
                KitVector<float> mix((size_t)frames * (size_t)m_System.mixChannels);
                {
                    // The lock covers the mix alone, so allocating the buffer and writing the file
                    // do not hold up other users of the system.
                    Mutex::AutoLock guard(m_System.lock);
                    if (!m_System.initialised)
                        return;
                    m_System.Mix(mix.data(), frames);
                }
                Write(mix);
            }

            void Stop() override
            {
                // Clears the registration only if it still names this output, so stopping an older
                // one leaves a newer one registered. The exchange overwrites its first argument on
                // failure, hence the local copy.
                PacedOutput* self = this;
                gCallerPaced.compare_exchange_strong(self, nullptr);
                // The thread must have ended before the file is finished, because Run uses m_File
                // and m_DataBytes without a lock. The caller must not hold the system's lock here,
                // since the thread may be waiting for it.
                if (!m_ByCaller)
                    m_Thread.WaitForExit(true);
                if (m_File != nullptr)
                {
                    WriteWavHeader(m_File, m_System.mixChannels, m_System.sampleRate, m_DataBytes);
                    fclose(m_File);
                    m_File = nullptr;
                }
            }

        private:
            static int Entry(void* data)
            {
                // The hooks are read when the thread begins and when it ends, so an enter hook set
                // after Start may be missed.
                if (const MixerThreadHook enter = gEnterMixer.load())
                    enter();
                static_cast<PacedOutput*>(data)->Run();
                if (const MixerThreadHook leave = gLeaveMixer.load())
                    leave();
                return 0;
            }

            // The deadline moves on by one block each time rather than being reckoned from the
            // current time, so late wake-ups do not add up. With 1024 frames at 48000 Hz a block
            // is about 21.3 ms, and a lag of up to 8 blocks (about 171 ms) is made up by mixing
            // without sleeping.
            void Run()
            {
                using Clock = std::chrono::steady_clock;
                const uint32_t frames = m_System.dspLength;
                const int channels = m_System.mixChannels;
                const std::chrono::duration<double> block((double)frames / (double)m_System.sampleRate);
                KitVector<float> mix((size_t)frames * (size_t)channels);
                KitVector<int16_t> pcm((size_t)frames * (size_t)channels);
                Clock::time_point next = Clock::now();
                while (!m_Thread.IsQuitSignaled())
                {
                    {
                        Mutex::AutoLock guard(m_System.lock);
                        if (!m_System.initialised)
                            break;
                        m_System.Mix(mix.data(), frames);
                    }
                    Write(mix, pcm);
                    next += std::chrono::duration_cast<Clock::duration>(block);
                    const Clock::time_point now = Clock::now();
                    // Far behind (a stopped process): keep time from now on.
                    if (now - next > std::chrono::duration_cast<Clock::duration>(block * 8))
                        next = now;
                    if (next > now)
                        Thread::Sleep(std::chrono::duration<double>(next - now).count());
                }
            }

            void Write(const KitVector<float>& mix)
            {
                KitVector<int16_t> pcm(mix.size());
                Write(mix, pcm);
            }

            void Write(const KitVector<float>& mix, KitVector<int16_t>& pcm)
            {
                if (m_File == nullptr)
                    return;
                for (size_t i = 0; i < mix.size(); i++)
                {
                    // 0.5 becomes 16384, and 1.0 would become 32768, one too many for int16_t, so
                    // it is held at 32767. Clamping comes before the cast because converting an
                    // out-of-range float is undefined.
                    const float v = mix[i] * 32768.0f;
                    pcm[i] = (int16_t)(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : (int)v);
                }
                // Counts the bytes fwrite accepted, not those offered, so that the final header
                // matches what was written.
                m_DataBytes += (uint32_t)fwrite(pcm.data(), 1, mix.size() * sizeof(int16_t), m_File);
            }

            SystemImpl& m_System;
            FILE* m_File;
            uint32_t m_DataBytes;
            const bool m_ByCaller;
            // Remainder of the last AdvanceByFrame division, always below the framesPerSecond of
            // that call.
            uint64_t m_Carried;
            Thread m_Thread;
        };

// Expanded twice, for the pointers and for their lookup, so a function added here gets both.
#define DUROZ_AUDIO_DEVICE_FUNCTIONS(F) \
    F(SDL_InitSubSystem)                \
    F(SDL_QuitSubSystem)                \
    F(SDL_OpenAudioDevice)              \
    F(SDL_CloseAudioDevice)             \
    F(SDL_PauseAudioDevice)

        struct AudioDeviceLibrary
        {
// The SDL name appears only inside decltype, which gives the pointer its type without linking to
// the library.
#define DUROZ_AUDIO_DEVICE_POINTER(name) decltype(&::name) name = nullptr;
            DUROZ_AUDIO_DEVICE_FUNCTIONS(DUROZ_AUDIO_DEVICE_POINTER)
#undef DUROZ_AUDIO_DEVICE_POINTER
        };

        // SDL2 is opened with the first device output, as the window opens it.
        bool LoadAudioDeviceLibrary(AudioDeviceLibrary& out)
        {
            // The static initialiser runs once, even with several threads calling, and its result
            // is kept: a failed load is not tried again.
            static AudioDeviceLibrary library;
            static bool loaded = [] {
                const char* const name = "libSDL2-2.0.so.0";
                std::string error;
                void* handle = OpenSharedLibrary(name, error);
                if (handle == nullptr)
                    return false;
#define DUROZ_AUDIO_DEVICE_RESOLVE(function)                                                                          \
    if ((library.function = reinterpret_cast<decltype(&::function)>(FindSharedLibraryFunction(handle, name, #function, error))) == nullptr) \
        return false;
                DUROZ_AUDIO_DEVICE_FUNCTIONS(DUROZ_AUDIO_DEVICE_RESOLVE)
#undef DUROZ_AUDIO_DEVICE_RESOLVE
                return true;
            }();
            // Copied even after a failure, when some pointers may be null, so the caller must
            // check the result first.
            out = library;
            return loaded;
        }

        class DeviceOutput : public Output
        {
        public:
            DeviceOutput(SystemImpl& system, const AudioDeviceLibrary& library)
                : m_System(system), m_Library(library), m_Device(0) {}

            bool Start()
            {
                if (m_Library.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                    return false;
                SDL_AudioSpec wanted;
                memset(&wanted, 0, sizeof(wanted));
                wanted.freq = m_System.sampleRate;
                wanted.format = AUDIO_F32SYS;
                wanted.channels = (Uint8)m_System.mixChannels;
                wanted.samples = (Uint16)m_System.dspLength;
                wanted.callback = &DeviceOutput::Pull;
                wanted.userdata = this;
                SDL_AudioSpec obtained;
                // Allowing no changes (the last 0) makes SDL convert where the hardware differs,
                // so Pull can rely on float samples and mixChannels channels.
                m_Device = m_Library.SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
                if (m_Device == 0)
                {
                    // Balances the successful SDL_InitSubSystem above, since Stop does nothing
                    // while m_Device is 0.
                    m_Library.SDL_QuitSubSystem(SDL_INIT_AUDIO);
                    return false;
                }
                // SDL opens devices paused; Pull is not called until this.
                m_Library.SDL_PauseAudioDevice(m_Device, 0);
                return true;
            }

            void Stop() override
            {
                if (m_Device != 0)
                {
                    // Closing waits for a running callback, so Pull cannot use this object
                    // afterwards. As Pull takes the system's lock, the caller must not hold it
                    // here.
                    m_Library.SDL_CloseAudioDevice(m_Device);
                    m_Library.SDL_QuitSubSystem(SDL_INIT_AUDIO);
                    m_Device = 0;
                }
            }

        private:
            static void Pull(void* data, Uint8* stream, int length)
            {
                DeviceOutput* output = static_cast<DeviceOutput*>(data);
                SystemImpl& system = output->m_System;
                Mutex::AutoLock guard(system.lock);
                // length is in bytes: 8192 bytes of stereo float are 8192 / (4 * 2) = 1024 frames.
                const uint32_t frames = (uint32_t)length / (uint32_t)(sizeof(float) * (size_t)system.mixChannels);
                if (system.initialised)
                    system.Mix(reinterpret_cast<float*>(stream), frames);
                else
                    memset(stream, 0, (size_t)length);
            }

            SystemImpl& m_System;
            AudioDeviceLibrary m_Library;
            SDL_AudioDeviceID m_Device;
        };
    }

    void SetMixerThreadHooks(MixerThreadHook enter, MixerThreadHook leave)
    {
        gEnterMixer.store(enter);
        gLeaveMixer.store(leave);
    }

    // Returns false when no caller-paced file is running, or for a rate below 1, which
    // AdvanceByFrame would divide by. The output is used here without a lock, so it must not be
    // stopped during the call.
    bool AdvanceOutputByFrame(int framesPerSecond)
    {
        PacedOutput* paced = gCallerPaced.load();
        if (paced == nullptr || framesPerSecond < 1)
            return false;
        paced->AdvanceByFrame(framesPerSecond);
        return true;
    }

    int StartOutput(SystemImpl& system, Output** output)
    {
        *output = nullptr;
        const int destination = GetOutputDestination();
        // Success with a null output: the caller has to allow for both together.
        if (destination == kDestinationManual)
            return kOk;
        // kOutputNoSound overrides both the device and the file, and ends at the paced output with
        // no file.
        if (destination == kDestinationDevice && system.outputType != kOutputNoSound)
        {
            AudioDeviceLibrary library;
            if (!LoadAudioDeviceLibrary(library))
                return kErrOutputInit;
            DeviceOutput* device = KitNew<DeviceOutput>(system, library);
            if (!device->Start())
            {
                KitDelete(device);
                return kErrOutputInit;
            }
            *output = device;
            return kOk;
        }
        FILE* file = nullptr;
        if (destination == kDestinationWavFile && system.outputType != kOutputNoSound)
        {
            file = fopen(OutputDestinationPath(), "wb");
            if (file == nullptr)
                return kErrOutputInit;
        }
        // Only a file is paced by its caller: the null output keeps the wall clock's pace.
        PacedOutput* paced = KitNew<PacedOutput>(system, file, file != nullptr && IsOutputPacedByCaller());
        if (!paced->Start())
        {
            // Stop also serves a failed start: it closes the file, which deleting the object alone
            // would not do.
            paced->Stop();
            KitDelete(paced);
            return kErrOutputInit;
        }
        *output = paced;
        return kOk;
    }
}
