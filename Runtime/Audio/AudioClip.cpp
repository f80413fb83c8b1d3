/*
 * Owns the kit sounds of an audio clip and opens them from one of four sources: bytes in memory, a
 * range of a resource file, a download, or samples produced by behaviour code. LoadSound chooses
 * the mode flags, CreateKitSound describes the source to the kit, and ReadSoundProperties takes
 * back what the kit found. CreateChannel then plays either the shared sound or, for streams, a
 * sound that no other playback is using. The kit calls back into the static Download and PCM
 * functions, which find their object through user data. Cleanup releases the sounds before a
 * reload and on destruction.
 */
#include "Runtime/Audio/AudioClip.h"
#include <atomic>
#include <cmath>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerThread.h"
#include "Runtime/Audio/ScriptBufferPool.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceImage.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AudioClip)
DUROZ_IMPLEMENT_SERIALIZE(AudioClip)

using namespace AudioKit;

namespace
{
    // The four first fields of the stored form carry this type-tree flag.
    const int kClipHeaderMetaFlag = 16;

    // When set, these two take the place of the managed calls in InvokeReader and
    // InvokeSetPosition. They are atomic because the kit's callbacks load them and may run on
    // another thread than the one that stores them.
    std::atomic<bool (*)(AudioClip&, float*, int)> gScriptRead{ nullptr };
    std::atomic<bool (*)(AudioClip&, int)> gScriptSetPosition{ nullptr };
    // Called by CreateChannel with the old owner when a finished stream instance is about to get a
    // new channel.
    std::atomic<AudioClip::ChannelEndedFunction> gChannelEnded{ nullptr };

    // One opening of a download by the kit, created in DownloadOpen and deleted in DownloadClose.
    // The position is the read cursor in bytes; the size is the estimate made at opening and is
    // not updated as more bytes arrive.
    struct DownloadHandle
    {
        WWW* download;
        uint32_t position;
        uint32_t size;
    };

    // The held bytes of a download under its lock.
    class LockedDownload
    {
    public:
        // The lock lasts as long as this object, so a pointer from Data must not be used after it
        // goes out of scope.
        explicit LockedDownload(WWW& download) : m_Download(download) { m_Download.LockPartialData(); }
        ~LockedDownload() { m_Download.UnlockPartialData(); }
        size_t Size() const { return m_Download.GetPartialSize(); }
        const uint8_t* Data() const { return m_Download.GetPartialData(); }

    private:
        WWW& m_Download;
    };

    // Explicit saturation into int32 first (C++ leaves the out-of-range conversion undefined), then
    // the low bits are what is stored.
    int32_t SaturateToInt32(float value)
    {
        // NaN fails both range comparisons below, so it needs its own test before the cast.
        if (std::isnan(value))
            return 0;
        // As a float this constant rounds to 2147483648, so the test catches that value too. The
        // largest float below it, 2147483520, still fits the cast.
        if (value >= 2147483647.0f)
            return INT32_MAX;
        if (value <= -2147483648.0f)
            return INT32_MIN;
        return (int32_t)value;
    }

