// Turns a content folder (content.json, scene files, asset files, C# sources) into a player's
// folder: its "Data" folder, the bundle sets of "Bundles" (what the loopback server hands out)
// and the content's copied files, all below the output folder and nowhere else. Everything is
// written into a working folder of its own there first and moved into place only when all of it
// was made, so bad sources leave the earlier output as it was.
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
    // The player's folder: the data goes to its "Data".
    std::string outputFolder;
    // The engine assembly and mono's class library, as the build placed them.
    std::string engineManagedFolder;
    // The C# compiler.
    std::string compiler = "mcs";
};

// False with one message naming the source file, the JSON path and what is wrong. The engine
// must be started first; the managed runtime is started here.
bool BuildContent(const ContentBuildOptions& options, std::string& error);
