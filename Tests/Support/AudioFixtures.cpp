/*
 * Parses the fixture folder's JSON manifest on the first call, keeps that one copy for later
 * calls, and scales the expected sine by its entries.
 */
#include "Tests/Support/AudioFixtures.h"
#include <cmath>
#include <nlohmann/json.hpp>

const nlohmann::json& AudioManifest()
{
    static const nlohmann::json manifest = [] {
        std::ifstream file(AudioFixtureFolder() + "/manifest.json");
        return nlohmann::json::parse(file);
    }();
    return manifest;
}

double ExpectedSine(int frame, int rate)
{
    return AudioManifest()["sine_amplitude"].get<double>() * std::sin(2.0 * M_PI * AudioManifest()["sine_hz"].get<double>() * frame / rate);
}
