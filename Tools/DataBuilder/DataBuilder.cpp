// The data builder: a content folder in, a player's folder out (its "Data" folder, the bundle
// sets of "Bundles" and the content's copied files, nothing outside it).
//   duroz-data-builder CONTENT_FOLDER OUTPUT_FOLDER ENGINE_MANAGED_FOLDER
// Exits 1 with one message on bad sources; the earlier output is then left as it was.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Platform/Foundation/ProcessorInfo.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Main/PlayerProcess.h"
#include "Tools/DataBuilder/ContentBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: %s CONTENT_FOLDER OUTPUT_FOLDER ENGINE_MANAGED_FOLDER\n", argv[0]);
        return 2;
    }
    // The worker count is the machine's unless DUROZ_PROCESSOR_COUNT says otherwise: the output
    // must not depend on it, and tests build with other counts than their machine has.
    if (const char* processors = getenv("DUROZ_PROCESSOR_COUNT"))
        SetProcessorCountForTesting(atoi(processors));
    PlayerProcessInitialize();
    InitializeEngine();
    ContentBuildOptions options;
    options.contentFolder = argv[1];
    options.outputFolder = argv[2];
    options.engineManagedFolder = argv[3];
    std::string error;
    if (!BuildContent(options, error))
    {
        fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
