// The builder program on the content that plays: sound files (WAV of every sample format, Ogg
// Vorbis made here by oggenc with a fixed serial), physic materials, colliders, bodies, audio
// sources, particle systems and the physics and audio settings. Bad sources stop it with one
// line and leave the earlier data alone; two builds are byte-identical; the engine reads back
// what the sources say.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include <box2d/b2_world.h>
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"
#include <nlohmann/json.hpp>

using namespace DataBuilderContent;
using nlohmann::json;

namespace
{
    // The settings are read back by the last round-trip test, and one error case renames
    // m_SolverIterationCount by exact text. Changing a value or a name here means changing it
    // there.
    const char* const kPlayContent = R"({ "levels": ["Scenes/Play.json"], "assets": ["Sounds/Sounds.json", "Physics/Physics.json"],
  "settings": {
    "PhysicsManager": { "m_Gravity": { "x": 0, "y": -4.5, "z": 0 }, "m_SolverIterationCount": 9 },
    "Physics2DSettings": { "m_Gravity": { "x": 0.5, "y": -3 }, "m_VelocityIterations": 5 },
    "AudioManager": { "m_Volume": 0.75 } } })";

    // The order matters: the error cases name objects by index, S8 as /objects/0, S16 as
    // /objects/1 and Vorbis as /objects/5. Grain is a texture among the sounds so that a collider
    // can name an object which exists but has the wrong class.
    const char* const kPlaySounds = R"({ "objects": [
  { "class": "AudioClip", "name": "S8", "file": "sine_s8.wav" },
  { "class": "AudioClip", "name": "S16", "file": "sine_s16.wav", "m_3D": false },
  { "class": "AudioClip", "name": "S24", "file": "sine_s24.wav" },
  { "class": "AudioClip", "name": "S32", "file": "sine_s32.wav" },
  { "class": "AudioClip", "name": "F32", "file": "sine_f32.wav" },
  { "class": "AudioClip", "name": "Vorbis", "file": "sine.ogg", "m_Stream": 1 },
  { "class": "Texture2D", "name": "Grain", "file": "grain.png" }
] })";

    // The Ground's collider refers to this object as Physics#Rubber: the file's name without
    // extension, then the object's name.
    const char* const kPlayPhysics = R"({ "objects": [
  { "class": "PhysicMaterial", "name": "Rubber", "dynamicFriction": 0.7, "staticFriction": 0.8, "bounciness": 0.6, "bounceCombine": 3 }
] })";

    // Error paths count positions here as well: Ground is /gameObjects/0 with its BoxCollider as
    // component 0, and Sparks is /gameObjects/4. Only startSize has a curve, and the case with a
    // bad key replaces the first of its two keyframes by exact text.
    const char* const kPlayScene = R"({ "gameObjects": [
  { "name": "Ground", "components": [
      { "class": "BoxCollider", "m_Size": { "x": 4, "y": 1, "z": 4 }, "m_Material": "Physics#Rubber" } ] },
  { "name": "Ball", "components": [
      { "class": "Transform", "m_LocalPosition": { "x": 0, "y": 3, "z": 0 } },
      { "class": "SphereCollider", "m_Radius": 0.25 },
      { "class": "Rigidbody", "m_Mass": 2.5, "m_Drag": 0.1 },
      { "class": "ConstantForce", "m_Force": { "x": 1, "y": 0, "z": 0 } },
      { "class": "AudioSource", "m_audioClip": "Sounds#S16", "m_Volume": 0.5, "m_PlayOnAwake": false } ] },
  { "name": "Pole", "components": [ { "class": "CapsuleCollider", "m_Radius": 0.2, "m_Height": 2 } ] },
  { "name": "Ears", "components": [ { "class": "AudioListener" } ] },
  { "name": "Sparks", "components": [
      { "class": "ParticleSystem", "randomSeed": 5, "lengthInSec": 2,
        "InitialModule": { "startLifetime": { "scalar": 1.5, "minMaxState": 0 },
                           "startSize": { "scalar": 2, "minMaxState": 1,
                                          "maxCurve": { "m_Curve": [ { "time": 0, "value": 0.5, "inSlope": 0, "outSlope": 0 },
                                                                     { "time": 1, "value": 1, "inSlope": 0, "outSlope": 0 } ] } } },
        "EmissionModule": { "rate": { "scalar": 8, "minMaxState": 0 } } },
      { "class": "ParticleSystemRenderer", "m_RenderMode": 0 } ] }
] })";

    // The sounds of the audio fixtures, the Ogg encoded from one of them, and a texture.
    bool WritePlayContent(const std::string& folder, std::string& error)
    {
        // The folder may be that of either fixture. A failure is handed back as text instead of
        // asserted here, so each caller reports it in its own set-up.
        WriteText(folder + "/content.json", kPlayContent);
        WriteText(folder + "/Scenes/Play.json", kPlayScene);
        WriteText(folder + "/Sounds/Sounds.json", kPlaySounds);
        WriteText(folder + "/Physics/Physics.json", kPlayPhysics);
        // The damaged and unsupported files are copied too, though Sounds.json names none of them.
        // A file that no list names does not disturb a good build, and a bad case then has to
        // change just one name in the list.
        for (const char* name : { "sine_s8.wav", "sine_s16.wav", "sine_s24.wav", "sine_s32.wav", "sine_f32.wav", "sine_44100.wav", "cut_in_data.wav",
                                  "data_past_end.wav", "adpcm.wav", "huge_claim.wav", "not_really.ogg", "sine_s16.aiff", "short_stream.ogg",
                                  "chained_same.ogg", "chained_mixed.ogg" })
            WriteText(folder + "/Sounds/" + name, ReadText(AudioFixtureFolder() + "/" + name));
        WriteText(folder + "/Sounds/grain.png", ReadText(ImageFixtureFolder() + "/rgba_4x4.png"));
        // A fixed serial: the same bytes on every run.
        const std::string command = "/usr/bin/oggenc -Q -s 117 -q 4 -o '" + folder + "/Sounds/sine.ogg' '" + folder + "/Sounds/sine_44100.wav' 2>&1";
        // Must come after the copying, since the encoder reads the sine_44100.wav that was just
        // written. Its error output is joined to its normal output, and any exit code but 0 counts
        // as a failure.
        if (system(command.c_str()) != 0)
        {
            error = command + " failed";
            return false;
        }
        return true;
    }

    // Runs the builder program without the engine. The output folder is the root itself, so Data
    // comes to lie beside Content.
    class DataBuilderPlayContent : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("data-builder-play");
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Content";
            m_Data = m_Root + "/Data";
            std::string error;
            // A missing or failing encoder stops the test here with the command in the message,
            // before any build is judged.
            ASSERT_TRUE(WritePlayContent(m_Content, error)) << error;
        }
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        // Returns the edited text and leaves the file as it is; the text is then given to
        // RunBuilderWithFile. It comes back empty when there was nothing to replace.
        std::string Replaced(const std::string& file, const std::string& from, const std::string& to)
        {
            return ReplacedText(m_Content + "/" + file, from, to);
        }

        std::string m_Root;
        std::string m_Content;
        std::string m_Data;
    };

    // Here the expected text may stand anywhere in the error line, so a case can leave out the
    // leading "error: " and the file's name.
    struct BadPlaySource
    {
        const char* what;
        const char* file;
        std::string text;
        std::string expected;
    };
}