    // The byte count is that of the source, and out must have room for one float per whole sample.
    // Returns false and writes nothing for a format without a conversion.
    bool ConvertToFloat(int format, const uint8_t* in, uint32_t bytes, float* out)
    {
        switch (format)
        {
            case kFormatPCM8:
                // Samples are signed: byte 0x80 is -128 and becomes -1.0, while 0x7F becomes
                // 0.9921875.
                for (uint32_t i = 0; i < bytes; i++)
                    out[i] = (float)(int8_t)in[i] * 0.0078125f;
                return true;
            case kFormatPCM16:
                for (uint32_t i = 0; i < bytes / 2; i++)
                {
                    int16_t v;
                    // Copying the bytes puts no alignment demand on the source pointer.
                    memcpy(&v, in + i * 2, 2);
                    out[i] = (float)v * 0.000030517578125f;
                }
                return true;
            case kFormatPCM24:
                for (uint32_t i = 0; i < bytes / 3; i++)
                {
                    const uint8_t* p = in + i * 3;
                    // Three little-endian bytes make an unsigned 24-bit value whose sign must be
                    // restored by hand. The bytes 00 00 80 give 0x800000; subtracting 0x1000000
                    // leaves -8388608, which scales to -1.0.
                    int32_t v = (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16));
                    if ((v & 0x800000) != 0)
                        v -= 0x1000000;
                    out[i] = (float)v * 1.1920928955078125e-07f;
                }
                return true;
            case kFormatPCM32:
                for (uint32_t i = 0; i < bytes / 4; i++)
                {
                    int32_t v;
                    memcpy(&v, in + i * 4, 4);
                    out[i] = (float)v * 4.656612873077393e-10f;
                }
                return true;
            case kFormatPCMFloat:
                memcpy(out, in, bytes);
                return true;
            default:
                return false;
        }
    }

    // The byte count here is that of the destination, so the number of floats read follows from
    // the format. The scales mirror ConvertToFloat: in PCM16, 0.5 becomes 16384 and -1.0 becomes
    // -32768. An unknown format writes nothing.
    void ConvertFromFloat(int format, const float* in, uint32_t bytes, uint8_t* out)
    {
        switch (format)
        {
            case kFormatPCM8:
                for (uint32_t i = 0; i < bytes; i++)
                    out[i] = (uint8_t)((uint32_t)SaturateToInt32(in[i] * 128.0f) & 0xFF);
                break;
            case kFormatPCM16:
                for (uint32_t i = 0; i < bytes / 2; i++)
                {
                    const uint16_t v = (uint16_t)((uint32_t)SaturateToInt32(in[i] * 32768.0f) & 0xFFFF);
                    memcpy(out + i * 2, &v, 2);
                }
                break;
            case kFormatPCM24:
                for (uint32_t i = 0; i < bytes / 3; i++)
                {
                    // Kept unsigned so the shifts simply pick out bytes. For -1.0 the value is
                    // 0xFF800000, stored as 00 00 80, the form ConvertToFloat reads back.
                    const uint32_t v = (uint32_t)SaturateToInt32(in[i] * 8388608.0f);
                    out[i * 3] = (uint8_t)v;
                    out[i * 3 + 1] = (uint8_t)(v >> 8);
                    out[i * 3 + 2] = (uint8_t)(v >> 16);
                }
                break;
            case kFormatPCM32:
                for (uint32_t i = 0; i < bytes / 4; i++)
                {
                    // At this width the saturation does the limiting: 1.0 scales to 2147483648 and
                    // is stored as INT32_MAX.
                    const int32_t v = SaturateToInt32(in[i] * 2147483648.0f);
                    memcpy(out + i * 4, &v, 4);
                }
                break;
            case kFormatPCMFloat:
                memcpy(out, in, bytes);
                break;
            default:
                break;
        }
    }

    // A paused channel counts as busy, so CreateChannel does not take its stream away for another
    // playback. A null channel, or one whose queries fail, counts as free.
    bool ChannelIsBusy(Channel channel)
    {
        if (channel.IsNull())
            return false;
        bool playing = false, paused = false;
        if (channel.IsPlaying(&playing) == kOk && playing)
            return true;
        return channel.GetPaused(&paused) == kOk && paused;
    }

    // Relies on the clip pointer that CreateKitSound and GiveSound put in the sound's user data.
    // Null tells the callbacks there is no clip to serve.
    AudioClip* ClipOfSound(Sound* sound)
    {
        void* userData = nullptr;
        if (sound == nullptr || sound->GetUserData(&userData) != kOk)
            return nullptr;
        return static_cast<AudioClip*>(userData);
    }

    // A locked range can come back in two pieces; an unused piece keeps a null pointer and zero
    // length.
    struct LockedRange
    {
        void* parts[2] = { nullptr, nullptr };
        uint32_t lengths[2] = { 0, 0 };
    };

    // The sound locked over wanted bytes from the frame; the kit's text logged when it refuses.
    bool LockSamples(Sound* sound, int offsetFrames, uint32_t frameBytes, uint32_t wanted, int instanceID, LockedRange& locked)
    {
        // The kit takes bytes, so the frame offset is scaled: frame 100 of 16-bit stereo starts at
        // byte 400. After a success the caller must unlock with the same pointers and lengths.
        const int result = sound->Lock((uint32_t)offsetFrames * frameBytes, wanted, &locked.parts[0], &locked.parts[1], &locked.lengths[0], &locked.lengths[1]);
        if (result == kOk)
            return true;
        ErrorStringObject(ErrorText(result), instanceID);
        return false;
    }

    // Each locked part's bytes, up to wanted bytes in all, with the sample they start at.
    template<class Visit>
    void VisitLockedParts(const LockedRange& locked, uint32_t wanted, int bytesPerSample, Visit visit)
    {
        // With 12 bytes wanted, 2-byte samples and two parts of 8 bytes, the visits are 8 bytes at
        // sample 0 and then 4 bytes at sample 4. The sample size must not be zero, and the first
        // part has to end on a whole sample for the second index to be right.
        uint32_t done = 0;
        for (int p = 0; p < 2 && done < wanted && locked.parts[p] != nullptr; p++)
        {
            const uint32_t bytes = locked.lengths[p] < wanted - done ? locked.lengths[p] : wanted - done;
            visit(static_cast<uint8_t*>(locked.parts[p]), bytes, done / (uint32_t)bytesPerSample);
            done += bytes;
        }
    }

    // A clip's behaviour callback; an exception is logged (by the invocation) against the clip.
    bool InvokeOnClip(ScriptingInvocation& invocation, MonoObject* managed, int instanceID)
    {
        // The result is false only when the call threw, which tells the caller not to use what the
        // callback left behind.
        invocation.object = managed;
        invocation.logContext = instanceID;
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        return exception == nullptr;
    }
}

AudioClip::AudioClip(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Format(0)
    , m_Type(0)
    , m_3D(true)
    , m_UseHardware(false)
    , m_Stream(kDecompressOnLoad)
    , m_AudioData(kMemAudioData)
    , m_Frequency(0)
    , m_Channels(0)
    , m_BitsPerSample(0)
    , m_ResourceOffset(0)
    , m_ResourceSize(0)
    , m_UserCreated(false)
    , m_UserLengthFrames(0)
    , m_UserStream(true)
    , m_Download(nullptr)
    , m_FromDownload(false)
    , m_StreamWhileDownloading(false)
    , m_Sound(nullptr)
    , m_LoadState(kNotLoaded)
    , m_ScriptDomain(nullptr)
    , m_ReaderMethod(nullptr)
    , m_SetPositionMethod(nullptr)
{
}

AudioClip::~AudioClip()
{
    // Sounds go before the download because a sound opened on it reads through m_Download in its
    // file callbacks.
    Cleanup();
    ReleaseDownload();
}

// The audio is stored in one of two forms: inline bytes, or a size and offset into a resource
// image. The second form is recognised only by binary reads; the other transfers handle just the
// inline array.
template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Format, "m_Format", kClipHeaderMetaFlag);
    transfer.Transfer(m_Type, "m_Type", kClipHeaderMetaFlag);
    transfer.Transfer(m_3D, "m_3D", kClipHeaderMetaFlag);
    transfer.Transfer(m_UseHardware, "m_UseHardware", kClipHeaderMetaFlag);
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream");
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        CachedReader& reader = transfer.GetCachedReader();
        // The image has to be made active before the query below, which decides between the two
        // stored forms.
        if (m_Stream == kStreamFromDisc)
            reader.SetActiveResourceImage(kResourceImageStreamed);
        if (ResourceImage* image = reader.GetActiveResourceImage())
        {
            uint32_t size = 0, offset = 0;
            // Size comes before offset in the stored data, so these two reads cannot be swapped.
            reader.Read(size);
            reader.Read(offset);
            m_ResourceSize = size;
            m_ResourceOffset = offset;
            m_ResourcePath = image->GetPath();
            // The image is deactivated once this clip has taken its range, so that it does not
            // stay active for later reads.
            reader.ClearActiveResourceImage();
            m_AudioData.clear();
            return;
        }
        // A path left from an earlier read would win over the inline bytes in CalculateMode and
        // CreateKitSound.
        m_ResourcePath.clear();
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
}

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A clip created by code has no source yet; its sound comes later through calls such as
    // InitUserClip, AttachDownload or GiveSound.
    if ((mode & kAwakeCreatedByCode) != 0)
        return;
    LoadSound();
}

