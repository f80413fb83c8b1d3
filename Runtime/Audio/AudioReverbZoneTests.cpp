/*
 * Checks reverb zones from the preset table up to audible output. The table test compares rows
 * field by field, while the zone tests create a manager first, add the component and compare the
 * zone's own getters with the properties read back from its kit reverb. The listener test plays a
 * short clip and measures the level of audio captured after the clip has ended, so whatever is
 * left there is tail. The last test closes and reopens the sound system to follow the lifetime of
 * the kit reverb.
 */
#include <gtest/gtest.h>
#include "Runtime/Audio/AudioComponentTestFixture.h"
#include "Runtime/Audio/AudioReverbPresets.h"

using namespace AudioKit;

namespace
{
    using AudioReverbZoneTest = AudioComponentTest;

    // Uses exact equality even for the floats, so a value has to pass from table to zone to kit
    // without any conversion. EXPECT instead of ASSERT lets one run report several differing
    // fields.
    void ExpectRow(const ReverbProperties& expected, const ReverbProperties& actual)
    {
        EXPECT_EQ(expected.instance, actual.instance);
        EXPECT_EQ(expected.environment, actual.environment);
        EXPECT_EQ(expected.environmentDiffusion, actual.environmentDiffusion);
        EXPECT_EQ(expected.room, actual.room);
        EXPECT_EQ(expected.roomHF, actual.roomHF);
        EXPECT_EQ(expected.roomLF, actual.roomLF);
        EXPECT_EQ(expected.decayTime, actual.decayTime);
        EXPECT_EQ(expected.decayHFRatio, actual.decayHFRatio);
        EXPECT_EQ(expected.decayLFRatio, actual.decayLFRatio);
        EXPECT_EQ(expected.reflections, actual.reflections);
        EXPECT_EQ(expected.reflectionsDelay, actual.reflectionsDelay);
        EXPECT_EQ(expected.reverb, actual.reverb);
        EXPECT_EQ(expected.reverbDelay, actual.reverbDelay);
        EXPECT_EQ(expected.modulationTime, actual.modulationTime);
        EXPECT_EQ(expected.modulationDepth, actual.modulationDepth);
        EXPECT_EQ(expected.hfReference, actual.hfReference);
        EXPECT_EQ(expected.lfReference, actual.lfReference);
        EXPECT_EQ(expected.diffusion, actual.diffusion);
        EXPECT_EQ(expected.density, actual.density);
        EXPECT_EQ(expected.flags, actual.flags);
    }

    // Reads back what the kit holds, which can differ from what the zone's getters say. Without a
    // kit reverb the expectation fails but the value-initialised properties are still returned, so
    // the test goes on to its other checks instead of dereferencing null.
    ReverbProperties KitProperties(AudioReverbZone& zone)
    {
        ReverbProperties properties = {};
        EXPECT_NE(nullptr, zone.GetKitReverb());
        if (zone.GetKitReverb() != nullptr)
            zone.GetKitReverb()->GetProperties(&properties);
        return properties;
    }

    // Also false when there is no kit reverb or the query fails, so a false result alone does not
    // prove that a reverb exists and is inactive.
    bool IsActive(AudioReverbZone& zone)
    {
        bool active = false;
        return zone.GetKitReverb() != nullptr && zone.GetKitReverb()->GetActive(&active) == kOk && active;
    }
}

