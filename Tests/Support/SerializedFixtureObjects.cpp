/*
 * Finds a named case in the JSON manifest, reads that case's data file whole and cuts one byte
 * range from it for each listed object. Failures of lookup or range come back as false with a
 * message, and objects cut before a bad range stay in the output.
 */
#include "Tests/Support/SerializedFixtureObjects.h"
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include "Tests/Support/FixtureFolders.h"

bool ReadSerializedFixtureObjects(const std::string& caseName, std::vector<SerializedFixtureObject>& objects, std::string& error)
{
    using nlohmann::json;
    objects.clear();
    const std::string folder = SerializedFixtureFolder();
    std::ifstream manifestFile(folder + "/manifest.json");
    if (!manifestFile.good())
    {
        error = "no manifest in " + folder;
        return false;
    }
    // With exceptions turned off, malformed text gives a value that is not an object, so it ends
    // in the "no case" error below.
    const json manifest = json::parse(manifestFile, nullptr, false);
    const json* entry = manifest.is_object() && manifest.contains("cases") ? &manifest["cases"] : nullptr;
    if (entry == nullptr || !entry->contains(caseName) || !(*entry)[caseName].is_object())
    {
        error = "no case " + caseName + " in " + folder + "/manifest.json";
        return false;
    }
    entry = &(*entry)[caseName];
    std::ifstream file(folder + "/" + (*entry)["file"].get<std::string>(), std::ios::binary);
    const std::vector<uint8_t> stream((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const json& object : (*entry)["info"]["objects"])
    {
        SerializedFixtureObject out;
        out.note = object.value("note", std::string());
        const size_t offset = object["stream_offset"].get<size_t>(), size = object["byte_size"].get<size_t>();
        // A range may end exactly at the file's end: in 120 bytes, offset 96 with size 24 passes
        // and size 32 fails.
        if (offset + size > stream.size())
        {
            error = caseName + ": the bytes of '" + out.note + "' lie past the end of its file";
            return false;
        }
        out.bytes.assign(stream.data() + offset, stream.data() + offset + size);
        out.entry = object.dump();
        objects.push_back(std::move(out));
    }
    return true;
}
