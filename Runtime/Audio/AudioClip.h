// The sound asset: encoded or raw audio bytes from an asset file, the place of those bytes in a
// resource file, a download, or nothing at all when behaviour code fills it through a PCM
// reader. It makes one kit sound of them (streams: one kit stream per simultaneous playback),
// answers length and format, and converts samples between the kit's PCM formats and floats.
// Main thread, apart from the kit callbacks marked as such.
#pragma once

#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Objects/NamedObject.h"

class WWW;
struct ScriptingMethod;

class AudioClip : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioClip, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum LoadMode
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromDisc = 2
    };
    enum LoadState
    {
        kLoaded = 0,
        kNotLoaded = 3
    };
    enum
    {
        kDownloadDecodeFrames = 16384
    };

    AudioClip(MemoryLabel label, CreationMode mode);
    // Releases the sounds, lets go of the download.
    ~AudioClip() override;
    // Loads, unless the mode has bit 2 set.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Audio types by lower-cased extension (0 for any other); trackers; the URL's extension: the
    // text after the last '.' that follows the last '/'.
    static int AudioTypeOfExtension(const core::string& extension);
    static bool IsTrackerType(int type);
    static core::string ExtensionOfURL(const char* url);
    // A known type other than Ogg Vorbis.
    static bool IsFormatSupportedByPlatform(const char* extension);

    // What the asset holds, as the stored form or a tool sets it.
    void SetAudioData(const uint8_t* bytes, size_t size, int type, int format, bool threeD, bool useHardware, int loadMode);
    // The bytes lie at offset in the resource file.
    void SetStreamedResource(const core::string& path, uint32_t offset, uint32_t size);
    const dynamic_array<uint8_t>& GetAudioData() const { return m_AudioData; }
    const core::string& GetResourcePath() const { return m_ResourcePath; }
    uint32_t GetResourceOffset() const { return m_ResourceOffset; }
    uint32_t GetResourceSize() const { return m_ResourceSize; }

    // Releases everything, then makes the sound; false (load state 3) when the kit refused it
    // (its text kept as the audio manager's last error).
    bool LoadSound();
    // Stops every stream instance's channel and releases its sound, or the one sound.
    void Cleanup();
    // After the audio system reopened: the sound again from the bytes when they are held,
    // otherwise the clip read again from its file.
    void ReloadAfterReopen();
    // True without a download or once loaded; otherwise tries to load.
    bool IsReadyToPlay();
    int GetLoadState() const { return m_LoadState; }

    // A channel of the clip for a source, created paused; null without a sound.
    AudioKit::Channel CreateChannel();
    // A kit sound made elsewhere (a recording) becomes the clip's.
    void GiveSound(AudioKit::Sound* sound);

    void Set3D(bool threeD);
    bool Get3D() const { return m_3D; }
    bool GetUseHardware() const { return m_UseHardware; }
    int GetLoadMode() const { return m_Stream; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    // 0 without a sound.
    float GetLengthSeconds() const;
    uint32_t GetSampleCount() const;
    AudioKit::Sound* GetSound() const { return m_Sound; }
    bool IsUserCreated() const { return m_UserCreated; }
    bool IsFromDownload() const { return m_FromDownload; }
    int GetStreamInstanceCount() const { return (int)m_StreamInstances.size(); }
    AudioKit::Sound* GetStreamInstanceSound(int index) const { return m_StreamInstances[(size_t)index].sound; }

    // Frames of floats at the frame offset; count = floatCount / channels.
    void GetData(float* data, int floatCount, int offsetFrames);
    void SetData(const float* data, int floatCount, int offsetFrames);

    // The native side of creating a clip from behaviour code: 32-bit float PCM of the given
    // length in frames, filled by the managed PCM reader (a stream when `stream`).
    bool InitUserClip(const core::string& name, int lengthFrames, int channels, int frequency, bool threeD, bool stream);

    // A download: the type from the URL when 0, refused with the Part's messages for an unknown
    // type, a tracker streamed while it downloads and Ogg Vorbis.
    bool AttachDownload(WWW* download, bool streamWhileDownloading, int audioType);
    WWW* GetDownload() const { return m_Download; }
    // The two audio-module creations: null (the clip destroyed) on failure.
    static AudioClip* CreateFromDownload(WWW& download, bool threeD, bool stream, int audioType);
    static AudioClip* CreateFromDownloadedBytes(WWW& download);

    // The download's file callbacks (kit threads; each holds the download's lock while it reads).
    static int DownloadOpen(const char* name, uint32_t* fileSize, void** handle, void* userData);
    static int DownloadClose(void* handle, void* userData);
    static int DownloadRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData);
    static int DownloadSeek(void* handle, uint32_t position, void* userData);
    // The user clip's PCM callbacks (kit threads).
    static int PCMReadCallback(AudioKit::Sound* sound, void* data, uint32_t bytes);
    static int PCMSetPositionCallback(AudioKit::Sound* sound, int subsound, uint32_t position, int timeUnit);

    // What behaviour code is called with; the default calls the managed clip's two methods.
    // False when the call raised (the exception already logged against the clip).
    struct ScriptCallbacks
    {
        bool (*read)(AudioClip& clip, float* data, int count);
        bool (*setPosition)(AudioClip& clip, int position);
    };
    // Null members restore the managed calls.
    static void SetScriptCallbacks(const ScriptCallbacks& callbacks);
    // Looks up the managed callbacks when the clip has a wrapper and keeps the current domain.
    void SetupScriptCallbacks();

    // Tells whoever owns a stream instance's old channel (its user data) that the channel
    // ended, before the instance is played again; installed by the source code.
    using ChannelEndedFunction = void (*)(void* channelUserData, AudioKit::Channel channel);
    static void SetChannelEndedFunction(ChannelEndedFunction function);

private:
    struct StreamInstance
    {
        AudioKit::Sound* sound;
        AudioKit::Channel channel;
    };

    uint32_t CalculateMode() const;
    uint32_t CalculateDownloadMode() const;
    // One kit sound of the clip's content (a new stream instance for streams).
    AudioKit::Sound* CreateKitSound(uint32_t mode);
    void ReadSoundProperties(AudioKit::Sound* sound);
    bool IsStreamMode(uint32_t mode) const { return (mode & AudioKit::kModeCreateStream) != 0; }
    bool IsStreamSound() const;
    // A sample sound to read or write; a stream is refused with the message.
    bool HasSampleSound(const char* streamRefusal) const;
    void ReleaseDownload();
    bool InvokeReader(float* data, int count);
    bool InvokeSetPosition(int position);

    // Stored.
    int m_Format;
    int m_Type;
    bool m_3D;
    bool m_UseHardware;
    int m_Stream;
    dynamic_array<uint8_t> m_AudioData;

    // From the sound.
    int m_Frequency;
    int m_Channels;
    int m_BitsPerSample;

    core::string m_ResourcePath;
    uint32_t m_ResourceOffset;
    uint32_t m_ResourceSize;

    bool m_UserCreated;
    int m_UserLengthFrames;
    bool m_UserStream;

    WWW* m_Download;
    bool m_FromDownload;
    bool m_StreamWhileDownloading;

    AudioKit::Sound* m_Sound;
    int m_LoadState;

    MonoDomain* m_ScriptDomain;
    ScriptingMethod* m_ReaderMethod;
    ScriptingMethod* m_SetPositionMethod;

    std::vector<StreamInstance, stl_allocator<StreamInstance, kMemAudio>> m_StreamInstances;
};