TEST_F(AudioReverbZoneTest, TheTablesTellingRowsAreTheKitsPublishedOnes)
{
    // Row 0 breaks the pattern of the others (environment -1, room -10000, diffusion and density
    // 0, flags 831), which is why the loop below starts at row 1.
    ExpectRow({ 0, -1, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 831 }, ReverbPresetRow(0));
    ExpectRow({ 0, 0, 1.0f, -1000, -100, 0, 1.49f, 0.83f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63 }, ReverbPresetRow(1));
    ExpectRow({ 0, 1, 1.0f, -1000, -6000, 0, 0.17f, 0.1f, 1.0f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63 }, ReverbPresetRow(2));
    // Row 23 differs from the rows above in its modulation time and depth, so a mix-up of those
    // two columns with their neighbours would show here.
    ExpectRow({ 0, 22, 1.0f, -1000, -4000, 0, 1.49f, 0.1f, 1.0f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 5000.0f, 250.0f, 100.0f, 100.0f, 63 }, ReverbPresetRow(23));
    for (int row = 1; row < kReverbPresetCount; row++)
    {
        SCOPED_TRACE(row);
        const ReverbProperties& properties = ReverbPresetRow(row);
        EXPECT_EQ(0, properties.instance);
        // The environment runs one behind the row number: row 1 has environment 0 and row 23 has
        // environment 22.
        EXPECT_EQ(row - 1, properties.environment);
        EXPECT_EQ(-1000, properties.room);
        EXPECT_EQ(100.0f, properties.diffusion);
        EXPECT_EQ(100.0f, properties.density);
        EXPECT_TRUE(properties.flags == 63u || properties.flags == 31u) << properties.flags;
    }
    // 27 is accepted by SetReverbPreset in a later test, yet it has no row of its own, so it must
    // not be used as an index into the table.
    EXPECT_FALSE(IsReverbPresetRow(27));
    EXPECT_FALSE(IsReverbPresetRow(-1));
    EXPECT_EQ(831, kReverbUserFlags);
}

TEST_F(AudioReverbZoneTest, ANewZoneCarriesPresetOnesValuesWithoutRoomRolloff)
{
    MakeManager();
    AudioReverbZone* zone = AddAudioComponent<AudioReverbZone>(MakeGameObject("zone"));
    EXPECT_EQ(10.0f, zone->GetMinDistance());
    EXPECT_EQ(15.0f, zone->GetMaxDistance());
    EXPECT_EQ(1, zone->GetReverbPreset());
    const ReverbProperties& row = ReverbPresetRow(1);
    EXPECT_EQ(row.room, zone->GetRoom());
    EXPECT_EQ(row.roomHF, zone->GetRoomHF());
    EXPECT_EQ(row.decayTime, zone->GetDecayTime());
    EXPECT_EQ(row.reflections, zone->GetReflections());
    EXPECT_EQ(row.reverb, zone->GetReverb());
    EXPECT_EQ(row.reverbDelay, zone->GetReverbDelay());
    // Checked separately because the rolloff factor is not among the fields that ExpectRow
    // compares.
    EXPECT_EQ(0.0f, zone->GetRoomRolloffFactor());
    ExpectRow(row, KitProperties(*zone));
    EXPECT_TRUE(IsActive(*zone));
}

TEST_F(AudioReverbZoneTest, SettersClampThroughTheConsistencyCheck)
{
    MakeManager();
    AudioReverbZone* zone = AddAudioComponent<AudioReverbZone>(MakeGameObject("zone"));
    // The minimum distance is still 10, so a maximum of 5 is raised to 10.
    zone->SetMaxDistance(5.0f);
    EXPECT_EQ(10.0f, zone->GetMaxDistance());
    // Room has an upper limit of 0 and the reflections delay one of 0.3, so 500 and 0.5 end at
    // those limits.
    zone->SetRoom(500);
    EXPECT_EQ(0, zone->GetRoom());
    zone->SetReflectionsDelay(0.5f);
    EXPECT_EQ(0.3f, zone->GetReflectionsDelay());
    zone->SetRoomRolloffFactor(-1.0f);
    EXPECT_EQ(0.0f, zone->GetRoomRolloffFactor());
}

TEST_F(AudioReverbZoneTest, Preset27FromPreset5KeepsItsValuesAsTheOwnOnesForTheNextApply)
{
    MakeManager();
    AudioReverbZone* zone = AddAudioComponent<AudioReverbZone>(MakeGameObject("zone"));
    zone->SetReverbPreset(5);
    const ReverbProperties& five = ReverbPresetRow(5);
    EXPECT_EQ(five.roomHF, zone->GetRoomHF());
    EXPECT_EQ(five.decayTime, zone->GetDecayTime());
    // Choosing a preset has changed the zone's getters only. The kit still holds row 1 at this
    // point, because nothing has been applied since the zone was created.
    ExpectRow(ReverbPresetRow(1), KitProperties(*zone));

    // Switching to 27 loads no row: the values copied from row 5 stay and from now on count as the
    // zone's own.
    zone->SetReverbPreset(27);
    EXPECT_EQ(five.roomHF, zone->GetRoomHF());
    EXPECT_EQ(five.decayTime, zone->GetDecayTime());
    EXPECT_EQ(five.reverb, zone->GetReverb());
    EXPECT_EQ(0.0f, zone->GetRoomRolloffFactor());
    zone->Apply();
    const ReverbProperties kit = KitProperties(*zone);
    // Environment -1 and flags 831 mark the own-values case. Row 5 itself would have given
    // environment 4, as the table test requires.
    EXPECT_EQ(-1, kit.environment);
    EXPECT_EQ(five.roomHF, kit.roomHF);
    EXPECT_EQ(five.decayTime, kit.decayTime);
    EXPECT_EQ(831u, kit.flags);

    // Own values reach the kit through the setters.
    zone->SetDecayTime(3.0f);
    // No Apply comes between the setter and this check, unlike after the preset changes above.
    EXPECT_EQ(3.0f, KitProperties(*zone).decayTime);
}

