// Test helper: the generated sound files (Tests/Fixtures/audio_fixture_gen.py), their manifest
// and the sine most of them hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "Tests/Support/FixtureFolders.h"

inline std::vector<uint8_t> ReadAudioFixture(const std::string& name)
{
    std::ifstream file(AudioFixtureFolder() + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline const nlohmann::json& AudioManifest()
{
    static const nlohmann::json manifest = [] {
        std::ifstream file(AudioFixtureFolder() + "/manifest.json");
        return nlohmann::json::parse(file);
    }();
    return manifest;
}

// The generator's sine at a frame.
inline double ExpectedSine(int frame, int rate)
{
    return AudioManifest()["sine_amplitude"].get<double>() * std::sin(2.0 * M_PI * AudioManifest()["sine_hz"].get<double>() * frame / rate);
}
