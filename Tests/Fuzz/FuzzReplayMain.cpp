// The test build's form of a fuzz target: g++ with the test build's sanitizers, no libFuzzer.
// Runs the target's input function once over every file of the folders it is given (its seed
// corpus and Tests/Fuzz/regressions/<target>/); a sanitizer report or crash on one ends the run
// with a non-zero status after naming the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++)
    {
        std::error_code error;
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_regular_file(path, error))
        {
            inputs.push_back(path.string());
            continue;
        }
        if (!std::filesystem::is_directory(path, error))
        {
            fprintf(stderr, "%s: %s is neither a file nor a folder\n", argv[0], argv[i]);
            return 2;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        {
            // Notes beside the inputs (README files) are no inputs.
            if (entry.is_regular_file() && entry.path().filename().string().rfind("README", 0) != 0)
                inputs.push_back(entry.path().string());
        }
    }
    std::sort(inputs.begin(), inputs.end());

    int initArgc = argc;
    LLVMFuzzerInitialize(&initArgc, &argv);
    for (const std::string& input : inputs)
    {
        std::ifstream in(input, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail())
        {
            fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
            return 1;
        }
        // Before the run, so that a crash names its input.
        fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }
    printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