// Expects the extension without its dot and ignores case, so "MP3" and "mp3" are equal. Anything
// not listed, the empty string included, is unknown.
int AudioClip::AudioTypeOfExtension(const core::string& extension)
{
    const core::string lower = ToLowerCopy(extension);
    if (lower == "it")
        return kSoundTypeIT;
    if (lower == "mod")
        return kSoundTypeMOD;
    if (lower == "mp2" || lower == "mp3")
        return kSoundTypeMPEG;
    if (lower == "ogg")
        return kSoundTypeOggVorbis;
    if (lower == "s3m")
        return kSoundTypeS3M;
    if (lower == "wav")
        return kSoundTypeWAV;
    if (lower == "xm")
        return kSoundTypeXM;
    return kSoundTypeUnknown;
}

bool AudioClip::IsTrackerType(int type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

core::string AudioClip::ExtensionOfURL(const char* url)
{
    if (url == nullptr)
        return core::string();
    // Searching from the last slash keeps dots in folder names out of the result: "music.v2/clip"
    // has no extension, and "music.v2/clip.ogg" gives "ogg".
    const char* slash = strrchr(url, '/');
    const char* dot = strrchr(slash != nullptr ? slash : url, '.');
    return dot != nullptr ? core::string(dot + 1) : core::string();
}

// Ogg Vorbis is a known type but is reported as unsupported, in line with its refusal in
// AttachDownload. A null extension is treated as empty and so is unsupported.
bool AudioClip::IsFormatSupportedByPlatform(const char* extension)
{
    const int type = AudioTypeOfExtension(extension != nullptr ? core::string(extension) : core::string());
    return type != kSoundTypeUnknown && type != kSoundTypeOggVorbis;
}

// Copies the bytes and settings but makes no sound; LoadSound has to follow. The resource path is
// cleared because it would take precedence over the bytes.
void AudioClip::SetAudioData(const uint8_t* bytes, size_t size, int type, int format, bool threeD, bool useHardware, int loadMode)
{
    m_AudioData.assign(bytes, bytes + size);
    m_Type = type;
    m_Format = format;
    m_3D = threeD;
    m_UseHardware = useHardware;
    m_Stream = loadMode;
    m_ResourcePath.clear();
}

// The counterpart of SetAudioData for audio left on disc: it drops the held bytes, and it too
// needs a LoadSound afterwards.
void AudioClip::SetStreamedResource(const core::string& path, uint32_t offset, uint32_t size)
{
    m_ResourcePath = path;
    m_ResourceOffset = offset;
    m_ResourceSize = size;
    m_Stream = kStreamFromDisc;
    m_AudioData.clear();
}

// The order of the tests sets the precedence: user clip, then resource path, then bytes in memory.
// CreateKitSound tests these sources in the same order, and the two must stay in step, or the
// flags would describe another source than the info does.
uint32_t AudioClip::CalculateMode() const
{
    uint32_t mode = kModeLoopNormal | kModeSoftware | kModeMPEGSearch | kMode3DCustomRolloff | (m_3D ? kMode3D : kMode2D);
    if (m_UserCreated)
        mode |= kModeOpenUser | (m_UserStream ? kModeCreateStream : kModeCreateSample);
    else if (!m_ResourcePath.empty())
        mode |= kModeCreateStream;
    else if (m_Stream == kCompressedInMemory)
    {
        // Types outside this list, Ogg Vorbis for one, are opened as streams over the bytes in
        // memory, which must then stay held while the sound lives.
        const bool compressible = m_Type == kSoundTypeAIFF || IsTrackerType(m_Type) || m_Type == kSoundTypeMPEG || m_Type == kSoundTypeWAV || m_Type == kSoundTypeXMA;
        mode |= kModeOpenMemory | (compressible ? kModeCreateCompressedSample : kModeCreateStream);
    }
    else
        mode |= kModeOpenMemory | kModeCreateSample;
    if (IsTrackerType(m_Type) || m_Type == kSoundTypeMPEG)
        mode |= kModeAccurateTime;
    return mode;
}

// For downloads, m_StreamWhileDownloading and not m_Stream chooses between stream and sample. No
// open-memory flag is set, since the bytes arrive through the file callbacks.
uint32_t AudioClip::CalculateDownloadMode() const
{
    uint32_t mode = (m_3D ? kMode3D : kMode2D) | kModeSoftware | kModeLoopNormal | kMode3DCustomRolloff;
    mode |= m_Type == kSoundTypeMPEG ? kModeMPEGSearch : kModeIgnoreTags;
    if (m_Type == kSoundTypeRaw)
        mode |= kModeOpenRaw;
    mode |= m_StreamWhileDownloading ? kModeCreateStream : kModeCreateSample;
    if (IsTrackerType(m_Type) || m_Type == kSoundTypeMPEG)
        mode |= kModeAccurateTime;
    return mode;
}

// Asks the sound itself instead of recomputing the mode, so the answer also holds for a sound
// handed in through GiveSound.
bool AudioClip::IsStreamSound() const
{
    uint32_t mode = 0;
    return m_Sound != nullptr && m_Sound->GetMode(&mode) == kOk && (mode & kModeCreateStream) != 0;
}

// Returns a new sound that the caller must store or release, or null when there is no audio
// system, no source data, or the kit refuses. It does not touch m_Sound, but it may empty
// m_AudioData on success.
Sound* AudioClip::CreateKitSound(uint32_t mode)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    CreateSoundInfo info;
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.length = m_AudioData.size();
    info.defaultFrequency = m_Frequency;
    info.channels = m_Channels;
    // ClipOfSound reads this pointer back when the kit asks for samples or a position change.
    info.userData = this;
    const void* name = m_AudioData.data();
    // Declared outside the branches because name may point into it until the last CreateSound
    // call.
    dynamic_array<UTF16> widePath(kMemTempAlloc);
    if (m_FromDownload)
    {
        info.length = 0;
        info.decodeBufferSize = kDownloadDecodeFrames;
        info.fileOpen = &AudioClip::DownloadOpen;
        info.fileClose = &AudioClip::DownloadClose;
        info.fileRead = &AudioClip::DownloadRead;
        info.fileSeek = &AudioClip::DownloadSeek;
        // Reaches the Download functions as their userData argument. The URL serves only as the
        // name; the bytes come through the callbacks.
        info.fileUserData = m_Download;
        name = m_Download != nullptr ? m_Download->GetUrl() : "";
    }
    else if (m_UserCreated)
    {
        // 64 bits: a size the kit cannot hold is its to refuse, not a wrapped count.
        info.length = (uint64_t)(m_Channels > 0 ? m_Channels : 0) * (uint64_t)(m_UserLengthFrames > 0 ? m_UserLengthFrames : 0) * 4u;
        info.pcmRead = &AudioClip::PCMReadCallback;
        info.pcmSetPosition = &AudioClip::PCMSetPositionCallback;
        name = nullptr;
    }
    else if (!m_ResourcePath.empty())
    {
        info.length = m_ResourceSize;
        info.fileOffset = m_ResourceOffset;
        ConvertUTF8ToUTF16Array(m_ResourcePath, widePath);
        // The path is passed as a bare pointer, so the array must carry its own terminator.
        widePath.push_back(0);
        widePath.push_back(0);
        name = widePath.data();
        mode |= kModeUnicode;
    }
    else if (m_AudioData.empty())
        return nullptr;

    const bool stream = IsStreamMode(mode);
    if (stream && m_Type == kSoundTypeMPEG)
    {
        // A streamed MPEG tries the audio queue first, limited to software decoding unless the
        // clip asks for hardware.
        info.suggestedSoundType = kSoundTypeAudioQueue;
        info.audioQueuePolicy = m_UseHardware ? kAudioQueuePolicyDefault : kAudioQueuePolicySoftwareOnly;
    }
    Sound* sound = nullptr;
    int result = manager->CreateSound(name, mode, info, &sound);
    // Only a format refusal from the audio queue leads to a second try, with the plain MPEG type.
    // Other errors go straight to the failure path.
    if (result == kErrFormat && info.suggestedSoundType == kSoundTypeAudioQueue)
    {
        info.suggestedSoundType = kSoundTypeMPEG;
        result = manager->CreateSound(name, mode, info, &sound);
    }
    if (result != kOk)
    {
        // The kit refusing what behaviour code or a resource file asked for is worth a message.
        if (m_UserCreated || !m_ResourcePath.empty())
            ErrorStringObject(ErrorText(result), GetInstanceID());
        return nullptr;
    }
    // The sound is opened with the loop flag but starts out not looping; the 2D or 3D choice is
    // passed along with that change.
    sound->SetMode(kModeLoopOff | (mode & (kMode2D | kMode3D)));
    // A fully decoded sample no longer needs its source bytes. Compressed samples and memory
    // streams keep theirs. After this, the clip cannot be rebuilt from memory, which is why
    // ReloadAfterReopen has a path to disk.
    if ((mode & kModeOpenMemory) != 0 && (mode & kModeCreateSample) != 0)
    {
        m_AudioData.clear();
    }
    return sound;
}

