// Turns a content folder (content.json, scene files, asset files, C# sources) into the player's
// "Data" folder. Everything is written into a folder of its own beside the data folder and moved
// into place only when all of it was made, so bad sources leave the earlier data as it was.
#pragma once

#include <string>

// Game objects nest at most this deep in a scene (a root counts as 1); deeper sources are refused.
const int kMaximumGameObjectDepth = 1000;
// Arrays and objects nest at most this deep in a source file (the outermost counts as 1): a scene
// nested to the game object limit, and its components' values, fit. Deeper files are refused as
// they are read, before anything walks them.
const int kMaximumJsonDepth = 2 * kMaximumGameObjectDepth + 64;

struct ContentBuildOptions
{
    std::string contentFolder;
    std::string dataFolder;
    // The engine assembly and mono's class library, as the build placed them.
    std::string engineManagedFolder;
    // The C# compiler.
    std::string compiler = "mcs";
};

// False with one message naming the source file, the JSON path and what is wrong. The engine
// must be started first; the managed runtime is started here.
bool BuildContent(const ContentBuildOptions& options, std::string& error);