TEST_F(DataBuilderPlayContent, BadSourcesGiveOneLineAndLeaveTheEarlierDataAlone)
{
    const BuildResult first = RunBuilder(m_Content, m_Root);
    ASSERT_EQ(0, first.exitCode) << first.output;
    // Just the data folder, because the root holds the content as well, and the sources are not
    // what has to stay the same here.
    const std::map<std::string, std::string> before = FolderContents(m_Data);
    const std::string sounds = "Sounds/Sounds.json";
    const std::string scene = "Scenes/Play.json";
    // Starts with the quote that closes the file name. 'cut_in_data.wav + damaged + The file is
    // damaged reads: 'cut_in_data.wav' is not a sound the player can read: The file is damaged.
    const std::string damaged = "' is not a sound the player can read: ";
    // Two cases are easily confused: Physics#Steel is found nowhere and "names no object", while
    // Sounds#Grain is found but is a Texture2D and so "names no PhysicMaterial". The m_Type case
    // replaces the m_3D entry, which S16 alone has, hence index 1.
    const BadPlaySource cases[] = {
        { "a WAV cut inside its data chunk", "Sounds/Sounds.json", Replaced(sounds, "sine_s8.wav", "cut_in_data.wav"),
          "error: Sounds/Sounds.json: /objects/0 (S8)/file: 'cut_in_data.wav" + damaged + "The file is damaged" },
        { "a WAV chunk size past the end", "Sounds/Sounds.json", Replaced(sounds, "sine_s8.wav", "data_past_end.wav"),
          "/objects/0 (S8)/file: 'data_past_end.wav" + damaged + "The file is damaged" },
        { "a format code the kit cannot decode", "Sounds/Sounds.json", Replaced(sounds, "sine_s8.wav", "adpcm.wav"),
          "/objects/0 (S8)/file: 'adpcm.wav" + damaged + "The data is in an unsupported format." },
        { "an Ogg libvorbisfile refuses", "Sounds/Sounds.json", Replaced(sounds, "sine.ogg", "not_really.ogg"),
          "/objects/5 (Vorbis)/file: 'not_really.ogg" + damaged },
        { "a chained Ogg whose second stream has another format", "Sounds/Sounds.json", Replaced(sounds, "sine.ogg", "chained_mixed.ogg"),
          "/objects/5 (Vorbis)/file: 'chained_mixed.ogg" + damaged + "it is a chained Ogg of 2 streams, and stream 2 has 2 channels at 22050 Hz" },
        { "an audio file of another extension", "Sounds/Sounds.json", Replaced(sounds, "sine_s8.wav", "sine_s16.aiff"),
          "/objects/0 (S8)/file: 'sine_s16.aiff' is neither a .wav nor an .ogg file" },
        { "a clip field the builder derives", "Sounds/Sounds.json", Replaced(sounds, "\"m_3D\": false", "\"m_Type\": 20"),
          "/objects/1 (S16)/m_Type: field 'm_Type' of class AudioClip is set by the builder" },
        { "a collider naming a missing physic material", "Scenes/Play.json", Replaced(scene, "Physics#Rubber", "Physics#Steel"),
          "error: Scenes/Play.json: /gameObjects/0 (Ground)/components/0 (BoxCollider)/m_Material: reference 'Physics#Steel' names no object" },
        { "a collider naming a texture as its material", "Scenes/Play.json", Replaced(scene, "Physics#Rubber", "Sounds#Grain"),
          "/gameObjects/0 (Ground)/components/0 (BoxCollider)/m_Material: reference 'Sounds#Grain' names no PhysicMaterial" },
        { "a curve key that is no keyframe", "Scenes/Play.json",
          Replaced(scene, "\"m_Curve\": [ { \"time\": 0, \"value\": 0.5, \"inSlope\": 0, \"outSlope\": 0 },", "\"m_Curve\": [ 0.5,"),
          "/gameObjects/4 (Sparks)/components/0 (ParticleSystem)/InitialModule/startSize/maxCurve/m_Curve/0: value '0.5' is not an object of type Keyframe" },
        { "a physics setting of no field", "content.json", Replaced("content.json", "m_SolverIterationCount", "m_SolverIterations"),
          "error: content.json: /settings/PhysicsManager/m_SolverIterations" },
    };
    for (const BadPlaySource& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        ASSERT_FALSE(bad.text.empty()) << "the case's edit found nothing to replace";
        const BuildResult result = RunBuilderWithFile(m_Content, m_Root, bad.file, bad.text);
        EXPECT_EQ(1, result.exitCode) << result.output;
        const std::vector<std::string> errors = ErrorLines(result.output);
        // Exactly one line: the builder must not go on to report faults that follow from the
        // first.
        ASSERT_EQ(1u, errors.size()) << result.output;
        EXPECT_NE(std::string::npos, errors[0].find(bad.expected)) << errors[0] << "\nwants: " << bad.expected;
        // Compared inside EXPECT_TRUE so that a failure prints the short message; EXPECT_EQ would
        // print both maps with the binary contents of every file.
        EXPECT_TRUE(before == FolderContents(m_Data)) << "the earlier data folder changed";
    }
}