// Type and format are taken from the kit only where the clip has none, so stored values win.
// Channels, bits, frequency and the 3D flag are overwritten each time, with the frequency cut to
// whole hertz.
void AudioClip::ReadSoundProperties(Sound* sound)
{
    int type = 0, format = 0, channels = 0, bits = 0;
    sound->GetFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    sound->GetDefaults(&frequency, nullptr);
    m_Frequency = (int)frequency;
    uint32_t mode = 0;
    sound->GetMode(&mode);
    m_3D = (mode & kMode3D) != 0;
}

// Starts by dropping the current sounds, so a reload also stops the playing stream instances. On
// failure the clip is left without a sound and in the not-loaded state.
bool AudioClip::LoadSound()
{
    Cleanup();
    m_LoadState = kNotLoaded;
    // A download that does not stream makes its sound once it is complete.
    if (m_FromDownload && !m_StreamWhileDownloading && (m_Download == nullptr || !m_Download->IsDone()))
        return false;
    const uint32_t mode = m_FromDownload ? CalculateDownloadMode() : CalculateMode();
    Sound* sound = CreateKitSound(mode);
    if (sound == nullptr)
        return false;
    m_Sound = sound;
    m_LoadState = kLoaded;
    const bool stream = IsStreamMode(mode);
    // The first stream sound is both m_Sound and an instance with no channel, so the first
    // CreateChannel finds it idle and uses it. Hardware and download streams stay out of the list
    // because CreateChannel opens a new sound for each of their playbacks.
    if (stream && !m_UseHardware && !m_StreamWhileDownloading)
        m_StreamInstances.push_back(StreamInstance{ sound, Channel() });
    // Has to come before the release below: for a hardware stream this sound serves only to learn
    // the properties. The clip then counts as loaded although m_Sound is null.
    ReadSoundProperties(sound);
    if (m_UseHardware && stream)
    {
        // Each playback makes its own.
        m_Sound->Release();
        m_Sound = nullptr;
    }
    return true;
}

