// The texture video player's time line: an item of a given duration played on the engine clock
// at a rate (0 stopped, 1 normal speed), seekable within the item; reaching the end stops it and
// posts the end of the item on the default notification center, from a run-loop timer. Nothing
// is drawn or heard here.
#pragma once

// Posted with the player as object.
extern const char* const kPlayerItemDidPlayToEndTimeNotification; // "AVPlayerItemDidPlayToEndTimeNotification"

class AssetPlayer
{
public:
    explicit AssetPlayer(double itemDuration);
    ~AssetPlayer();
    AssetPlayer(const AssetPlayer&) = delete;
    AssetPlayer& operator=(const AssetPlayer&) = delete;

    // A new item from its start, at the current rate.
    void ReplaceCurrentItem(double itemDuration);
    double GetItemDuration() const { return m_Duration; }

    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    void SetRate(float rate);
    float GetRate() const { return m_Rate; }
    // Clamped to the item.
    void Seek(double seconds);
    double GetCurrentTime() const;

    void SetAudioMixVolume(float volume) { m_Volume = volume; }
    float GetAudioMixVolume() const { return m_Volume; }

    // The timer's step: stops at the end of the item and posts its end once.
    void Update();

private:
    static void Tick(void* self);

    double m_Duration;
    double m_Position;  // item time when the current rate began
    double m_StartedAt; // clock time the current rate began
    float m_Rate;
    float m_Volume;
    int m_Timer;
};