// An Ogg holding fewer frames than its last page claims builds, saying so in one warning line;
// a chain of one format builds without a word.
TEST_F(DataBuilderPlayContent, AnOggShortOfItsClaimBuildsWithOneWarningAndAChainOfOneFormatSilently)
{
    // A null warning means that the build has to be silent.
    struct Case
    {
        const char* file;
        const char* warning;
    };
    for (const Case& c : { Case{ "short_stream.ogg", "warning: Sounds/Sounds.json: /objects/5 (Vorbis)/file: 'short_stream.ogg' holds " },
                           Case{ "chained_same.ogg", nullptr } })
    {
        SCOPED_TRACE(c.file);
        // Puts the file in the place of sine.ogg, so both cases are about object 5, Vorbis.
        const BuildResult result = RunBuilderWithFile(m_Content, m_Root, "Sounds/Sounds.json", Replaced("Sounds/Sounds.json", "sine.ogg", c.file));
        EXPECT_EQ(0, result.exitCode) << result.output;
        EXPECT_TRUE(ErrorLines(result.output).empty()) << result.output;
        // Warnings are gathered by hand because both builds succeed: the exit code is 0 and
        // ErrorLines has to be empty.
        std::vector<std::string> warnings;
        std::istringstream lines(result.output);
        for (std::string line; std::getline(lines, line);)
        {
            // "warning: " is nine characters long. A shorter line simply compares as different, so
            // no length check is needed.
            if (line.compare(0, 9, "warning: ") == 0)
                warnings.push_back(line);
        }
        if (c.warning == nullptr)
        {
            EXPECT_TRUE(warnings.empty()) << result.output;
            continue;
        }
        ASSERT_EQ(1u, warnings.size()) << result.output;
        EXPECT_EQ(0u, warnings[0].find(c.warning)) << warnings[0];
        // The number of frames really held stands between " holds " and " frames of the 88200" and
        // is not pinned down; only the claimed number is.
        EXPECT_NE(std::string::npos, warnings[0].find(" frames of the 88200 its header claims; it is built with the ")) << warnings[0];
    }
}