void AudioClip::Cleanup()
{
    ScriptingBlockingWait wait;
    // m_Sound may also be in the instance list; this flag keeps it from being released twice.
    bool soundAmongInstances = false;
    for (StreamInstance& instance : m_StreamInstances)
    {
        if (!instance.channel.IsNull())
            instance.channel.Stop();
        if (instance.sound == m_Sound)
            soundAmongInstances = true;
        instance.sound->Release();
    }
    m_StreamInstances.clear();
    if (m_Sound != nullptr && !soundAmongInstances)
        m_Sound->Release();
    m_Sound = nullptr;
}

// A clip that still has its source is rebuilt from it. One whose bytes were dropped after decoding
// has nothing left in memory and is read from disk again.
void AudioClip::ReloadAfterReopen()
{
    if (!m_AudioData.empty() || m_UserCreated || m_FromDownload || !m_ResourcePath.empty())
    {
        LoadSound();
        return;
    }
    PersistentManager* persistent = GetPersistentManager();
    if (persistent != nullptr)
        persistent->ReloadFromDisk(this);
}

// Without a download this is true at once, whether or not a sound exists. With one, each call
// until the load succeeds tries again, so polling it turns an arriving download into a sound.
bool AudioClip::IsReadyToPlay()
{
    if (m_Download == nullptr || m_LoadState == kLoaded)
        return true;
    return LoadSound();
}

// Samples share m_Sound between playbacks, download and hardware streams get a new sound each
// time, and other streams reuse an idle instance or add one. A null channel is returned when no
// sound can be had.
Channel AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return Channel();
    const uint32_t mode = m_FromDownload ? CalculateDownloadMode() : CalculateMode();
    Channel channel;
    if (!IsStreamMode(mode))
    {
        if (m_Sound == nullptr)
            return Channel();
        channel = manager->PlaySound(m_Sound, true);
    }
    else if ((m_FromDownload && m_StreamWhileDownloading) || m_UseHardware)
    {
        // These streams hold one sound at a time, so the sound of the previous playback is
        // released before the next is opened.
        if (m_Sound != nullptr)
            m_Sound->Release();
        m_Sound = CreateKitSound(mode);
        if (m_Sound == nullptr)
        {
            m_LoadState = kNotLoaded;
            return Channel();
        }
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        // The first free instance is taken. If the only instance is busy, a second playback adds
        // another; once the first has finished, a third playback reuses it and the list stays at
        // two.
        StreamInstance* idle = nullptr;
        for (StreamInstance& instance : m_StreamInstances)
        {
            if (!ChannelIsBusy(instance.channel))
            {
                idle = &instance;
                break;
            }
        }
        if (idle != nullptr)
        {
            // The previous owner must hear that its channel ended before the next line overwrites
            // the handle, because afterwards the instance knows only the new playback.
            void* owner = nullptr;
            const ChannelEndedFunction ended = gChannelEnded.load();
            if (!idle->channel.IsNull() && ended != nullptr && idle->channel.GetUserData(&owner) == kOk && owner != nullptr)
                ended(owner, idle->channel);
            idle->channel = manager->PlaySound(idle->sound, true);
            channel = idle->channel;
        }
        else
        {
            Sound* sound = CreateKitSound(mode);
            if (sound == nullptr)
                return Channel();
            channel = manager->PlaySound(sound, true);
            // Stored even if playing gave no channel: the instance then counts as idle for the
            // next call, and Cleanup still releases its sound.
            m_StreamInstances.push_back(StreamInstance{ sound, channel });
            // Gives the length and sample queries a sound to ask when an earlier load left none.
            if (m_Sound == nullptr)
                m_Sound = sound;
        }
    }
    // Set on the channel because Set3D updates m_Sound and the existing channels but not the
    // sounds of the other instances.
    if (!channel.IsNull())
        channel.SetMode(m_3D ? kMode3D : kMode2D);
    return channel;
}

// The clip takes over the sound, and a later Cleanup releases it. Null just empties the clip.
void AudioClip::GiveSound(Sound* sound)
{
    Cleanup();
    SetupScriptCallbacks();
    m_Sound = sound;
    m_LoadState = sound != nullptr ? kLoaded : kNotLoaded;
    if (sound == nullptr)
        return;
    ReadSoundProperties(sound);
    // Without this the PCM callbacks could not find the clip from a sound that CreateKitSound did
    // not make for it.
    sound->SetUserData(this);
}

