#include "Platform/Media/AssetPlayer.h"

#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"

const char* const kPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

namespace assetplayer_detail
{
const double kAssetPlayerTickSeconds = 1.0 / 30.0;
}

AssetPlayer::AssetPlayer(double itemDuration)
    : m_Duration(itemDuration > 0.0 ? itemDuration : 0.0)
    , m_Position(0.0)
    , m_StartedAt(GetTimeSinceStartup())
    , m_Rate(0.0f)
    , m_Volume(1.0f)
    , m_Timer(0)
{
}

AssetPlayer::~AssetPlayer()
{
    if (m_Timer != 0)
        RunLoop::Main().CancelTimer(m_Timer);
}

void AssetPlayer::ReplaceCurrentItem(double itemDuration)
{
    m_Duration = itemDuration > 0.0 ? itemDuration : 0.0;
    Seek(0.0);
}

double AssetPlayer::GetCurrentTime() const
{
    const double time = m_Position + (GetTimeSinceStartup() - m_StartedAt) * m_Rate;
    if (time < 0.0)
        return 0.0;
    return time < m_Duration ? time : m_Duration;
}

void AssetPlayer::SetRate(float rate)
{
    m_Position = GetCurrentTime();
    m_StartedAt = GetTimeSinceStartup();
    m_Rate = rate;
    if (m_Rate != 0.0f && m_Timer == 0)
        m_Timer = RunLoop::Main().AddRepeatingTimer(assetplayer_detail::kAssetPlayerTickSeconds, &AssetPlayer::Tick, this);
    else if (m_Rate == 0.0f && m_Timer != 0)
    {
        RunLoop::Main().CancelTimer(m_Timer);
        m_Timer = 0;
    }
}

void AssetPlayer::Seek(double seconds)
{
    m_Position = seconds < 0.0 ? 0.0 : (seconds < m_Duration ? seconds : m_Duration);
    m_StartedAt = GetTimeSinceStartup();
}

void AssetPlayer::Update()
{
    if (m_Rate <= 0.0f || GetCurrentTime() < m_Duration)
        return;
    SetRate(0.0f);
    m_Position = m_Duration;
    NotificationCenter::Default().Post(kPlayerItemDidPlayToEndTimeNotification, this, nullptr);
}

void AssetPlayer::Tick(void* self)
{
    static_cast<AssetPlayer*>(self)->Update();
}