// Under a cap far below the claim: allocating 2^31 frames would end the run in the
// sanitizer's report instead of the builder's line.
TEST_F(DataBuilderPlayContent, ASoundClaimingTwoToTheThirtyOneFramesIsRefusedWithoutAllocatingThem)
{
    // Even at one byte a frame, 2^31 frames are 2048 MB, 32 times the cap of 64 MB. With
    // allocator_may_return_null=0 such a request ends the program with a report instead of giving
    // back null, so an attempt cannot go unnoticed.
    const BuildResult result = RunBuilderWithFile(m_Content, m_Root, "Sounds/Sounds.json", Replaced("Sounds/Sounds.json", "sine_s8.wav", "huge_claim.wav"),
                                                  "detect_leaks=1:max_allocation_size_mb=64:allocator_may_return_null=0");
    // Looked at before the exit code, because the sanitizer also ends a program with 1 by default:
    // the code alone would not tell its report from the builder's refusal.
    EXPECT_EQ(std::string::npos, result.output.find("AddressSanitizer")) << result.output;
    EXPECT_EQ(1, result.exitCode) << result.output;
    const std::vector<std::string> errors = ErrorLines(result.output);
    ASSERT_EQ(1u, errors.size()) << result.output;
    EXPECT_NE(std::string::npos, errors[0].find("/objects/0 (S8)/file: 'huge_claim.wav' is not a sound the player can read")) << errors[0];
    // No good build went before in this test, so a refused one must not leave even an empty data
    // folder.
    EXPECT_FALSE(std::filesystem::exists(m_Data));
}