void AudioClip::Set3D(bool threeD)
{
    m_3D = threeD;
    const uint32_t bits = threeD ? kMode3D : kMode2D;
    if (m_Sound != nullptr)
    {
        uint32_t mode = 0;
        m_Sound->GetMode(&mode);
        // The loop bits are read back and passed again so that switching between 2D and 3D does
        // not change looping.
        m_Sound->SetMode((mode & (kModeLoopOff | kModeLoopNormal)) | bits);
    }
    for (StreamInstance& instance : m_StreamInstances)
    {
        if (!instance.channel.IsNull())
            instance.channel.SetMode(bits);
    }
}

// Zero stands for both no sound and a failed query. A hardware stream has no sound between loading
// and its first playback, so it reports zero then.
float AudioClip::GetLengthSeconds() const
{
    uint32_t milliseconds = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(&milliseconds, kTimeUnitMS) != kOk)
        return 0.0f;
    return (float)milliseconds / 1000.0f;
}

uint32_t AudioClip::GetSampleCount() const
{
    uint32_t frames = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(&frames, kTimeUnitPCM) != kOk)
        return 0;
    return frames;
}

// A missing sound is refused silently, while a stream logs the caller's text, since only samples
// can be locked for direct access.
bool AudioClip::HasSampleSound(const char* streamRefusal) const
{
    if (m_Sound == nullptr)
        return false;
    if (!IsStreamSound())
        return true;
    ErrorStringObject(streamRefusal, GetInstanceID());
    return false;
}

// floatCount counts single values over all channels, whereas offsetFrames counts frames, each
// holding one value per channel.
void AudioClip::GetData(float* data, int floatCount, int offsetFrames)
{
    if (!HasSampleSound("Cannot get data from streamed sample"))
        return;
    const int bytesPerSample = FormatBytes(m_Format);
    if (m_Channels <= 0 || floatCount <= 0 || data == nullptr)
        return;
    const uint32_t clipFrames = GetSampleCount();
    // An offset outside the clip's frames reads nothing.
    if (offsetFrames < 0 || (uint32_t)offsetFrames >= clipFrames)
        return;
    // The division drops an incomplete last frame: 7 floats of a stereo clip ask for 3 frames.
    uint32_t frames = (uint32_t)(floatCount / m_Channels);
    if (clipFrames < frames)
    {
        WarningStringObject(Format("Data longer than the AudioClip: %s. %i sample(s) copied", GetName(), (int)clipFrames), GetInstanceID());
        frames = clipFrames;
    }
    if (frames == 0)
        return;
    if (bytesPerSample == 0)
    {
        ErrorStringObject("Conversion from this format NOT supported", GetInstanceID());
        return;
    }
    // For 16-bit stereo a frame is 4 bytes, so 100 frames ask for 400 bytes.
    const uint32_t frameBytes = (uint32_t)(m_Channels * bytesPerSample);
    const uint32_t wanted = frames * frameBytes;
    LockedRange locked;
    if (!LockSamples(m_Sound, offsetFrames, frameBytes, wanted, GetInstanceID(), locked))
        return;
    const uint32_t lockedBytes = locked.lengths[0] + locked.lengths[1];
    if (locked.parts[1] != nullptr && lockedBytes > wanted)
        WarningStringObject(Format("Array can not hold the number of samples (%d)", (int)((lockedBytes - wanted) / (uint32_t)bytesPerSample)), GetInstanceID());
    else
        VisitLockedParts(locked, wanted, bytesPerSample, [&](const uint8_t* part, uint32_t bytes, uint32_t sample) { ConvertToFloat(m_Format, part, bytes, data + sample); });
    // Runs after either branch above, with exactly what the lock returned, so each successful lock
    // is matched.
    m_Sound->Unlock(locked.parts[0], locked.parts[1], locked.lengths[0], locked.lengths[1]);
}