TEST_F(AudioReverbZoneTest, ADisabledZoneKeepsItsKitReverbInactiveAndEnablingReactivatesIt)
{
    MakeManager();
    AudioReverbZone* zone = AddAudioComponent<AudioReverbZone>(MakeGameObject("zone"));
    // The pointer is kept to show that disabling and enabling switch the same reverb object
    // instead of destroying it and making a new one.
    Reverb3D* reverb = zone->GetKitReverb();
    ASSERT_NE(nullptr, reverb);
    zone->SetEnabled(false);
    EXPECT_EQ(reverb, zone->GetKitReverb());
    EXPECT_FALSE(IsActive(*zone));
    zone->SetEnabled(true);
    EXPECT_EQ(reverb, zone->GetKitReverb());
    EXPECT_TRUE(IsActive(*zone));
}

TEST_F(AudioReverbZoneTest, AZoneAroundTheListenerLeavesATailAfterTheClipEnds)
{
    AudioManager* manager = MakeManager();
    AddAudioComponent<AudioListener>(MakeGameObject("ear"));
    AudioSource* source = AddSource(MakeGameObject("clap"), ConstantClip(0.5f, 2205));
    source->Play();
    manager->Update();
    // Mixing 4096 samples first carries playback past the 2205 samples of the clip, so the block
    // captured next can hold nothing but tail.
    Mix(4096);
    EXPECT_EQ(0.0f, MeanAbsolute(MixCaptured(4096))) << "no zone, no tail";

    AudioReverbZone* zone = AddAudioComponent<AudioReverbZone>(MakeGameObject("room"));
    source->Play();
    manager->Update();
    Mix(4096);
    const float tail = MeanAbsolute(MixCaptured(4096));
    EXPECT_GT(tail, 1e-4f);

    // Out of the zone's reach, or bypassing it, the clip is dry again.
    zone->SetEnabled(false);
    Mix(44100);
    source->Play();
    manager->Update();
    Mix(4096);
    EXPECT_EQ(0.0f, MeanAbsolute(MixCaptured(4096)));
    // The tail of the second play, held while the zone was off, dies away first.
    zone->SetEnabled(true);
    Mix(44100 * 4);
    // The zone is enabled during this play, so the bypass flag alone has to keep the clip dry.
    source->SetBypassReverbZones(true);
    source->Play();
    manager->Update();
    Mix(4096);
    // The bound is 5% of the earlier tail and not zero, because a reverb fades gradually and a
    // remainder of the older tail may still sound.
    EXPECT_LT(MeanAbsolute(MixCaptured(4096)), tail * 0.05f);
}

TEST_F(AudioReverbZoneTest, TheKitReverbGoesWithTheSystemAndComesBackForTheListedZones)
{
    AudioManager* manager = MakeManager();
    AudioReverbZone* zone = AddAudioComponent<AudioReverbZone>(MakeGameObject("zone"));
    ASSERT_NE(nullptr, zone->GetKitReverb());
    manager->CloseSystem();
    EXPECT_EQ(nullptr, zone->GetKitReverb());
    manager->ReopenSystem();
    EXPECT_TRUE(IsActive(*zone));
    // A count of exactly one shows that reopening made a reverb for the zone without leaving or
    // adding a second.
    EXPECT_EQ(1, AudioKitTestControl::ReverbCount(System()));
}
