// The audio manager's microphone service: record drivers by unique name and recordings into clips.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

using namespace AudioKit;

namespace
{
    // The driver's capability bits as the recording's format, first match.
    int RecordFormatOfCaps(int caps)
    {
        // The order of these tests is the preference: a driver with both PCM8 and PCM24 records in
        // PCM8, and PCM16 beats every other format.
        if ((caps & kCapsOutputFormatPCM16) != 0)
            return kFormatPCM16;
        if ((caps & kCapsOutputFormatPCM8) != 0)
            return kFormatPCM8;
        if ((caps & kCapsOutputFormatPCM24) != 0)
            return kFormatPCM24;
        if ((caps & kCapsOutputFormatPCM32) != 0)
            return kFormatPCM32;
        if ((caps & kCapsOutputFormatPCMFloat) != 0)
            return kFormatPCMFloat;
        // A driver that reports none of these bits is still tried with PCM16.
        return kFormatPCM16;
    }

    int BytesOfRecordFormat(int format)
    {
        switch (format)
        {
            case kFormatPCM8: return 1;
            case kFormatPCM24: return 3;
            case kFormatPCM32:
            case kFormatPCMFloat: return 4;
            // PCM16 lands here, the one remaining format RecordFormatOfCaps returns.
            default: return 2;
        }
    }
}

void AudioManager::ReportResultError(const char* operation, int result)
{
    ErrorString(Format("%s. result=%d (%s)", operation, result, ErrorText(result)));
}

bool AudioManager::HasMicrophoneAccess() const
{
    return GetUserAuthorizationManager().HasUserAuthorization(UserAuthorizationManager::kMicrophone);
}

void AudioManager::BuildDeviceMap()
{
    // Both containers are emptied before the access check, so a lost permission leaves no old
    // names behind.
    m_DeviceMap.clear();
    m_DeviceNames.clear();
    if (m_System == nullptr || !HasMicrophoneAccess())
        return;
    int count = 0;
    if (m_System->GetRecordNumDrivers(&count) != kOk)
        return;
    for (int i = 0; i < count; i++)
    {
        // The kit is given 255 of the 256 bytes and the last one is set to zero, so the name ends
        // even when it fills the buffer.
        char name[256] = {};
        m_System->GetRecordDriverInfo(i, name, 255);
        name[255] = 0;
        const core::string base(name);
        core::string unique = base;
        // Equal names are told apart by a number: three drivers called "Mic" become "Mic", "Mic 1"
        // and "Mic 2". A suffixed name that is already taken is skipped too.
        for (int suffix = 1; m_DeviceMap.find(unique) != m_DeviceMap.end(); suffix++)
            unique = base + Format(" %i", suffix);
        m_DeviceNames.push_back(unique);
        // The value is the kit's driver index, which the record calls expect.
        m_DeviceMap[unique] = i;
    }
}

std::vector<core::string> AudioManager::GetRecordDevices()
{
    // Listing rebuilds the map every time, while a lookup by name uses the map it finds and builds
    // one only when it is empty.
    BuildDeviceMap();
    return std::vector<core::string>(m_DeviceNames.begin(), m_DeviceNames.end());
}

int AudioManager::GetMicrophoneDeviceID(const core::string& name)
{
    if (m_DeviceMap.empty())
        BuildDeviceMap();
    const auto found = m_DeviceMap.find(name);
    return found != m_DeviceMap.end() ? found->second : 0;
}

AudioClip* AudioManager::StartRecord(const core::string& deviceName, bool loop, int lengthSeconds, int frequency)
{
    if (m_System == nullptr || !HasMicrophoneAccess())
        return nullptr;
    // The arguments are checked before the clip is made, so these exits have nothing to destroy.
    if (lengthSeconds < 1)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return nullptr;
    }
    if (frequency < 1)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return nullptr;
    }
    const int driver = GetMicrophoneDeviceID(deviceName);
    // From here on every failing exit has to destroy the clip.
    AudioClip* clip = static_cast<AudioClip*>(CreateObjectFromClassID(kClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;

    int caps = 0;
    int result = m_System->GetRecordDriverCaps(driver, &caps, nullptr, nullptr);
    if (result != kOk)
    {
        ReportResultError("Failed to get record driver caps", result);
        DestroySingleObject(clip);
        return nullptr;
    }
    const int format = RecordFormatOfCaps(caps);
    // The length is in bytes of one channel: PCM16 at 44100 Hz for 10 seconds gives 44100 × 10 × 2
    // = 882000.
    CreateSoundInfo info;
    info.channels = 1;
    info.format = format;
    info.defaultFrequency = frequency;
    // 64 bits: a length the kit cannot hold is its to refuse, not a wrapped count.
    info.length = (uint64_t)frequency * (uint64_t)lengthSeconds * (uint64_t)BytesOfRecordFormat(format);
    Sound* sound = nullptr;
    // There is no name or data to read from, so the info alone describes the empty sample that the
    // driver then fills.
    result = CreateSound(nullptr, kMode2D | kModeSoftware | kModeOpenUser | kModeCreateSample, info, &sound);
    if (result != kOk)
    {
        ReportResultError("Failed to create sound clip for recording", result);
        DestroySingleObject(clip);
        return nullptr;
    }
    result = m_System->RecordStart(driver, sound, loop);
    if (result != kOk)
    {
        // The clip has not been given the sound yet, so destroying the clip would not release it.
        sound->Release();
        DestroySingleObject(clip);
        ReportResultError("Starting Microphone failed", result);
        return nullptr;
    }
    clip->Reset();
    // The sound is handed over only once the recording runs, so no failing exit above meets a clip
    // that holds one.
    clip->GiveSound(sound);
    clip->SetName("Microphone");
    return clip;
}

void AudioManager::EndRecord(const core::string& deviceName)
{
    if (m_System == nullptr)
        return;
    // An unknown or empty name resolves to driver 0, so it stops the default driver's recording.
    m_System->RecordStop(GetMicrophoneDeviceID(deviceName));
}

bool AudioManager::IsRecording(const core::string& deviceName)
{
    if (m_System == nullptr)
        return false;
    // The result code is not looked at: the initial value is the answer if the kit leaves it
    // untouched.
    bool recording = false;
    m_System->IsRecording(GetMicrophoneDeviceID(deviceName), &recording);
    return recording;
}

int AudioManager::GetRecordPosition(const core::string& deviceName)
{
    if (m_System == nullptr)
        return 0;
    uint32_t position = 0;
    m_System->GetRecordPosition(GetMicrophoneDeviceID(deviceName), &position);
    return (int)position;
}

void AudioManager::GetDeviceCaps(const core::string& deviceName, int* minimumFrequency, int* maximumFrequency)
{
    // Both results are cleared first, so a caller reads 0 without a system. Either pointer may be
    // null.
    if (minimumFrequency != nullptr)
        *minimumFrequency = 0;
    if (maximumFrequency != nullptr)
        *maximumFrequency = 0;
    if (m_System == nullptr)
        return;
    const int result = m_System->GetRecordDriverCaps(GetMicrophoneDeviceID(deviceName), nullptr, minimumFrequency, maximumFrequency);
    if (result != kOk)
        ReportResultError("Failed to get record driver caps", result);
}