TEST_F(DataBuilderPlayContent, TwoBuildsAreByteIdentical)
{
    // Two separate output folders, so the second build finds nothing of the first to reuse or
    // keep.
    for (const char* folder : { "/A", "/B" })
    {
        // The sanitizer fills newly allocated memory with 0 in build A and 255 in build B, and the
        // large fill size makes that cover big blocks too. A heap byte that is written to a file
        // without having been set thus differs between the two. folder[1] is the letter after the
        // slash.
        const BuildResult result = RunBuilder(m_Content, m_Root + folder, "detect_leaks=1:max_malloc_fill_size=2147483647:malloc_fill_byte=" +
                                                                             std::string(folder[1] == 'A' ? "0" : "255"));
        ASSERT_EQ(0, result.exitCode) << result.output;
    }
    const std::map<std::string, std::string> first = FolderContents(m_Root + "/A/Data");
    const std::map<std::string, std::string> second = FolderContents(m_Root + "/B/Data");
    ASSERT_EQ(1u, first.count("sharedassets0.assets"));
    // Shows that the comparison below has the sound data in it: a file holding only the objects'
    // fields could be smaller than the Ogg.
    EXPECT_GT(first.at("sharedassets0.assets").size(), ReadText(m_Content + "/Sounds/sine.ogg").size()) << "the sounds are in the file";
    // Equal counts, together with each name of the first being found in the second, mean that both
    // builds have the same set of files.
    ASSERT_EQ(first.size(), second.size());
    for (const std::pair<const std::string, std::string>& file : first)
    {
        ASSERT_EQ(1u, second.count(file.first)) << file.first;
        // Compared as a truth value so that a difference prints the file's name and not its bytes.
        EXPECT_TRUE(file.second == second.at(file.first)) << file.first << " differs";
    }
}

namespace
{
    // Takes the class from the type, so the cast fits what was searched for. The first object of
    // that name wins, so names have to be unique within a class. A null result stays null through
    // the cast.
    template<class T>
    T* FindPlayObject(const char* name)
    {
        return static_cast<T*>(FindLoadedObject(T::GetClassIDStatic(), name));
    }

    // Null both when there is no such game object and when it lacks the component, so the callers'
    // one null check covers the two.
    template<class T>
    T* ComponentOf(const char* gameObject)
    {
        Duroz::GameObject* found = FindPlayObject<Duroz::GameObject>(gameObject);
        return found != nullptr ? found->QueryComponent<T>() : nullptr;
    }

    class DataBuilderPlayContentRoundTrip : public DataBuilderEngineTest
    {
    protected:
        void SetUp() override
        {
            BuildAndStart("data-builder-play-round-trip", [](const std::string& content) {
                std::string error;
                // An ASSERT in the lambda leaves only the lambda. BuildAndStart asks
                // HasFatalFailure right after the call, and that is what keeps the builder from
                // running on half-written content.
                ASSERT_TRUE(WritePlayContent(content, error)) << error;
            });
        }

        // Read when the fixture is constructed, before SetUp. It holds the facts about the sound
        // files against which the loaded clips are measured.
        json m_Manifest = json::parse(ReadText(AudioFixtureFolder() + "/manifest.json"));
    };
}

