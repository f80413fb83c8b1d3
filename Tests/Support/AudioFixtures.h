// Test helper: the generated sound files (Tests/Fixtures/audio_fixture_gen.py), their manifest
// and the sine most of them hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>
#include "Tests/Support/FixtureFolders.h"

inline std::vector<uint8_t> ReadAudioFixture(const std::string& name)
{
    std::ifstream file(AudioFixtureFolder() + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The manifest, read once.
const nlohmann::json& AudioManifest();

// The generator's sine at a frame.
double ExpectedSine(int frame, int rate);