void AudioClip::SetData(const float* data, int floatCount, int offsetFrames)
{
    if (!HasSampleSound("Cannot set data on streamed sample"))
        return;
    const int bytesPerSample = FormatBytes(m_Format);
    if (m_Channels <= 0 || floatCount <= 0 || data == nullptr || offsetFrames < 0)
        return;
    const uint32_t clipFrames = GetSampleCount();
    // 64 bits keep the sum with the offset from wrapping in the comparison below.
    uint64_t frames = (uint64_t)(floatCount / m_Channels);
    if ((uint64_t)offsetFrames + frames > clipFrames)
    {
        // With 1000 frames in the clip, an offset of 900 and 200 frames of data, 100 are discarded
        // and 100 are written. An offset at or past the end leaves zero frames and nothing is
        // written.
        const uint64_t excess = (uint64_t)offsetFrames + frames - clipFrames;
        WarningStringObject(Format("Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(), (int)excess), GetInstanceID());
        frames = (uint32_t)offsetFrames < clipFrames ? clipFrames - (uint32_t)offsetFrames : 0;
    }
    if (frames == 0 || bytesPerSample == 0)
        return;
    const uint32_t frameBytes = (uint32_t)(m_Channels * bytesPerSample);
    const uint32_t wanted = (uint32_t)frames * frameBytes;
    LockedRange locked;
    if (!LockSamples(m_Sound, offsetFrames, frameBytes, wanted, GetInstanceID(), locked))
        return;
    VisitLockedParts(locked, wanted, bytesPerSample, [&](uint8_t* part, uint32_t bytes, uint32_t sample) { ConvertFromFloat(m_Format, data + sample, bytes, part); });
    m_Sound->Unlock(locked.parts[0], locked.parts[1], locked.lengths[0], locked.lengths[1]);
}

// The fields must be set before LoadSound, which derives the mode and the sound info from them.
// Samples are 32-bit floats, which is what the reader callback delivers.
bool AudioClip::InitUserClip(const core::string& name, int lengthFrames, int channels, int frequency, bool threeD, bool stream)
{
    Reset();
    Cleanup();
    m_UserCreated = true;
    m_UserLengthFrames = lengthFrames;
    m_UserStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = threeD;
    m_Format = kFormatPCMFloat;
    m_BitsPerSample = 32;
    SetName(name.c_str());
    // Comes before LoadSound so that the domain and methods are in place if the kit asks for
    // samples while it opens the sound.
    SetupScriptCallbacks();
    return LoadSound();
}

// Looks the methods up ahead of time so the callbacks need no lookup. Both are cleared first, so a
// clip without a managed object keeps no method from an earlier setup.
void AudioClip::SetupScriptCallbacks()
{
    m_ScriptDomain = GetCurrentScriptingDomain();
    m_ReaderMethod = nullptr;
    m_SetPositionMethod = nullptr;
    MonoManager* scripting = GetMonoManager();
    if (GetCachedScriptingObject() == nullptr || scripting == nullptr)
        return;
    ScriptingMethodCache& methods = scripting->GetScriptingMethodCache();
    m_ReaderMethod = methods.GetMethod(kEngineAssemblyName, kEngineNameSpace, "AudioClip", "InvokePCMReaderCallback_Internal", kScriptingMethodAny);
    m_SetPositionMethod = methods.GetMethod(kEngineAssemblyName, kEngineNameSpace, "AudioClip", "InvokePCMSetPositionCallback_Internal", kScriptingMethodAny);
}

void AudioClip::SetScriptCallbacks(const ScriptCallbacks& callbacks)
{
    gScriptRead.store(callbacks.read);
    gScriptSetPosition.store(callbacks.setPosition);
}

void AudioClip::SetChannelEndedFunction(ChannelEndedFunction function)
{
    gChannelEnded.store(function);
}

// False tells PCMReadCallback to stop and drop the piece. A native read function, when set, is
// used instead of the managed method and its result is passed on.
bool AudioClip::InvokeReader(float* data, int count)
{
    if (bool (*read)(AudioClip&, float*, int) = gScriptRead.load())
        return read(*this, data, count);
    MonoObject* managed = GetCachedScriptingObject();
    AudioManager* manager = GetAudioManagerPtr();
    if (m_ReaderMethod == nullptr || managed == nullptr || manager == nullptr)
        return true;
    // The array comes from a shared pool, which is why the count must stay within the pool's array
    // length; PCMReadCallback sees to that by splitting.
    MonoArray* array = manager->GetScriptBufferPool().TakeReaderArray(count);
    if (array == nullptr)
        return true;
    ScriptingInvocation invocation(m_ReaderMethod);
    invocation.arguments.AddArray(array);
    if (!InvokeOnClip(invocation, managed, GetInstanceID()))
        return false;
    // The managed method fills the array in place, so the samples can be copied out only after the
    // call.
    memcpy(data, ScriptingArrayElementAddressSized(array, (int)sizeof(float), 0), (size_t)count * sizeof(float));
    return true;
}

bool AudioClip::InvokeSetPosition(int position)
{
    if (bool (*setPosition)(AudioClip&, int) = gScriptSetPosition.load())
        return setPosition(*this, position);
    MonoObject* managed = GetCachedScriptingObject();
    if (m_SetPositionMethod == nullptr || managed == nullptr)
        return true;
    ScriptingInvocation invocation(m_SetPositionMethod);
    invocation.arguments.AddInt(position);
    return InvokeOnClip(invocation, managed, GetInstanceID());
}

int AudioClip::PCMReadCallback(Sound* sound, void* data, uint32_t bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr || data == nullptr)
        return kOk;
    // Attaches the calling thread to the domain noted in SetupScriptCallbacks. If that is not
    // usable, only a native read function can still be called.
    MixerCallbackAttachment attachment(clip->m_ScriptDomain);
    if (!attachment.Usable() && gScriptRead.load() == nullptr)
        return kOk;
    // The pool's reader array holds kReaderArrayLength floats: larger asks come in pieces, each
    // copied only when the call returned without an exception.
    float piece[ScriptBufferPool::kReaderArrayLength];
    float* destination = static_cast<float*>(data);
    const uint32_t total = bytes / (uint32_t)sizeof(float);
    for (uint32_t done = 0; done < total;)
    {
        const uint32_t left = total - done;
        // With n as the pool's array length, a request for 2.5n floats becomes calls for n, n and
        // n/2.
        const int count = (int)(left < (uint32_t)ScriptBufferPool::kReaderArrayLength ? left : (uint32_t)ScriptBufferPool::kReaderArrayLength);
        if (!clip->InvokeReader(piece, count))
            break;
        memcpy(destination + done, piece, (size_t)count * sizeof(float));
        done += (uint32_t)count;
    }
    // The kit gets success even after an exception, which has then been logged and has ended the
    // loop early.
    return kOk;
}

int AudioClip::PCMSetPositionCallback(Sound* sound, int, uint32_t position, int)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return kOk;
    MixerCallbackAttachment attachment(clip->m_ScriptDomain);
    if (!attachment.Usable() && gScriptSetPosition.load() == nullptr)
        return kOk;
    clip->InvokeSetPosition((int)position);
    return kOk;
}