TEST_F(DataBuilderPlayContentRoundTrip, SoundsKeepTheirBytesAndTakeTheirFormatFromTheFile)
{
    // The start's log is checked first: with a global manager that failed to load, the results
    // below would be hard to explain.
    EXPECT_EQ(std::string::npos, m_StartLog.find("Loading manager failed")) << m_StartLog;
    // A format of 0 means that format and bits are not checked for that clip, as for the Ogg.
    struct Expected
    {
        const char* name;
        const char* file;
        int type;
        int format;
        int bits;
        int frequency;
        bool threeD;
        int stream;
    };
    // Only S16 sets m_3D and only Vorbis sets m_Stream, so the other rows also check the values a
    // clip gets when its source is silent. S32 and F32 both have 32 bits and are told apart by the
    // format alone.
    const Expected clips[] = {
        { "S8", "sine_s8.wav", AudioKit::kSoundTypeWAV, AudioKit::kFormatPCM8, 8, 22050, true, 0 },
        { "S16", "sine_s16.wav", AudioKit::kSoundTypeWAV, AudioKit::kFormatPCM16, 16, 22050, false, 0 },
        { "S24", "sine_s24.wav", AudioKit::kSoundTypeWAV, AudioKit::kFormatPCM24, 24, 22050, true, 0 },
        { "S32", "sine_s32.wav", AudioKit::kSoundTypeWAV, AudioKit::kFormatPCM32, 32, 22050, true, 0 },
        { "F32", "sine_f32.wav", AudioKit::kSoundTypeWAV, AudioKit::kFormatPCMFloat, 32, 22050, true, 0 },
        { "Vorbis", "sine.ogg", AudioKit::kSoundTypeOggVorbis, 0, 0, 44100, true, 1 },
    };
    for (const Expected& expected : clips)
    {
        SCOPED_TRACE(expected.name);
        AudioClip* clip = FindPlayObject<AudioClip>(expected.name);
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(expected.type, clip->GetType());
        if (expected.format != 0)
        {
            EXPECT_EQ(expected.format, clip->GetFormat());
            EXPECT_EQ(expected.bits, clip->GetBitsPerSample());
        }
        EXPECT_EQ(1, clip->GetChannelCount());
        EXPECT_EQ(expected.frequency, clip->GetFrequency());
        EXPECT_EQ(expected.threeD, clip->Get3D());
        EXPECT_EQ(expected.stream, clip->GetLoadMode());
        // The bytes become the kit's sample when the clip loads: what it plays is the sine the
        // generator wrote. A clip kept compressed in memory (the Ogg) is a stream: no data to read.
        const json& facts = m_Manifest["files"][expected.file == std::string("sine.ogg") ? "sine_44100.wav" : expected.file];
        // The manifest is asked for sine_44100.wav in place of the Ogg, which is made during the
        // test from that file. The encoded sound must therefore have as many frames as its source.
        const uint32_t frames = facts["frames"].get<uint32_t>();
        EXPECT_EQ(frames, clip->GetSampleCount());
        if (expected.stream != 0)
            continue;
        const double tolerance = facts["tolerance"].get<double>();
        // The clips have one channel, as checked above, so each float is one frame and index i is
        // also the frame number.
        std::vector<float> samples(256);
        clip->GetData(samples.data(), (int)samples.size(), 0);
        // Sample i lies i / frequency seconds into the sound: the first must be near 0, and the
        // last, 255, is about 11.6 ms in at 22050 Hz. The tolerance is taken per file, since 8-bit
        // samples round far more coarsely than 24-bit ones.
        for (size_t i = 0; i < samples.size(); i++)
        {
            const double wanted = m_Manifest["sine_amplitude"].get<double>() *
                                  std::sin(2.0 * M_PI * m_Manifest["sine_hz"].get<double>() * (double)i / (double)expected.frequency);
            // Asserted, not expected, so a wrong decoding stops at its first bad sample instead of
            // reporting up to 256 of them.
            ASSERT_NEAR(wanted, samples[i], tolerance) << "sample " << i;
        }
    }
}