// True means the download was accepted, not that a sound exists. The refusals all come before the
// current download is released, so a refused call leaves that one attached.
bool AudioClip::AttachDownload(WWW* download, bool streamWhileDownloading, int audioType)
{
    if (download == nullptr)
        return false;
    const char* url = download->GetUrl();
    const core::string extension = ToLowerCopy(ExtensionOfURL(url));
    // A type given by the caller wins over the URL's extension.
    if (audioType == kSoundTypeUnknown)
        audioType = AudioTypeOfExtension(extension);
    m_Type = audioType;
    if (audioType == kSoundTypeUnknown)
    {
        ErrorString(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", url != nullptr ? url : ""));
        return false;
    }
    if (streamWhileDownloading && IsTrackerType(audioType))
    {
        ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.");
        return false;
    }
    if (audioType == kSoundTypeOggVorbis)
    {
        ErrorString(Format("Streaming of '%s' on this platform is not supported", extension.c_str()));
        return false;
    }
    ReleaseDownload();
    m_Download = download;
    // Balanced by ReleaseDownload, and keeps the download alive while the kit's callbacks read
    // from it.
    download->Retain();
    m_FromDownload = true;
    m_StreamWhileDownloading = streamWhileDownloading;
    // The result is ignored because too little may have arrived yet; IsReadyToPlay tries again
    // later.
    LoadSound();
    return true;
}

void AudioClip::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    // Cleared so that a second call, such as the destructor's, releases nothing.
    m_Download = nullptr;
}

AudioClip* AudioClip::CreateFromDownload(WWW& download, bool threeD, bool stream, int audioType)
{
    AudioClip* clip = static_cast<AudioClip*>(CreateObjectFromClassID(kClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    // Set before attaching, because AttachDownload loads at once and the mode depends on it.
    clip->Set3D(threeD);
    if (!clip->AttachDownload(&download, stream, audioType))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

AudioClip* AudioClip::CreateFromDownloadedBytes(WWW& download)
{
    AudioClip* clip = static_cast<AudioClip*>(CreateObjectFromClassID(kClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    clip->SetName(GetLastPathNameComponent(core::string(download.GetUrl() != nullptr ? download.GetUrl() : "")).c_str());
    {
        // The bytes are copied into the clip, so it does not depend on the download afterwards.
        // The scope ends before LoadSound, so the lock is not held while the kit opens the sound.
        LockedDownload locked(download);
        clip->SetAudioData(locked.Data(), locked.Data() != nullptr ? locked.Size() : 0, kSoundTypeOggVorbis, kFormatPCM16, false, false, kCompressedInMemory);
    }
    if (!clip->LoadSound())
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

int AudioClip::DownloadOpen(const char*, uint32_t* fileSize, void** handle, void* userData)
{
    WWW* download = static_cast<WWW*>(userData);
    if (download == nullptr || fileSize == nullptr || handle == nullptr)
        return kErrInvalidParam;
    size_t arrived = 0;
    float progress = 0.0f;
    {
        LockedDownload locked(*download);
        // Size and progress are read under one lock so that they describe the same moment; the
        // estimate divides one by the other.
        arrived = locked.Size();
        progress = download->GetProgress();
    }
    // Nothing to open yet. The load fails for now and can be repeated once bytes are there.
    if (arrived == 0)
        return kErrNotReady;
    // Without a Content-Length the progress stays 0: the bytes that are there are the estimate.
    double estimate = progress > 0.0f ? (double)arrived / (double)progress : (double)arrived;
    // 300000 bytes at a progress of 0.25 give an estimate of 1200000. The cap keeps the conversion
    // to 32 bits within range.
    if (estimate > 4294967295.0)
        estimate = 4294967295.0;
    DownloadHandle* opened = DUROZ_NEW(DownloadHandle, kMemAudio)();
    opened->download = download;
    opened->position = 0;
    opened->size = (uint32_t)estimate;
    *fileSize = opened->size;
    *handle = opened;
    return kOk;
}

int AudioClip::DownloadClose(void* handle, void* userData)
{
    if (userData == nullptr || handle == nullptr)
        return kErrInvalidParam;
    // Only the handle is deleted here; the reference to the download belongs to the clip.
    DUROZ_DELETE(static_cast<DownloadHandle*>(handle), kMemAudio);
    return kOk;
}

int AudioClip::DownloadRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData)
{
    DownloadHandle* opened = static_cast<DownloadHandle*>(handle);
    if (userData == nullptr || opened == nullptr || opened->download == nullptr || bytesRead == nullptr)
        return kErrInvalidParam;
    *bytesRead = 0;
    LockedDownload locked(*opened->download);
    const size_t arrived = locked.Size();
    // Tested before the subtraction below, which is unsigned and would wrap.
    if (arrived < opened->position)
        return kErrNotReady;
    const size_t left = arrived - opened->position;
    // With 1000 bytes arrived, the cursor at 900 and 256 asked for, 100 bytes are copied, the
    // cursor moves to 1000, and the result is kErrFileEnd with 100 reported as read.
    const uint32_t count = (uint32_t)(left < size ? left : size);
    if (count > 0)
        memcpy(buffer, locked.Data() + opened->position, count);
    opened->position += count;
    *bytesRead = count;
    return count < size ? kErrFileEnd : kOk;
}

int AudioClip::DownloadSeek(void* handle, uint32_t position, void* userData)
{
    DownloadHandle* opened = static_cast<DownloadHandle*>(handle);
    if (userData == nullptr || opened == nullptr || opened->download == nullptr)
        return kErrInvalidParam;
    LockedDownload locked(*opened->download);
    // The target must lie within both the bytes that have arrived and the size given at opening.
    // The end itself is allowed, and a refused seek leaves the cursor where it was.
    if (position > locked.Size() || position > opened->size)
        return kErrFileCouldNotSeek;
    opened->position = position;
    return kOk;
}