TEST_F(DataBuilderPlayContentRoundTrip, PhysicsAudioAndParticleComponentsAndSettingsLoadAsWritten)
{
    PhysicMaterial* rubber = FindPlayObject<PhysicMaterial>("Rubber");
    ASSERT_NE(nullptr, rubber);
    // 0.7 and 0.6 have no exact binary form, so they are compared with the few steps of rounding
    // that EXPECT_FLOAT_EQ allows.
    EXPECT_FLOAT_EQ(0.7f, rubber->GetDynamicFriction());
    EXPECT_FLOAT_EQ(0.6f, rubber->GetBounciness());
    EXPECT_EQ(3, rubber->GetBounceCombine());

    BoxCollider* ground = ComponentOf<BoxCollider>("Ground");
    ASSERT_NE(nullptr, ground);
    // Compares the objects' addresses: the reference "Physics#Rubber" must lead to the one loaded
    // material, not to another with equal values.
    EXPECT_EQ(rubber, (PhysicMaterial*)ground->GetMaterial());
    SphereCollider* ball = ComponentOf<SphereCollider>("Ball");
    ASSERT_NE(nullptr, ball);
    EXPECT_FLOAT_EQ(0.25f, ball->GetRadius());
    // The Ball carries several components, and each is looked up by its own type on the same
    // object.
    Rigidbody* body = ComponentOf<Rigidbody>("Ball");
    ASSERT_NE(nullptr, body);
    EXPECT_FLOAT_EQ(2.5f, body->GetMass());
    ConstantForce* push = ComponentOf<ConstantForce>("Ball");
    ASSERT_NE(nullptr, push);
    EXPECT_EQ(Vector3f(1, 0, 0), push->GetForce());
    CapsuleCollider* pole = ComponentOf<CapsuleCollider>("Pole");
    ASSERT_NE(nullptr, pole);
    EXPECT_FLOAT_EQ(2.0f, pole->GetHeight());

    AudioSource* source = ComponentOf<AudioSource>("Ball");
    ASSERT_NE(nullptr, source);
    // Again the same object and not just an equal one: the reference goes from the scene into the
    // asset file, to the clip found by its name.
    EXPECT_EQ(FindPlayObject<AudioClip>("S16"), source->GetAudioClip());
    EXPECT_FLOAT_EQ(0.5f, source->GetVolume());

    ParticleSystem* sparks = ComponentOf<ParticleSystem>("Sparks");
    ASSERT_NE(nullptr, sparks);
    EXPECT_EQ(5u, sparks->GetReadOnlyState().randomSeed);
    EXPECT_FLOAT_EQ(8.0f, sparks->GetEmissionModule().GetRate().GetScalar());
    // The size is the one value with state 1 and a curve, unlike the rate above with state 0 and a
    // plain scalar. It is evaluated at the two ends, where the result rests on the keys and not on
    // the shape between them.
    EXPECT_EQ(1, sparks->GetInitialModule().GetStartSize().GetMinMaxState());
    // The curve's keys: 0.5 at the start and 1 at the end, times the scalar 2.
    EXPECT_NEAR(1.0f, sparks->GetInitialModule().GetStartSize().Evaluate(0.0f, 1.0f), 1e-4f);
    EXPECT_NEAR(2.0f, sparks->GetInitialModule().GetStartSize().Evaluate(1.0f, 1.0f), 1e-4f);

    EXPECT_EQ(Vector3f(0, -4.5f, 0), GetPhysicsManager().GetGravity());
    EXPECT_EQ(9, GetPhysicsManager().GetSolverIterationCount());
    // Checked before use, as these two accessors return pointers that may be null, while the 3D
    // physics and audio managers are reached by reference.
    ASSERT_NE(nullptr, GetPhysics2DSettingsPtr());
    EXPECT_EQ(5, GetPhysics2DSettingsPtr()->GetVelocityIterations());
    ASSERT_NE(nullptr, GetPhysics2DWorld());
    EXPECT_FLOAT_EQ(0.5f, GetPhysics2DWorld()->GetGravity().x) << "the loaded settings set up the world";
    EXPECT_FLOAT_EQ(-3.0f, GetPhysics2DWorld()->GetGravity().y);
    EXPECT_FLOAT_EQ(0.75f, GetAudioManager().GetStoredVolume());
}
