#include "Tools/DataBuilder/ContentBuilder.h"
#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <vector>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PreloadData.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/MuscleCurveNames.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/BundleWriter.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/FontSource.h"
#include "Tools/DataBuilder/GlslCheck.h"
#include "Tools/DataBuilder/GltfSource.h"
#include "Tools/DataBuilder/MeshGeometry.h"
#include "Tools/DataBuilder/ObjSource.h"
#include "Tools/DataBuilder/ReadableFields.h"
#include "Tools/DataBuilder/ShaderSource.h"
#include "Tools/DataBuilder/SoundSource.h"
#include "Tools/DataBuilder/SourceFile.h"
#include "Tools/DataBuilder/TextureSource.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace
{
    const char* const kContentFile = "content.json";
    const char* const kEngineAssembly = "RivizAdudiv.dll";
    const LocalIdentifierInFileType kMonoManagerID = PlayerDataBuilder::kMonoManagerID;
    // The list each downloaded bundle set serves beside its files.
    const char* const BundleSetListName = "filelist.json";
    // The packaged set's folder below the streaming folder is named after this text, as the
    // game's GameConfig.GetStreamingPath names it.
    const char* const kPackagedSetFolderText = "LumModels";

    // A message about one source file.
    struct SourceError
    {
        std::string file;
        std::string jsonPath;
        std::string message;
    };

    // One output file and the local IDs it hands out.
    struct OutputFile
    {
        std::string name;
        SerializedFileBuilder* builder;
        LocalIdentifierInFileType nextID;
    };

    struct Entry
    {
        Object* object = nullptr;
        OutputFile* file = nullptr;
        LocalIdentifierInFileType localID = 0;
        const json* source = nullptr;
        std::string jsonPath;
        std::string className;
        // For a game object: its components and children; for a component, its game object.
        std::vector<Entry*> components;
        std::vector<Entry*> children;
        Entry* gameObject = nullptr;
    };

    struct SourceFile
    {
        std::string path; // as content.json lists it
        json document;
        OutputFile* output = nullptr;
        std::multimap<std::string, Entry*> byName;
        std::vector<Entry*> roots;
        // An asset file's prefab roots, then its objects: what a bundle lists.
        std::vector<Entry*> assets;
        // A shared shader folder named by content.json: its files are read from here, which may
        // be outside the content folder.
        fs::path sharedFolder;
    };

    // A content folder's description: the one built, then the folders it includes. Paths it
    // lists are taken relative to its folder and shown from the built one's.
    struct ContentFolder
    {
        std::string file; // its content.json as shown in messages
        fs::path prefix;  // its folder from the built content folder
        json document;
    };

    // A file copied as it is to a path below the player's folder.
    struct PlainFile
    {
        fs::path target; // below the player's folder
        bool inData;
        std::string bytes;
    };

    class Builder
    {
    public:
        explicit Builder(const ContentBuildOptions& options)
            : m_Options(options) {}

        bool Run(std::string& error)
        {
            try
            {
                Build();
                return true;
            }
            catch (const SourceError& failure)
            {
                error = failure.file + ": " + (failure.jsonPath.empty() ? std::string() : failure.jsonPath + ": ") + failure.message;
            }
            catch (const std::exception& failure)
            {
                error = std::string(kContentFile) + ": " + failure.what();
            }
            return false;
        }

        ~Builder()
        {
            // The objects go while the scripting manager is still the current one: a script lets
            // its cache go through the manager's map.
            m_Data.reset();
            SetManagerPtrInContext(ManagerContext::kMonoManager, nullptr);
            if (!m_Staging.empty())
            {
                std::error_code ignored;
                fs::remove_all(m_Staging, ignored);
                fs::remove_all(m_Staging.string() + "-bundles", ignored);
            }
        }

    private:
        [[noreturn]] static void Fail(const std::string& file, const std::string& path, const std::string& message)
        {
            throw SourceError{ file, path, message };
        }

        // Inside the content folder or one it includes, or an error naming where it was listed.
        fs::path ContentPath(const std::string& relative, const std::string& file, const std::string& jsonPath)
        {
            const fs::path full = fs::weakly_canonical(m_Content / relative);
            if (RootOf(full).empty())
                Fail(file, jsonPath, "path '" + relative + "' is outside the content folder");
            return full;
        }

        // The content folder a file lies in; empty for none.
        fs::path RootOf(const fs::path& full) const
        {
            for (const fs::path& root : m_Roots)
            {
                const std::string prefix = root.string() + "/";
                if (full == root || full.string().compare(0, prefix.size(), prefix) == 0)
                    return root;
            }
            return fs::path();
        }

        // "include": content folders, relative to the including one, whose assets, bundles
        // and scenes are built with its own (its levels first). A folder included twice is
        // built once; one that includes itself is refused.
        void ReadIncludes(size_t index, std::vector<fs::path>& chain)
        {
            const json document = m_Folders[index].document;
            const std::string file = m_Folders[index].file;
            const fs::path prefix = m_Folders[index].prefix;
            json::const_iterator list = document.find("include");
            if (list == document.end())
                return;
            if (!list->is_array())
                Fail(file, "/include", "value '" + list->dump() + "' is not an array");
            for (size_t i = 0; i < list->size(); i++)
            {
                const std::string jsonPath = "/include/" + std::to_string(i);
                const std::string& listed = NeedString((*list)[i], file, jsonPath);
                const fs::path folder = fs::weakly_canonical(m_Content / prefix / listed);
                if (listed.empty() || !fs::is_regular_file(folder / kContentFile))
                    Fail(file, jsonPath, "no content folder '" + listed + "'");
                if (std::find(chain.begin(), chain.end(), folder) != chain.end())
                    Fail(file, jsonPath, "'" + listed + "' includes the folder that includes it");
                if (std::find(m_Roots.begin(), m_Roots.end(), folder) != m_Roots.end())
                    continue;
                m_Roots.push_back(folder);
                ContentFolder included;
                included.prefix = (prefix / listed).lexically_normal();
                included.file = (included.prefix / kContentFile).string();
                included.document = ReadJson(included.file, file, jsonPath);
                if (!included.document.is_object())
                    Fail(included.file, "", "the content description is not a JSON object");
                m_Folders.push_back(included);
                chain.push_back(folder);
                ReadIncludes(m_Folders.size() - 1, chain);
                chain.pop_back();
            }
        }

        // A path listed in a folder's description, as the built folder sees it.
        static std::string Listed(const ContentFolder& folder, const std::string& path)
        {
            return folder.prefix.empty() ? path : (folder.prefix / path).lexically_normal().string();
        }

        // "files": { "from": a file of the folder, "to": a path below the player's folder,
        // "Data/..." inside the data folder }, copied as they are.
        void ReadPlainFiles()
        {
            for (const ContentFolder& folder : m_Folders)
            {
                json::const_iterator list = folder.document.find("files");
                if (list == folder.document.end())
                    continue;
                if (!list->is_array())
                    Fail(folder.file, "/files", "value '" + list->dump() + "' is not an array");
                for (size_t i = 0; i < list->size(); i++)
                {
                    const std::string jsonPath = "/files/" + std::to_string(i);
                    const json& value = (*list)[i];
                    if (!value.is_object())
                        Fail(folder.file, jsonPath, "value '" + value.dump() + "' is not an object");
                    for (json::const_iterator it = value.begin(); it != value.end(); ++it)
                    {
                        if (it.key() != "from" && it.key() != "to")
                            Fail(folder.file, jsonPath + "/" + it.key(), "unknown key '" + it.key() + "' of a file");
                    }
                    const std::string& from = NeedString(Need(value, "from", folder.file, jsonPath), folder.file, jsonPath + "/from");
                    const std::string& to = NeedString(Need(value, "to", folder.file, jsonPath), folder.file, jsonPath + "/to");
                    const fs::path source = ContentPath(Listed(folder, from), folder.file, jsonPath + "/from");
                    PlainFile file;
                    if (!fs::is_regular_file(source) || !ReadSourceFile(source.string(), file.bytes))
                        Fail(folder.file, jsonPath + "/from", "cannot read '" + from + "'");
                    const fs::path target(to);
                    bool plain = !to.empty() && target.is_relative() && to.back() != '/';
                    for (const fs::path& part : target)
                        plain = plain && !part.empty() && part != "." && part != "..";
                    if (!plain)
                        Fail(folder.file, jsonPath + "/to", "'" + to + "' is not a file path below the player's folder");
                    const std::string first = target.begin()->string();
                    file.inData = first == "Data";
                    if ((file.inData && std::distance(target.begin(), target.end()) < 2) || first == "Bundles")
                        Fail(folder.file, jsonPath + "/to", "'" + to + "' is a folder the build makes whole");
                    file.target = file.inData ? target.lexically_relative("Data") : target;
                    for (const PlainFile& earlier : m_PlainFiles)
                    {
                        if (earlier.inData == file.inData && earlier.target == file.target)
                            Fail(folder.file, jsonPath + "/to", "two files copied to '" + to + "'");
                    }
                    m_PlainFiles.push_back(file);
                }
            }
        }

        // The data folder's copies go into the staging folder with what the build made, and
        // may not take the place of a made file.
        void StagePlainFiles()
        {
            for (const PlainFile& file : m_PlainFiles)
            {
                if (!file.inData)
                    continue;
                const fs::path target = m_Staging / file.target;
                if (fs::exists(target))
                    Fail(kContentFile, "/files", "'Data/" + file.target.string() + "' is a file the build makes");
                WriteBytes(target, std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()), "/files");
            }
        }

        void CommitPlainFiles()
        {
            for (const PlainFile& file : m_PlainFiles)
            {
                if (!file.inData)
                    WriteBytes(m_OutputFolder / file.target, std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()), "/files");
            }
        }

        json ReadJson(const std::string& relative, const std::string& listedIn, const std::string& jsonPath)
        {
            std::string text;
            if (!ReadSourceFile(ContentPath(relative, listedIn, jsonPath).string(), text))
                Fail(listedIn, jsonPath, "cannot read '" + relative + "'");
            struct TooDeep
            {
            };
            const json::parser_callback_t depthLimit = [](int depth, json::parse_event_t event, json&) {
                // depth counts the arrays and objects around this one.
                if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) && depth >= kMaximumJsonDepth)
                    throw TooDeep();
                return true;
            };
            try
            {
                return json::parse(text, depthLimit);
            }
            catch (const json::parse_error& failure)
            {
                Fail(relative, "", std::string("JSON syntax error: ") + failure.what());
            }
            catch (const TooDeep&)
            {
                Fail(relative, "", "arrays and objects nested more than " + std::to_string(kMaximumJsonDepth) + " levels deep");
            }
        }

        static const json& Need(const json& object, const char* key, const std::string& file, const std::string& path)
        {
            json::const_iterator found = object.find(key);
            if (found == object.end())
                Fail(file, path, std::string("missing '") + key + "'");
            return *found;
        }

        static const std::string& NeedString(const json& value, const std::string& file, const std::string& path)
        {
            if (!value.is_string())
                Fail(file, path, "value '" + value.dump() + "' is not a string");
            return value.get_ref<const std::string&>();
        }

        void Build()
        {
            m_Content = fs::weakly_canonical(fs::absolute(m_Options.contentFolder));
            m_OutputFolder = fs::absolute(m_Options.outputFolder).lexically_normal();
            // "App/" names the folder itself.
            if (m_OutputFolder.filename().empty())
                m_OutputFolder = m_OutputFolder.parent_path();
            m_DataFolder = m_OutputFolder / "Data";
            const fs::path engineManaged = fs::absolute(m_Options.engineManagedFolder);
            m_Roots.push_back(m_Content);
            m_ContentDocument = ReadJson(kContentFile, kContentFile, "");
            if (!m_ContentDocument.is_object())
                Fail(kContentFile, "", "the content description is not a JSON object");
            m_Folders.push_back(ContentFolder{ kContentFile, fs::path(), m_ContentDocument });
            std::vector<fs::path> chain = { m_Content };
            ReadIncludes(0, chain);
            ReadPlainFiles();

            MakeStaging();
            CompileAssemblies(engineManaged);
            StartRuntime();

            m_Data.reset(new PlayerDataBuilder());
            // Made first: the content refers to them by name.
            if (!m_Data->AddDefaultBuiltinResources())
                Fail(kContentFile, "", "the engine's built-in resources could not be made");
            LoadAssemblies();
            std::string skinError;
            if (!m_Data->AddBuiltinSkin(skinError))
                Fail(kContentFile, "", "the engine's built-in GUI skin could not be made: " + skinError);
            ReadTagsAndLayers();
            ReadSources();
            FillSettings();
            for (Entry* entry : m_Entries)
                BindScript(*entry);
            // The scripts come first in "mainData": a behaviour read before its script would
            // read the script out of turn.
            for (Entry* entry : m_Entries)
            {
                entry->localID = entry->file->nextID++;
                entry->file->builder->Store(entry->localID, *entry->object);
            }
            // Then the fonts' textures, in the fonts' order.
            for (Entry* entry : m_Entries)
            {
                std::map<const Entry*, Entry*>::const_iterator made = m_FontTextures.find(entry);
                if (made == m_FontTextures.end())
                    continue;
                made->second->localID = made->second->file->nextID++;
                made->second->file->builder->Store(made->second->localID, *made->second->object);
            }
            ParseShaders();
            for (Entry* entry : m_Entries)
            {
                if (!entry->object->IsDerivedFrom(kClassID_Sprite))
                    FillEntry(*entry);
            }
            // Sprites read their textures' pixels and sizes: those are filled by now.
            for (Entry* entry : m_Entries)
            {
                if (entry->object->IsDerivedFrom(kClassID_Sprite))
                    FillEntry(*entry);
            }
            for (Entry* entry : m_Entries)
                AttachComponents(*entry);
            for (Entry* entry : m_Entries)
                AttachChildren(*entry);
            AddResources();
            FillBundleObjects();
            MapShaderNames();
            if (!m_Data->Write(m_Staging.string()))
                Fail(kContentFile, "", "writing the data into " + m_Staging.string() + " failed");
            StagePlainFiles();
            const fs::path bundlesStaging = m_Staging.string() + "-bundles";
            WriteBundles(bundlesStaging);
            m_BundleFiles.clear();
            m_Data.reset();
            Commit();
            CommitBundles(bundlesStaging);
            CommitPlainFiles();
        }

        void MakeStaging()
        {
            std::error_code failed;
            fs::create_directories(m_OutputFolder, failed);
            std::string pattern = m_DataFolder.string() + ".building-XXXXXX";
            if (mkdtemp(&pattern[0]) == nullptr)
                Fail(kContentFile, "", "cannot make a folder in " + m_OutputFolder.string());
            m_Staging = pattern;
            fs::create_directories(m_Staging / "Managed");
        }

        // The content assemblies, compiled unless the data folder's copy is newer than every
        // source (mcs stamps each compile anew, so an unchanged assembly is kept as it was).
        // The assemblies of the engine's Managed folder that a "references" list names (the
        // game's UI toolkit, for one): the player loads them too, and scenes may name their
        // behaviours.
        std::vector<fs::path> EngineReferences(const json& owner, const std::string& path, const fs::path& engineManaged)
        {
            std::vector<fs::path> files;
            json::const_iterator named = owner.find("references");
            if (named == owner.end())
                return files;
            if (!named->is_array())
                Fail(kContentFile, path + "/references", "value '" + named->dump() + "' is not an array");
            for (size_t r = 0; r < named->size(); r++)
            {
                const std::string referencePath = path + "/references/" + std::to_string(r);
                const std::string& referenced = NeedString((*named)[r], kContentFile, referencePath);
                const fs::path file = engineManaged / referenced;
                if (referenced.find('/') != std::string::npos || referenced == ".." || !fs::is_regular_file(file))
                    Fail(kContentFile, referencePath, "no assembly '" + referenced + "' in the engine's Managed folder");
                files.push_back(file);
                if (std::find(m_Assemblies.begin(), m_Assemblies.end(), referenced) == m_Assemblies.end())
                    m_Assemblies.push_back(referenced);
            }
            return files;
        }

        void CompileAssemblies(const fs::path& engineManaged)
        {
            const fs::path managed = m_Staging / "Managed";
            const fs::path engine = engineManaged / kEngineAssembly;
            if (!fs::exists(engine))
                Fail(kContentFile, "", "no engine assembly at " + engine.string());

            json::const_iterator list = m_ContentDocument.find("assemblies");
            std::vector<std::string> produced;
            std::vector<fs::path> references;
            if (list != m_ContentDocument.end())
            {
                if (!list->is_array())
                    Fail(kContentFile, "/assemblies", "value '" + list->dump() + "' is not an array");
                for (size_t i = 0; i < list->size(); i++)
                {
                    const std::string path = "/assemblies/" + std::to_string(i);
                    const json& assembly = (*list)[i];
                    if (!assembly.is_object())
                        Fail(kContentFile, path, "value '" + assembly.dump() + "' is not an object");
                    const std::string& name = NeedString(Need(assembly, "name", kContentFile, path), kContentFile, path + "/name");
                    if (name.find('/') != std::string::npos || name.size() < 5 || name.compare(name.size() - 4, 4, ".dll") != 0 || name == kEngineAssembly)
                        Fail(kContentFile, path + "/name", "'" + name + "' is not an assembly file name");
                    const json& folders = Need(assembly, "sources", kContentFile, path);
                    if (!folders.is_array())
                        Fail(kContentFile, path + "/sources", "value '" + folders.dump() + "' is not an array");
                    std::vector<fs::path> sources;
                    for (size_t f = 0; f < folders.size(); f++)
                    {
                        const std::string sourcePath = path + "/sources/" + std::to_string(f);
                        const fs::path folder = ContentPath(NeedString(folders[f], kContentFile, sourcePath), kContentFile, sourcePath);
                        if (!fs::is_directory(folder))
                            Fail(kContentFile, sourcePath, "no folder '" + folders[f].get<std::string>() + "'");
                        for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder))
                        {
                            if (file.is_regular_file() && file.path().extension() == ".cs")
                                sources.push_back(file.path());
                        }
                    }
                    std::sort(sources.begin(), sources.end());
                    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
                    if (sources.empty())
                        Fail(kContentFile, path + "/sources", "no C# sources for " + name);
                    // Assemblies of the engine's Managed folder beside the engine's own (the
                    // game's UI toolkit, for one).
                    const std::vector<fs::path> engineReferences = EngineReferences(assembly, path, engineManaged);

                    const fs::path output = managed / name;
                    std::vector<fs::path> inputs = sources;
                    inputs.insert(inputs.end(), engineReferences.begin(), engineReferences.end());
                    if (!ReuseAssembly(name, inputs, engine))
                    {
                        std::vector<std::string> arguments = { m_Options.compiler, "-debug", "-target:library", "-nologo", "-r:" + engine.string() };
                        for (const fs::path& reference : engineReferences)
                            arguments.push_back("-r:" + reference.string());
                        for (const fs::path& reference : references)
                            arguments.push_back("-r:" + reference.string());
                        arguments.push_back("-out:" + output.string());
                        for (const fs::path& source : sources)
                            arguments.push_back(source.string());
                        if (!RunProgram(arguments))
                            Fail(kContentFile, path, "compiling " + name + " failed");
                    }
                    produced.push_back(name);
                    produced.push_back(name + ".mdb");
                    references.push_back(output);
                    m_Assemblies.push_back(name);
                }
            }
            // A content without assemblies of its own may still name the engine's (a game's
            // content whose scenes use the game's behaviours).
            EngineReferences(m_ContentDocument, "", engineManaged);
            for (const fs::directory_entry& file : fs::directory_iterator(engineManaged))
            {
                const std::string name = file.path().filename().string();
                if (file.is_regular_file() && std::find(produced.begin(), produced.end(), name) == produced.end())
                    fs::copy_file(file.path(), managed / name, fs::copy_options::overwrite_existing);
            }
        }

        bool ReuseAssembly(const std::string& name, const std::vector<fs::path>& sources, const fs::path& engine)
        {
            const fs::path earlier = m_DataFolder / "Managed" / name;
            std::error_code failed;
            const fs::file_time_type built = fs::last_write_time(earlier, failed);
            if (failed || !fs::exists(fs::path(earlier.string() + ".mdb")))
                return false;
            if (fs::last_write_time(engine) > built)
                return false;
            for (const fs::path& source : sources)
            {
                if (fs::last_write_time(source) > built)
                    return false;
            }
            const fs::path managed = m_Staging / "Managed";
            fs::copy_file(earlier, managed / name, fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks);
            fs::copy_file(earlier.string() + ".mdb", managed / (name + ".mdb"), fs::copy_options::overwrite_existing);
            fs::last_write_time(managed / name, built);
            return true;
        }

        // The program's arguments go to it as they are: no shell reads them.
        static bool RunProgram(const std::vector<std::string>& arguments)
        {
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            pid_t child = 0;
            if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
                return false;
            int status = 0;
            if (waitpid(child, &status, 0) != child)
                return false;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }

        void StartRuntime()
        {
            const std::string managed = (m_Staging / "Managed").string();
            ScriptingPathList paths;
            paths.push_back(managed.c_str());
            if (!IsScriptingRuntimeInitialized() && !PlayerInitializeScriptingRuntime(paths, managed.c_str()))
                Fail(kContentFile, "", "the managed runtime did not start on " + managed);
        }

        // The scripting manager of "mainData" loads the content's assemblies, as the player's
        // does; the script classes' field type trees come from them.
        void LoadAssemblies()
        {
            ScriptingAssemblyNames names;
            names.push_back(kEngineAssembly);
            // Index 1 is the slot no player loads.
            names.push_back("");
            for (const std::string& assembly : m_Assemblies)
                names.push_back(assembly.c_str());
            MonoManager& manager = m_Data->mainData.Add<MonoManager>(kMonoManagerID);
            manager.SetAssemblyNames(names);
            SetManagerPtrInContext(ManagerContext::kMonoManager, &manager);
            // The manager opens "Managed/<name>" from the current folder.
            std::error_code failed;
            fs::current_path(m_Staging, failed);
            // ReloadAssembly answers true when an assembly failed.
            if (failed || manager.ReloadAssembly())
                Fail(kContentFile, "/assemblies", "the scripting manager could not load the assemblies");
            for (size_t i = 0; i < m_Assemblies.size(); i++)
            {
                if (manager.GetAssemblyImage((int)i + 2) == nullptr)
                    Fail(kContentFile, "/assemblies", "the managed runtime could not load " + m_Assemblies[i]);
            }
        }

        void ReadTagsAndLayers()
        {
            json::const_iterator tags = m_ContentDocument.find("tags");
            if (tags != m_ContentDocument.end())
            {
                if (!tags->is_array())
                    Fail(kContentFile, "/tags", "value '" + tags->dump() + "' is not an array");
                for (size_t i = 0; i < tags->size(); i++)
                {
                    const std::string path = "/tags/" + std::to_string(i);
                    const std::string& tag = NeedString((*tags)[i], kContentFile, path);
                    // An empty name could never be asked for again by name.
                    if (tag.empty())
                        Fail(kContentFile, path, "a tag needs a name");
                    m_Data->tags.push_back(tag);
                }
            }
            json::const_iterator layers = m_ContentDocument.find("layers");
            if (layers != m_ContentDocument.end())
            {
                if (!layers->is_object())
                    Fail(kContentFile, "/layers", "value '" + layers->dump() + "' is not an object");
                for (json::const_iterator it = layers->begin(); it != layers->end(); ++it)
                {
                    char* end = nullptr;
                    const long layer = strtol(it.key().c_str(), &end, 10);
                    if (it.key().empty() || *end != '\0' || layer < 8 || layer > 31)
                        Fail(kContentFile, "/layers/" + it.key(), "'" + it.key() + "' is not a user layer (8 to 31)");
                    m_Data->userLayers[(int)layer] = NeedString(it.value(), kContentFile, "/layers/" + it.key());
                }
            }
            RegisterDefaultTagsAndLayers();
            for (size_t i = 0; i < m_Data->tags.size(); i++)
                RegisterTag(TagManager::kFirstUserTag + (int)i, m_Data->tags[i].c_str());
            for (std::map<int, std::string>::const_iterator it = m_Data->userLayers.begin(); it != m_Data->userLayers.end(); ++it)
                RegisterLayer(it->first, it->second.c_str());
        }

        OutputFile* Output(const std::string& name, SerializedFileBuilder& builder, LocalIdentifierInFileType firstID)
        {
            std::unique_ptr<OutputFile>& file = m_Outputs[name];
            if (!file)
                file.reset(new OutputFile{ name, &builder, firstID });
            return file.get();
        }

        OutputFile* LevelAssets(int level)
        {
            if (level == 0)
                return Output("sharedassets0.assets", m_Data->sharedAssets, 2);
            const std::string name = "sharedassets" + std::to_string(level) + ".assets";
            std::map<std::string, std::unique_ptr<OutputFile>>::iterator found = m_Outputs.find(name);
            if (found != m_Outputs.end())
                return found->second.get();
            SerializedFileBuilder& builder = m_Data->AddLevel(name);
            builder.Add<PreloadData>(1);
            return Output(name, builder, 2);
        }

        void ReadSources()
        {
            std::vector<std::string> levelPaths;
            json::const_iterator levels = m_ContentDocument.find("levels");
            if (levels == m_ContentDocument.end() || !levels->is_array() || levels->empty())
                Fail(kContentFile, "/levels", "the content lists no levels");
            for (const ContentFolder& folder : m_Folders)
            {
                levels = folder.document.find("levels");
                if (levels == folder.document.end())
                    continue;
                if (!levels->is_array())
                    Fail(folder.file, "/levels", "value '" + levels->dump() + "' is not an array");
                std::vector<std::string> listedHere;
                for (size_t i = 0; i < levels->size(); i++)
                {
                    const std::string jsonPath = "/levels/" + std::to_string(i);
                    const std::string& listed = NeedString((*levels)[i], folder.file, jsonPath);
                    const std::string path = Listed(folder, listed);
                    if (std::find(listedHere.begin(), listedHere.end(), path) != listedHere.end())
                        Fail(folder.file, jsonPath, "level '" + listed + "' is listed twice in this file");
                    listedHere.push_back(path);
                    // A test level may list an included folder's scene first: one level, at its
                    // first place.
                    if (std::find(levelPaths.begin(), levelPaths.end(), path) != levelPaths.end())
                        continue;
                    const size_t level = levelPaths.size();
                    OutputFile* output = level == 0
                        ? Output("mainData", m_Data->mainData, PlayerDataBuilder::kFirstLevelObjectID)
                        : Output("level" + std::to_string(level - 1), m_Data->AddLevel("level" + std::to_string(level - 1)), 1);
                    LevelAssets((int)level);
                    SourceFile& source = AddSource(path, jsonPath, output, folder.file);
                    ReadScene(source);
                    levelPaths.push_back(path);
                }
            }
            m_Data->GetGlobalManager<BuildSettings>().levels.assign(levelPaths.begin(), levelPaths.end());

            for (const ContentFolder& folder : m_Folders)
            {
                json::const_iterator assets = folder.document.find("assets");
                if (assets == folder.document.end())
                    continue;
                if (!assets->is_array())
                    Fail(folder.file, "/assets", "value '" + assets->dump() + "' is not an array");
                for (size_t i = 0; i < assets->size(); i++)
                {
                    const std::string jsonPath = "/assets/" + std::to_string(i);
                    const std::string listed = NeedString((*assets)[i], folder.file, jsonPath);
                    const bool resource = IsUnderResources(listed);
                    OutputFile* output = resource ? Output("resources.assets", m_Data->AddLevel("resources.assets"), 1) : LevelAssets(0);
                    SourceFile& source = AddSource(Listed(folder, listed), jsonPath, output, folder.file);
                    ReadAssets(source, resource);
                }
            }
            for (const ContentFolder& folder : m_Folders)
                ReadSharedShaderFolders(folder);
            for (const ContentFolder& folder : m_Folders)
                ReadBundles(folder);
        }

        struct Bundle
        {
            int set;
            std::string name;
            std::string main;
            std::string jsonPath;
            std::string listedIn;
            OutputFile* output;
            std::vector<SourceFile*> sources;
        };

        // "bundles": each { "set", "name", "main": "file#name", "assets": [asset files] }, one
        // serialized file of its own whose AssetBundle object lists the assets of those files.
        void ReadBundles(const ContentFolder& folder)
        {
            json::const_iterator list = folder.document.find("bundles");
            if (list == folder.document.end())
                return;
            if (!list->is_array())
                Fail(folder.file, "/bundles", "value '" + list->dump() + "' is not an array");
            for (size_t i = 0; i < list->size(); i++)
            {
                const std::string path = "/bundles/" + std::to_string(i);
                const json& value = (*list)[i];
                if (!value.is_object())
                    Fail(folder.file, path, "value '" + value.dump() + "' is not an object");
                for (json::const_iterator it = value.begin(); it != value.end(); ++it)
                {
                    static const char* const kKeys[] = { "set", "name", "main", "assets" };
                    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
                        Fail(folder.file, path + "/" + it.key(), "unknown key '" + it.key() + "' of a bundle");
                }
                const json& set = Need(value, "set", folder.file, path);
                if (!set.is_number_integer() || (set != 2 && set != 3 && set != 5 && set != 7))
                    Fail(folder.file, path + "/set", "a bundle's set is 2, 3, 5 or 7, not " + set.dump());
                const std::string& name = NeedString(Need(value, "name", folder.file, path), folder.file, path + "/name");
                if (name.empty() || name.find('/') != std::string::npos || name == "." || name == ".." || name == BundleSetListName)
                    Fail(folder.file, path + "/name", "'" + name + "' cannot name a bundle file");
                m_Bundles.push_back(Bundle{ set.get<int>(), name, NeedString(Need(value, "main", folder.file, path), folder.file, path + "/main"), path,
                                            folder.file, nullptr, {} });
                Bundle& bundle = m_Bundles.back();
                for (size_t k = 0; k + 1 < m_Bundles.size(); k++)
                {
                    if (m_Bundles[k].set == bundle.set && m_Bundles[k].name == name)
                        Fail(folder.file, path + "/name", "two bundles named '" + name + "' in set " + std::to_string(bundle.set));
                }
                m_BundleFiles.push_back(std::unique_ptr<SerializedFileBuilder>(new SerializedFileBuilder()));
                // Local ID 1 is the AssetBundle object's.
                bundle.output = Output(PackedFileNameOf(bundle.set, name), *m_BundleFiles.back(), 2);
                const json& assets = Need(value, "assets", folder.file, path);
                if (!assets.is_array() || assets.empty())
                    Fail(folder.file, path + "/assets", "a bundle lists one asset file or more");
                for (size_t k = 0; k < assets.size(); k++)
                {
                    const std::string assetPath = path + "/assets/" + std::to_string(k);
                    SourceFile& source = AddSource(Listed(folder, NeedString(assets[k], folder.file, assetPath)), assetPath, bundle.output, folder.file);
                    ReadAssets(source, false);
                    bundle.sources.push_back(&source);
                }
            }
        }

        // Every object of an asset: a prefab's whole tree, or the object itself.
        static void CollectTree(const Entry& entry, std::vector<Object*>& objects)
        {
            objects.push_back(entry.object);
            for (const Entry* component : entry.components)
                objects.push_back(component->object);
            for (const Entry* child : entry.children)
                CollectTree(*child, objects);
        }

        void FillBundleObjects()
        {
            for (Bundle& bundle : m_Bundles)
            {
                AssetBundle& object = bundle.output->builder->Add<AssetBundle>(1, bundle.name.c_str());
                const int main = Resolve(bundle.main, "Object", bundle.listedIn, bundle.jsonPath + "/main", nullptr);
                bool mainFound = false;
                for (SourceFile* source : bundle.sources)
                {
                    for (Entry* asset : source->assets)
                    {
                        std::vector<Object*> objects;
                        CollectTree(*asset, objects);
                        AssetBundle::AssetInfo info;
                        info.preloadIndex = (int32_t)object.m_PreloadTable.size();
                        info.preloadSize = (int32_t)objects.size();
                        info.asset = PPtr<Object>(asset->object);
                        for (Object* member : objects)
                            object.m_PreloadTable.push_back(PPtr<Object>(member));
                        std::string key = asset->object->GetName();
                        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return (char)std::tolower(c); });
                        object.m_Container.insert(std::make_pair(core::string(key.c_str()), info));
                        if (asset->object->GetInstanceID() == main)
                        {
                            object.m_MainAsset = info;
                            mainFound = true;
                        }
                    }
                }
                if (!mainFound)
                    Fail(bundle.listedIn, bundle.jsonPath + "/main", "'" + bundle.main + "' is not an asset of the bundle's files");
            }
        }

        // Set 2 is packaged: under the streaming folder, as the packaged loader reads it. The
        // other sets are what the server hands out: a folder each beside the data folder, with
        // the set's list.
        void WriteBundles(const fs::path& bundlesFolder)
        {
            std::map<int, json> lists;
            for (const Bundle& bundle : m_Bundles)
            {
                const fs::path packed = m_Staging / (bundle.output->name + ".packed");
                if (!bundle.output->builder->Write(packed.string()))
                    Fail(kContentFile, bundle.jsonPath, "writing the bundle failed");
                std::string bytes;
                if (!ReadSourceFile(packed.string(), bytes))
                    Fail(kContentFile, bundle.jsonPath, "reading the bundle's file back failed");
                fs::remove(packed);
                const std::vector<uint8_t> container = WriteUncompressedContainer({ PackedFile{ bundle.output->name, std::vector<uint8_t>(bytes.begin(), bytes.end()) } });
                const fs::path target = bundle.set == 2 ? m_Staging / "Raw" / HashedBundleName(kPackagedSetFolderText) / HashedBundleName(bundle.name)
                                                        : bundlesFolder / std::to_string(bundle.set) / bundle.name;
                WriteBytes(target, container, bundle.jsonPath);
                if (bundle.set != 2)
                    lists[bundle.set][bundle.name] = { { "size", container.size() }, { "md5", Md5Hex(container.data(), container.size()) } };
            }
            for (const std::pair<const int, json>& list : lists)
            {
                const std::string text = list.second.dump(2) + "\n";
                WriteBytes(bundlesFolder / std::to_string(list.first) / BundleSetListName, std::vector<uint8_t>(text.begin(), text.end()), "/bundles");
            }
        }

        static void WriteBytes(const fs::path& target, const std::vector<uint8_t>& bytes, const std::string& jsonPath)
        {
            std::error_code failed;
            fs::create_directories(target.parent_path(), failed);
            FILE* file = fopen(target.string().c_str(), "wb");
            const bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (file != nullptr && fclose(file) != 0)
                Fail(kContentFile, jsonPath, "cannot write " + target.string());
            if (!written)
                Fail(kContentFile, jsonPath, "cannot write " + target.string());
        }

        // "shaderFolders": folders shared by several contents, relative to the content folder.
        // Each ".shader" file in one becomes a shader of the shared assets, referred to by the
        // file's name, the folder's name standing for its file ("UI#Widgets").
        void ReadSharedShaderFolders(const ContentFolder& content)
        {
            json::const_iterator folders = content.document.find("shaderFolders");
            if (folders == content.document.end())
                return;
            if (!folders->is_array())
                Fail(content.file, "/shaderFolders", "value '" + folders->dump() + "' is not an array");
            for (size_t i = 0; i < folders->size(); i++)
            {
                const std::string jsonPath = "/shaderFolders/" + std::to_string(i);
                const std::string& listed = NeedString((*folders)[i], content.file, jsonPath);
                const fs::path folder = fs::weakly_canonical(m_Content / content.prefix / listed);
                if (!fs::is_directory(folder))
                    Fail(content.file, jsonPath, "no folder '" + listed + "'");
                std::vector<std::string> files;
                for (const fs::directory_entry& file : fs::directory_iterator(folder))
                {
                    if (file.is_regular_file() && LowerExtension(file.path()) == ".shader")
                        files.push_back(file.path().filename().string());
                }
                std::sort(files.begin(), files.end());
                if (files.empty())
                    Fail(content.file, jsonPath, "no .shader files in '" + listed + "'");
                const std::string key = folder.filename().string();
                // Listed by an included folder too: built once.
                if (m_Sources.count(key) != 0 && m_Sources[key]->sharedFolder == folder)
                    continue;
                if (m_Sources.count(key) != 0)
                    Fail(content.file, jsonPath, "'" + listed + "' has the same name as '" + m_Sources[key]->path + "': references could not tell them apart");
                std::unique_ptr<SourceFile>& source = m_Sources[key];
                source.reset(new SourceFile());
                source->path = Listed(content, listed);
                source->output = LevelAssets(0);
                source->sharedFolder = folder;
                json objects = json::array();
                for (const std::string& file : files)
                    objects.push_back({ { "class", "Shader" }, { "name", fs::path(file).stem().string() }, { "file", file } });
                source->document = { { "objects", objects } };
                m_SourceOrder.push_back(source.get());
                ReadAssets(*source, false);
            }
        }

        static bool IsUnderResources(const std::string& path)
        {
            for (const fs::path& part : fs::path(path).parent_path())
            {
                if (part == "Resources")
                    return true;
            }
            return false;
        }

        SourceFile& AddSource(const std::string& path, const std::string& jsonPath, OutputFile* output, const std::string& listedIn = kContentFile)
        {
            const std::string key = fs::path(path).stem().string();
            if (m_Sources.count(key) != 0)
                Fail(listedIn, jsonPath, "'" + path + "' has the same name as '" + m_Sources[key]->path + "': references could not tell them apart");
            std::unique_ptr<SourceFile>& source = m_Sources[key];
            source.reset(new SourceFile());
            source->path = path;
            source->output = output;
            source->document = ReadJson(path, listedIn, jsonPath);
            m_SourceOrder.push_back(source.get());
            return *source;
        }

        Entry& NewEntry(SourceFile& source, const json& value, const std::string& jsonPath, const std::string& className, const char* name)
        {
            const int classID = StringToClassID(className.c_str());
            if (classID < 0 || classID == kClassID_Object)
                Fail(source.path, jsonPath + "/class", "no class '" + className + "'");
            Object* object = source.output->builder->Create(classID, name);
            if (object == nullptr)
                Fail(source.path, jsonPath + "/class", "class '" + className + "' cannot be made");
            m_Owned.push_back(std::unique_ptr<Entry>(new Entry()));
            Entry& entry = *m_Owned.back();
            entry.object = object;
            entry.file = source.output;
            entry.source = &value;
            entry.jsonPath = jsonPath;
            entry.className = className;
            m_Entries.push_back(&entry);
            m_EntrySource[&entry] = &source;
            if (name != nullptr)
                source.byName.insert(std::make_pair(std::string(name), &entry));
            return entry;
        }

        // A dynamic font's glyph texture "<name> Texture", made with the font's entry so that the
        // content can name it; the font fills it.
        void AddFontTexture(SourceFile& source, Entry& font, const std::string& name)
        {
            const std::string textureName = name + " Texture";
            Object* texture = source.output->builder->Create(kClassID_Texture2D, textureName.c_str());
            if (texture == nullptr)
                Fail(source.path, font.jsonPath + "/file", "the font's texture cannot be made");
            m_Owned.push_back(std::unique_ptr<Entry>(new Entry()));
            Entry& entry = *m_Owned.back();
            entry.object = texture;
            entry.file = source.output;
            entry.source = font.source;
            entry.jsonPath = font.jsonPath;
            entry.className = "Texture2D";
            m_EntrySource[&entry] = &source;
            source.byName.insert(std::make_pair(textureName, &entry));
            m_FontTextures[&font] = &entry;
        }

        static std::string ObjectName(const json& value, const std::string& file, const std::string& path)
        {
            json::const_iterator name = value.find("name");
            if (name == value.end())
                return std::string();
            return NeedString(*name, file, path + "/name");
        }

        void ReadScene(SourceFile& source)
        {
            if (!source.document.is_object())
                Fail(source.path, "", "a scene is a JSON object");
            const json& list = Need(source.document, "gameObjects", source.path, "");
            if (!list.is_array())
                Fail(source.path, "/gameObjects", "value '" + list.dump() + "' is not an array");
            for (size_t i = 0; i < list.size(); i++)
            {
                const std::string path = "/gameObjects/" + std::to_string(i);
                source.roots.push_back(&ReadGameObject(source, list[i], path, path, 1));
            }
            for (json::const_iterator it = source.document.begin(); it != source.document.end(); ++it)
            {
                if (it.key() != "gameObjects" && it.key() != "settings")
                    Fail(source.path, "/" + it.key(), "unknown key '" + it.key() + "' of a scene");
            }
            // The level's own managers (its render settings): one of each class, in the level.
            json::const_iterator settings = source.document.find("settings");
            if (settings == source.document.end())
                return;
            if (!settings->is_object())
                Fail(source.path, "/settings", "value '" + settings->dump() + "' is not an object");
            for (json::const_iterator it = settings->begin(); it != settings->end(); ++it)
            {
                const std::string path = "/settings/" + it.key();
                const int classID = StringToClassID(it.key().c_str());
                if (classID < 0 || classID == kClassID_LevelGameManager || !IsDerivedFrom(classID, kClassID_LevelGameManager))
                    Fail(source.path, path, "'" + it.key() + "' is not a manager of a level (RenderSettings, LightmapSettings, ...)");
                if (!it.value().is_object())
                    Fail(source.path, path, "value '" + it.value().dump() + "' is not an object");
                NewEntry(source, it.value(), path, it.key(), nullptr);
            }
        }

        // Depth 1 is a root; the root's path names where a too deep nesting starts.
        Entry& ReadGameObject(SourceFile& source, const json& value, const std::string& path, const std::string& rootPath, int depth)
        {
            if (!value.is_object())
                Fail(source.path, path, "value '" + value.dump() + "' is not an object");
            const std::string name = ObjectName(value, source.path, path);
            const std::string shown = path + " (" + name + ")";
            for (json::const_iterator it = value.begin(); it != value.end(); ++it)
            {
                static const char* const kKeys[] = { "name", "layer", "tag", "active", "components", "children" };
                if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
                    Fail(source.path, shown + "/" + it.key(), "unknown key '" + it.key() + "' of a game object");
            }
            Entry& gameObject = NewEntry(source, value, shown, "GameObject", name.c_str());

            bool hasTransform = false;
            json::const_iterator components = value.find("components");
            if (components != value.end())
            {
                if (!components->is_array())
                    Fail(source.path, shown + "/components", "value '" + components->dump() + "' is not an array");
                for (size_t i = 0; i < components->size(); i++)
                {
                    const json& component = (*components)[i];
                    std::string componentPath = shown + "/components/" + std::to_string(i);
                    if (!component.is_object())
                        Fail(source.path, componentPath, "value '" + component.dump() + "' is not an object");
                    const std::string& className = NeedString(Need(component, "class", source.path, componentPath), source.path, componentPath + "/class");
                    const int classID = StringToClassID(className.c_str());
                    if (classID < 0)
                        Fail(source.path, componentPath + "/class", "no class '" + className + "'");
                    if (!IsDerivedFrom(classID, kClassID_Component))
                        Fail(source.path, componentPath + "/class", "class '" + className + "' is not a component");
                    if (classID == kClassID_Transform)
                    {
                        if (hasTransform)
                            Fail(source.path, componentPath, "a game object has one Transform");
                        hasTransform = true;
                    }
                    const std::string script = ScriptNameOf(component, source.path, componentPath);
                    componentPath += " (" + (script.empty() ? className : script) + ")";
                    Entry& entry = NewEntry(source, component, componentPath, className, nullptr);
                    entry.gameObject = &gameObject;
                    gameObject.components.push_back(&entry);
                }
            }
            if (!hasTransform)
            {
                static const json kNoFields = json::object({ { "class", "Transform" } });
                Entry& transform = NewEntry(source, kNoFields, shown + "/components (Transform)", "Transform", nullptr);
                transform.gameObject = &gameObject;
                gameObject.components.insert(gameObject.components.begin(), &transform);
            }
            else
            {
                // The Transform comes first, as every game object made by the engine has it.
                std::stable_partition(gameObject.components.begin(), gameObject.components.end(),
                                      [](Entry* entry) { return entry->className == "Transform"; });
            }

            json::const_iterator children = value.find("children");
            if (children != value.end())
            {
                if (!children->is_array())
                    Fail(source.path, shown + "/children", "value '" + children->dump() + "' is not an array");
                if (!children->empty() && depth >= kMaximumGameObjectDepth)
                    Fail(source.path, rootPath, "game objects nested more than " + std::to_string(kMaximumGameObjectDepth) + " levels deep");
                for (size_t i = 0; i < children->size(); i++)
                    gameObject.children.push_back(&ReadGameObject(source, (*children)[i], shown + "/children/" + std::to_string(i), rootPath, depth + 1));
            }
            return gameObject;
        }

        static std::string ScriptNameOf(const json& value, const std::string& file, const std::string& path)
        {
            json::const_iterator script = value.find("script");
            return script == value.end() ? std::string() : NeedString(*script, file, path + "/script");
        }

        void ReadAssets(SourceFile& source, bool resource)
        {
            if (!source.document.is_object())
                Fail(source.path, "", "an asset file is a JSON object");
            // Prefabs: each root game object with its whole tree, named by the root.
            json::const_iterator prefabs = source.document.find("gameObjects");
            if (prefabs != source.document.end())
            {
                if (!prefabs->is_array())
                    Fail(source.path, "/gameObjects", "value '" + prefabs->dump() + "' is not an array");
                for (size_t i = 0; i < prefabs->size(); i++)
                {
                    const std::string path = "/gameObjects/" + std::to_string(i);
                    Entry& root = ReadGameObject(source, (*prefabs)[i], path, path, 1);
                    source.roots.push_back(&root);
                    source.assets.push_back(&root);
                    if (resource)
                        m_Resources.push_back(std::make_pair(ResourcePath(source.path, ObjectName((*prefabs)[i], source.path, path)), &root));
                }
                if (source.document.find("objects") == source.document.end())
                    return;
            }
            const json& list = Need(source.document, "objects", source.path, "");
            if (!list.is_array())
                Fail(source.path, "/objects", "value '" + list.dump() + "' is not an array");
            for (size_t i = 0; i < list.size(); i++)
            {
                const json& value = list[i];
                const std::string path = "/objects/" + std::to_string(i);
                if (!value.is_object())
                    Fail(source.path, path, "value '" + value.dump() + "' is not an object");
                const std::string& className = NeedString(Need(value, "class", source.path, path), source.path, path + "/class");
                const int classID = StringToClassID(className.c_str());
                if (classID >= 0 && (IsDerivedFrom(classID, kClassID_Component) && classID != kClassID_MonoBehaviour))
                    Fail(source.path, path + "/class", "class '" + className + "' is a component: it belongs on a game object of a scene");
                if (classID >= 0 && IsDerivedFrom(classID, kClassID_GameObject))
                    Fail(source.path, path + "/class", "game objects belong in scenes");
                const std::string name = ObjectName(value, source.path, path);
                Entry& entry = NewEntry(source, value, path + " (" + name + ")", className, name.c_str());
                source.assets.push_back(&entry);
                if (classID == kClassID_Font && value.contains("file") && !value.contains("m_Texture"))
                    AddFontTexture(source, entry, name);
                if (resource)
                    m_Resources.push_back(std::make_pair(ResourcePath(source.path, name), &entry));
            }
        }

        // Below the last "Resources" folder, without extension, lower case.
        static std::string ResourcePath(const std::string& sourcePath, const std::string& name)
        {
            fs::path below;
            bool inside = false;
            for (const fs::path& part : fs::path(sourcePath).parent_path())
            {
                if (part == "Resources")
                {
                    below.clear();
                    inside = true;
                }
                else if (inside)
                    below /= part;
            }
            std::string path = (below / name).generic_string();
            std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return (char)std::tolower(c); });
            return path;
        }

        void FillSettings()
        {
            json::const_iterator settings = m_ContentDocument.find("settings");
            if (settings == m_ContentDocument.end())
                return;
            if (!settings->is_object())
                Fail(kContentFile, "/settings", "value '" + settings->dump() + "' is not an object");
            static const char* const kManagers[] = { "PlayerSettings", "InputManager", "TimeManager", "BuildSettings", "GraphicsSettings", "QualitySettings",
                                                     "PhysicsManager", "AudioManager", "Physics2DSettings" };
            for (json::const_iterator it = settings->begin(); it != settings->end(); ++it)
            {
                const std::string path = "/settings/" + it.key();
                const int classID = StringToClassID(it.key().c_str());
                if (classID < 0)
                    Fail(kContentFile, path, "no class '" + it.key() + "'");
                if (std::find(std::begin(kManagers), std::end(kManagers), it.key()) == std::end(kManagers))
                    Fail(kContentFile, path, "class '" + it.key() + "' is not a settings manager of the content");
                Object& manager = m_Data->GetGlobalManager(classID);
                std::vector<std::string> reserved;
                if (classID == kClassID_BuildSettings)
                    reserved.push_back("levels");
                Fill(manager, it.value(), it.key(), path, kContentFile, m_Outputs["mainData"].get(), reserved);
            }
        }

        void Fill(Object& object, const json& fields, const std::string& className, const std::string& path,
                  const std::string& file, OutputFile* referrer, const std::vector<std::string>& reserved)
        {
            ReferenceResolver resolve = [&](const std::string& reference, const std::string& type, const std::string& at) {
                return Resolve(reference, type, file, at, referrer);
            };
            try
            {
                FillFieldsFromJson(object, fields, className, path, resolve, reserved);
            }
            catch (const ContentError& failure)
            {
                Fail(file, failure.jsonPath.empty() ? path : failure.jsonPath, failure.what());
            }
        }

        // "/gameObjects/N (name)" of a path inside a scene's game objects, else empty.
        static std::string SceneRootOf(const std::string& jsonPath)
        {
            static const std::string prefix = "/gameObjects/";
            if (jsonPath.compare(0, prefix.size(), prefix) != 0)
                return std::string();
            const size_t end = jsonPath.find('/', prefix.size());
            return jsonPath.substr(0, end);
        }

        // "name" in the referring file, "file#name" in another source file.
        int Resolve(const std::string& reference, const std::string& type, const std::string& file,
                    const std::string& path, OutputFile* referrer)
        {
            SourceFile* source = nullptr;
            std::string name = reference;
            const size_t hash = reference.find('#');
            if (hash != std::string::npos && reference.compare(0, hash, BuiltinResources::kFileName) == 0)
                return ResolveBuiltin(reference, reference.substr(hash + 1), type, file, path, referrer);
            if (hash != std::string::npos)
            {
                std::map<std::string, std::unique_ptr<SourceFile>>::iterator found = m_Sources.find(fs::path(reference.substr(0, hash)).stem().string());
                if (found == m_Sources.end())
                    Fail(file, path, "reference '" + reference + "' names no object");
                source = found->second.get();
                name = reference.substr(hash + 1);
            }
            else
            {
                for (SourceFile* candidate : m_SourceOrder)
                {
                    if (candidate->path == file)
                        source = candidate;
                }
                if (source == nullptr)
                    Fail(file, path, "reference '" + reference + "' names no object: settings name objects as \"file#name\"");
            }
            std::pair<std::multimap<std::string, Entry*>::iterator, std::multimap<std::string, Entry*>::iterator> named = source->byName.equal_range(name);
            if (named.first == named.second)
            {
                // A shader field may name a built-in shader by the name it declares ("Diffuse").
                if (hash == std::string::npos)
                {
                    if (const int builtin = ResolveBuiltinShaderByName(name, type, referrer))
                        return builtin;
                }
                Fail(file, path, "reference '" + reference + "' names no object");
            }
            // Objects of one name are told apart by the class the field wants, then by the scene
            // root they are under: one in the referrer's own root wins.
            std::vector<std::pair<Entry*, Object*>> candidates;
            for (std::multimap<std::string, Entry*>::iterator it = named.first; it != named.second; ++it)
            {
                if (Object* picked = Pick(*it->second, type))
                    candidates.push_back({ it->second, picked });
            }
            if (candidates.size() > 1)
            {
                std::vector<std::pair<Entry*, Object*>> sameRoot;
                for (const std::pair<Entry*, Object*>& candidate : candidates)
                {
                    if (!SceneRootOf(path).empty() && SceneRootOf(candidate.first->jsonPath) == SceneRootOf(path))
                        sameRoot.push_back(candidate);
                }
                if (sameRoot.size() != 1)
                    Fail(file, path, "reference '" + reference + "' names more than one " + (type.empty() ? std::string("object") : type));
                candidates = sameRoot;
            }
            Entry* target = candidates.empty() ? nullptr : candidates.front().first;
            Object* object = candidates.empty() ? nullptr : candidates.front().second;
            if (object == nullptr)
                Fail(file, path, "reference '" + reference + "' names no " + type);
            if (referrer != nullptr && referrer != target->file)
            {
                const Entry* stored = target;
                for (Entry* component : target->components)
                {
                    if (component->object == object)
                        stored = component;
                }
                referrer->builder->Reference(object->GetInstanceID(), stored->file->name, stored->localID);
            }
            return object->GetInstanceID();
        }

        // An engine built-in by the name its table gives it, of the class the field wants.
        int ResolveBuiltin(const std::string& reference, const std::string& name, const std::string& type, const std::string& file,
                           const std::string& path, OutputFile* referrer)
        {
            const int classID = StringToClassID((!type.empty() && type[0] == '$' ? type.substr(1) : type).c_str());
            for (const BuiltinResource& builtin : m_Data->GetBuiltinResources())
            {
                if (builtin.name != name || classID < 0 || !builtin.object->IsDerivedFrom(classID))
                    continue;
                if (referrer != nullptr)
                    referrer->builder->Reference(builtin.object->GetInstanceID(), BuiltinResources::kStoredPath, builtin.localID);
                return builtin.object->GetInstanceID();
            }
            Fail(file, path, "reference '" + reference + "' names no built-in " + type);
        }

        // 0 when the field wants no shader or no built-in shader declares the name.
        int ResolveBuiltinShaderByName(const std::string& name, const std::string& type, OutputFile* referrer)
        {
            if (type != "Shader" && type != "$Shader")
                return 0;
            for (const BuiltinResource& builtin : m_Data->GetBuiltinResources())
            {
                if (builtin.shaderName != name || !builtin.object->IsDerivedFrom(kClassID_Shader))
                    continue;
                if (referrer != nullptr)
                    referrer->builder->Reference(builtin.object->GetInstanceID(), BuiltinResources::kStoredPath, builtin.localID);
                return builtin.object->GetInstanceID();
            }
            return 0;
        }

        // Shader.Find and the engine's own look-ups by name find the content's shaders and the
        // built-in ones through the ScriptMapper.
        void MapShaderNames()
        {
            ScriptMapper& mapper = m_Data->GetGlobalManager<ScriptMapper>();
            for (const BuiltinResource& builtin : m_Data->GetBuiltinResources())
            {
                if (builtin.shaderName.empty())
                    continue;
                m_Data->mainData.Reference(builtin.object->GetInstanceID(), BuiltinResources::kStoredPath, builtin.localID);
                mapper.AddShader(*static_cast<Shader*>(builtin.object), builtin.shaderName.c_str());
            }
            for (const std::pair<const std::string, Entry*>& named : m_ShadersByName)
            {
                const Entry& entry = *named.second;
                if (entry.file->name != "mainData")
                    m_Data->mainData.Reference(entry.object->GetInstanceID(), entry.file->name, entry.localID);
                mapper.AddShader(*static_cast<Shader*>(entry.object), named.first.c_str());
            }
        }

        // The script class without its namespace, as a field's type names it.
        static std::string ShortScriptName(Object& behaviour)
        {
            const std::string full = static_cast<MonoBehaviour&>(behaviour).GetScriptClassName().c_str();
            const size_t dot = full.rfind('.');
            return dot == std::string::npos ? full : full.substr(dot + 1);
        }

        // A game object stands for its component of the wanted class. Script fields name their
        // type "$Class": an engine class, or a script class on a behaviour.
        static Object* Pick(const Entry& target, const std::string& type)
        {
            const std::string wanted = !type.empty() && type[0] == '$' ? type.substr(1) : type;
            const int classID = StringToClassID(wanted.c_str());
            std::vector<Object*> candidates(1, target.object);
            for (Entry* component : target.components)
                candidates.push_back(component->object);
            for (Object* candidate : candidates)
            {
                if (classID >= 0 ? candidate->IsDerivedFrom(classID)
                                 : candidate->IsDerivedFrom(kClassID_MonoBehaviour) && ShortScriptName(*candidate) == wanted)
                    return candidate;
            }
            return nullptr;
        }

        MonoScript& ScriptFor(const std::string& fullName, const std::string& file, const std::string& path)
        {
            std::map<std::string, MonoScript*>::iterator found = m_Scripts.find(fullName);
            if (found != m_Scripts.end())
                return *found->second;
            const size_t dot = fullName.rfind('.');
            const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
            const std::string className = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
            MonoManager* manager = GetMonoManager();
            for (const std::string& assembly : m_Assemblies)
            {
                if (manager == nullptr || manager->FindClassInAssembly(assembly.c_str(), nameSpace.c_str(), className.c_str()) == nullptr)
                    continue;
                const LocalIdentifierInFileType localID = m_Outputs["mainData"]->nextID++;
                MonoScript& script = m_Data->mainData.Add<MonoScript>(localID, className.c_str());
                script.Initialize(className.c_str(), nameSpace.c_str(), assembly.c_str(), false);
                script.RebuildCache();
                m_Scripts[fullName] = &script;
                m_ScriptIDs[&script] = localID;
                return script;
            }
            Fail(file, path, "no class '" + fullName + "'");
        }

        // Every behaviour gets its script before any fields are filled: references pick
        // behaviours by their script class.
        void BindScript(Entry& entry)
        {
            if (!entry.object->IsDerivedFrom(kClassID_MonoBehaviour))
                return;
            SourceFile& source = *m_EntrySource[&entry];
            json::const_iterator script = entry.source->find("script");
            if (script == entry.source->end())
                Fail(source.path, entry.jsonPath, "missing 'script'");
            const std::string fullName = NeedString(*script, source.path, entry.jsonPath + "/script");
            // Terrains use the built-in terrain script, by which level loading finds them.
            for (const BuiltinResource& builtin : m_Data->GetBuiltinResources())
            {
                if (builtin.classID != kClassID_MonoScript || builtin.name != "Terrain" || fullName != "RivizAdudiv.Terrain")
                    continue;
                static_cast<MonoBehaviour*>(entry.object)->SetScript(PPtr<MonoScript>(static_cast<MonoScript*>(builtin.object)));
                entry.file->builder->Reference(builtin.object->GetInstanceID(), BuiltinResources::kStoredPath, builtin.localID);
                return;
            }
            MonoScript& monoScript = ScriptFor(fullName, source.path, entry.jsonPath + "/script");
            static_cast<MonoBehaviour*>(entry.object)->SetScript(PPtr<MonoScript>(&monoScript));
            if (entry.file != m_Outputs["mainData"].get())
                entry.file->builder->Reference(monoScript.GetInstanceID(), "mainData", m_ScriptIDs[&monoScript]);
        }

        void FillEntry(Entry& entry)
        {
            SourceFile& source = *m_EntrySource[&entry];
            const json& value = *entry.source;
            if (entry.className == "GameObject")
            {
                json fields = json::object();
                fields["m_Name"] = ObjectName(value, source.path, entry.jsonPath);
                json::const_iterator layer = value.find("layer");
                if (layer != value.end())
                    fields["m_Layer"] = LayerNumber(*layer, source.path, entry.jsonPath + "/layer");
                json::const_iterator tag = value.find("tag");
                if (tag != value.end())
                {
                    const std::string& name = NeedString(*tag, source.path, entry.jsonPath + "/tag");
                    const int number = TagManager::StringToTag(name.c_str());
                    if (number < 0)
                        Fail(source.path, entry.jsonPath + "/tag", "no tag '" + name + "'");
                    fields["m_Tag"] = number;
                }
                json::const_iterator active = value.find("active");
                fields["m_IsActive"] = active == value.end() ? json(true) : *active;
                Fill(*entry.object, fields, "GameObject", entry.jsonPath, source.path, entry.file, {});
                return;
            }

            json fields = value;
            fields.erase("class");
            try
            {
                ReadableFields::ToStored(fields, *entry.object, entry.jsonPath);
            }
            catch (const ContentError& failure)
            {
                Fail(source.path, failure.jsonPath, failure.what());
            }
            std::string className = entry.className;
            std::vector<std::string> reserved;
            if (entry.object->IsDerivedFrom(kClassID_Component))
                reserved.push_back("m_GameObject");
            if (entry.object->IsDerivedFrom(kClassID_Transform))
            {
                reserved.push_back("m_Children");
                reserved.push_back("m_Father");
            }
            const bool named = entry.gameObject == nullptr;
            if (named)
            {
                reserved.push_back("m_Name");
                fields.erase("name");
            }
            if (entry.object->IsDerivedFrom(kClassID_MonoBehaviour))
            {
                reserved.push_back("m_Script");
                fields.erase("script");
                className = ShortScriptName(*entry.object);
            }
            if (FillFromSource(entry, source, fields, reserved, className))
                return;
            if (entry.object->IsDerivedFrom(kClassID_TextAsset) && !entry.object->IsDerivedFrom(kClassID_MonoScript))
            {
                json::const_iterator file = value.find("file");
                if (file != value.end())
                {
                    if (fields.contains("m_Script"))
                        Fail(source.path, entry.jsonPath + "/file", "a text asset takes its text from 'file' or 'm_Script', not both");
                    const std::string& relative = NeedString(*file, source.path, entry.jsonPath + "/file");
                    const fs::path path = ContentPath((fs::path(source.path).parent_path() / relative).string(), source.path, entry.jsonPath + "/file");
                    const std::string extension = path.extension().string();
                    if (extension != ".txt" && extension != ".bytes")
                        Fail(source.path, entry.jsonPath + "/file", "'" + relative + "' is neither a .txt nor a .bytes file");
                    std::string text;
                    if (!ReadSourceFile(path.string(), text))
                        Fail(source.path, entry.jsonPath + "/file", "cannot read '" + relative + "'");
                    fields["m_Script"] = text;
                    fields.erase("file");
                }
            }
            Fill(*entry.object, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        }

        // --- Assets made from files of their own ---

        // The asset's own file, named beside the asset file that lists it.
        fs::path AssetFile(const SourceFile& source, const Entry& entry, std::string& shown)
        {
            shown = NeedString(entry.source->at("file"), source.path, entry.jsonPath + "/file");
            if (!source.sharedFolder.empty())
                return source.sharedFolder / shown;
            return ContentPath((fs::path(source.path).parent_path() / shown).string(), source.path, entry.jsonPath + "/file");
        }

        static std::string LowerExtension(const fs::path& path)
        {
            std::string extension = path.extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return (char)std::tolower(c); });
            return extension;
        }

        static std::vector<char> ReadBytes(const fs::path& path, const std::string& shown, const std::string& jsonPath)
        {
            std::vector<char> bytes;
            if (!ReadSourceFile(path.string(), bytes))
                throw ContentError(jsonPath, "cannot read '" + shown + "'");
            return bytes;
        }

        // Every shader's text is parsed before any field is filled: materials check their
        // properties against it and shaders find the shaders they name by the names declared.
        void ParseShaders()
        {
            for (Entry* entry : m_Entries)
            {
                if (!entry->object->IsDerivedFrom(kClassID_Shader))
                    continue;
                SourceFile& source = *m_EntrySource[entry];
                std::string text;
                std::string shown;
                std::string jsonPath = entry->jsonPath + "/file";
                if (entry->source->contains("file"))
                {
                    if (entry->source->contains("m_Script"))
                        Fail(source.path, jsonPath, "a shader takes its text from 'file' or 'm_Script', not both");
                    const fs::path path = AssetFile(source, *entry, shown);
                    if (LowerExtension(path) != ".shader")
                        Fail(source.path, jsonPath, "'" + shown + "' is not a .shader file");
                    const std::vector<char> bytes = ReadBytes(path, shown, jsonPath);
                    text.assign(bytes.begin(), bytes.end());
                }
                else if (entry->source->contains("m_Script") && entry->source->at("m_Script").is_string())
                {
                    text = entry->source->at("m_Script").get<std::string>();
                    shown = entry->jsonPath + "/m_Script";
                    jsonPath = shown;
                }
                else
                    continue;
                ShaderSourceInfo& info = m_ShaderInfos[entry];
                try
                {
                    ShaderSource::Parse(text, shown, jsonPath, info);
                    GlslCheck::Check(text, shown, jsonPath);
                }
                catch (const ContentError& failure)
                {
                    Fail(source.path, failure.jsonPath, failure.what());
                }
                m_ShaderTexts[entry] = text;
                // A shared shader answers to the name it declares, as the toolkit's look-ups of
                // its variants by name expect; references still name its file.
                if (!source.sharedFolder.empty())
                    entry->object->SetName(info.declaredName.c_str());
                std::map<std::string, Entry*>::iterator same = m_ShadersByName.find(info.declaredName);
                if (same != m_ShadersByName.end())
                    Fail(source.path, entry->jsonPath, "shader '" + info.declaredName + "' is declared by " + same->second->jsonPath + " of " +
                                                           m_EntrySource[same->second]->path + " too");
                m_ShadersByName[info.declaredName] = entry;
                m_ShaderInfoByID[entry->object->GetInstanceID()] = &info;
            }
        }

        // True when the class takes its data from a file (or, for materials, needs checking).
        bool FillFromSource(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
        {
            Object& object = *entry.object;
            try
            {
                if (object.IsDerivedFrom(kClassID_Material))
                {
                    FillMaterial(entry, source, fields, reserved, className);
                    return true;
                }
                if (object.IsDerivedFrom(kClassID_Shader))
                {
                    FillShader(entry, source, fields, reserved, className);
                    return true;
                }
                if (object.IsDerivedFrom(kClassID_Sprite))
                {
                    FillSprite(static_cast<Sprite&>(object), entry, source, fields, reserved, className);
                    return true;
                }
                if (object.GetClassID() == kClassID_AnimatorController)
                {
                    FillAnimatorController(static_cast<AnimatorController&>(object), entry, source, fields, reserved, className);
                    return true;
                }
                if (object.IsDerivedFrom(kClassID_TerrainData))
                {
                    FillTerrainData(static_cast<TerrainData&>(object), entry, source, fields, reserved, className);
                    return true;
                }
                if (object.IsDerivedFrom(kClassID_AnimationClip) && entry.source->contains("muscleCurves"))
                {
                    FillMuscleClip(static_cast<AnimationClip&>(object), entry, source, fields, reserved, className);
                    return true;
                }
                if (!entry.source->contains("file"))
                    return false;
                std::string shown;
                const fs::path path = AssetFile(source, entry, shown);
                const std::string filePath = entry.jsonPath + "/file";
                fields.erase("file");
                if (object.IsDerivedFrom(kClassID_Texture2D))
                    FillTexture(static_cast<Texture2D&>(object), entry, source, path, shown, fields, reserved, className);
                else if (object.IsDerivedFrom(kClassID_Mesh))
                    FillMesh(static_cast<Mesh&>(object), entry, source, path, shown, fields, reserved, className);
                else if (object.IsDerivedFrom(kClassID_AnimationClip))
                    FillClip(static_cast<AnimationClip&>(object), entry, source, path, shown, fields, reserved, className);
                else if (object.IsDerivedFrom(kClassID_Font))
                    FillFont(static_cast<Font&>(object), entry, source, path, shown, fields, reserved, className);
                else if (object.IsDerivedFrom(kClassID_AudioClip))
                    FillAudioClip(static_cast<AudioClip&>(object), entry, source, path, shown, fields, reserved, className);
                else if (object.IsDerivedFrom(kClassID_NavMesh))
                    FillNavMesh(static_cast<NavMesh&>(object), entry, source, path, shown, fields, reserved, className);
                else
                    return false;
                return true;
            }
            catch (const ContentError& failure)
            {
                Fail(source.path, failure.jsonPath, failure.what());
            }
        }

        static void Reserve(std::vector<std::string>& reserved, std::initializer_list<const char*> names)
        {
            reserved.insert(reserved.end(), names.begin(), names.end());
        }

        // A mode given by its name becomes its number; numbers stay for the field check.
        static void NamedMode(json& settings, const char* field, std::initializer_list<const char*> names, const std::string& path)
        {
            json::iterator value = settings.find(field);
            if (value == settings.end() || !value->is_string())
                return;
            int number = 0;
            std::string known;
            for (const char* name : names)
            {
                if (*value == name)
                {
                    *value = number;
                    return;
                }
                known += (known.empty() ? "" : ", ") + std::string(name);
                number++;
            }
            throw ContentError(path + "/" + field, "value '" + value->get<std::string>() + "' is not one of " + known);
        }

        void FillTexture(Texture2D& texture, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                         std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_Width", "m_Height", "m_CompleteImageSize", "m_ImageCount", "m_TextureDimension" });
            int format = -1;
            json::iterator given = fields.find("m_TextureFormat");
            if (given != fields.end() && (given->is_string() || given->is_number_integer()))
            {
                const std::string formatPath = entry.jsonPath + "/m_TextureFormat";
                const std::string name = given->is_string() ? given->get<std::string>() : given->dump();
                format = given->is_string() ? TextureSource::FormatFromName(name) : given->get<int>();
                if (given->is_string() && format < 0)
                    throw ContentError(formatPath, "no texture format '" + name + "'");
                if (!TextureSource::CanEncode(format))
                    throw ContentError(formatPath, "the builder cannot encode texture format '" + name + "' (it encodes " + TextureSource::EncodableFormatNames() + ")");
                *given = format;
            }
            json::iterator settings = fields.find("m_TextureSettings");
            if (settings != fields.end() && settings->is_object())
            {
                NamedMode(*settings, "m_FilterMode", { "Point", "Bilinear", "Trilinear" }, entry.jsonPath + "/m_TextureSettings");
                NamedMode(*settings, "m_WrapMode", { "Repeat", "Clamp" }, entry.jsonPath + "/m_TextureSettings");
            }
            DecodedImage image;
            TextureSource::Decode(path.string(), shown, entry.jsonPath + "/file", image);
            Fill(texture, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            TextureSource::Fill(texture, image, format, texture.HasMipMap(), entry.jsonPath + "/file");
        }

        void FillShader(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_Dependencies", "m_ShaderIsBaked" });
            const bool fromFile = fields.contains("file");
            if (fromFile)
            {
                fields.erase("file");
                reserved.push_back("m_Script");
            }
            Fill(*entry.object, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            std::map<const Entry*, ShaderSourceInfo>::const_iterator info = m_ShaderInfos.find(&entry);
            if (info == m_ShaderInfos.end())
                return;
            Shader& shader = static_cast<Shader&>(*entry.object);
            if (fromFile)
                TextAsset::SetScriptUnfiltered(shader, core::string(m_ShaderTexts[&entry].data(), m_ShaderTexts[&entry].size()));
            // The player finds fallbacks and used passes through this list only.
            for (const std::string& name : info->second.namedShaders)
            {
                std::map<std::string, Entry*>::const_iterator named = m_ShadersByName.find(name);
                if (named == m_ShadersByName.end() || named->second == &entry)
                    continue;
                const Entry& target = *named->second;
                if (target.file != entry.file)
                    entry.file->builder->Reference(target.object->GetInstanceID(), target.file->name, target.localID);
                shader.GetDependencies().list.push_back(PPtr<Shader>::FromInstanceID(target.object->GetInstanceID()));
            }
        }

        // A built-in shader's properties, from the text the built-in file holds; null for an
        // object that is no built-in shader.
        const ShaderSourceInfo* BuiltinShaderInfo(int shaderID)
        {
            std::map<int, ShaderSourceInfo>::iterator known = m_BuiltinShaderInfos.find(shaderID);
            if (known != m_BuiltinShaderInfos.end())
                return &known->second;
            for (const BuiltinResource& resource : m_Data->GetBuiltinResources())
            {
                if (resource.object->GetInstanceID() != shaderID || !resource.object->IsDerivedFrom(kClassID_Shader))
                    continue;
                const core::string& script = static_cast<Shader*>(resource.object)->GetScript();
                ShaderSourceInfo& info = m_BuiltinShaderInfos[shaderID];
                ShaderSource::Parse(std::string(script.c_str(), script.size()), resource.name, resource.name, info);
                return &info;
            }
            return nullptr;
        }

        // Properties are named as the shader declares them: "m_Floats": { "_Cutoff": 0.5 }.
        void FillMaterial(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
        {
            static const char* const kMaps[] = { "m_TexEnvs", "m_Floats", "m_Colors" };
            std::vector<std::pair<std::string, std::string>> named;
            json::iterator saved = fields.find("m_SavedProperties");
            if (saved != fields.end() && saved->is_object())
            {
                for (const char* map : kMaps)
                {
                    json::iterator values = saved->find(map);
                    if (values == saved->end() || !values->is_object())
                        continue;
                    json pairs = json::array();
                    for (json::const_iterator it = values->begin(); it != values->end(); ++it)
                    {
                        pairs.push_back(json{ { "first", json{ { "name", it.key() } } }, { "second", it.value() } });
                        named.push_back(std::make_pair(std::string(map), it.key()));
                    }
                    *values = pairs;
                }
            }
            Fill(*entry.object, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            if (named.empty())
                return;
            const int shaderID = static_cast<Duroz::Material&>(*entry.object).GetShaderPPtr().GetInstanceID();
            if (shaderID == 0)
                throw ContentError(entry.jsonPath + "/m_Shader", "a material with properties needs its shader");
            static const ShaderSourceInfo kNoProperties;
            std::map<int, const ShaderSourceInfo*>::const_iterator found = m_ShaderInfoByID.find(shaderID);
            const ShaderSourceInfo* builtin = found == m_ShaderInfoByID.end() ? BuiltinShaderInfo(shaderID) : nullptr;
            const ShaderSourceInfo& info = found != m_ShaderInfoByID.end() ? *found->second : builtin != nullptr ? *builtin : kNoProperties;
            for (const std::pair<std::string, std::string>& property : named)
            {
                const std::string at = entry.jsonPath + "/m_SavedProperties/" + property.first + "/" + property.second;
                const ShaderSourceInfo::PropertyKind* kind = info.FindProperty(property.second);
                if (kind == nullptr)
                    throw ContentError(at, "shader '" + info.declaredName + "' has no property '" + property.second + "'");
                const bool fits = property.first == "m_TexEnvs" ? *kind == ShaderSourceInfo::kTexture
                    : property.first == "m_Floats"              ? *kind == ShaderSourceInfo::kFloat || *kind == ShaderSourceInfo::kRange
                                                                : *kind == ShaderSourceInfo::kColor || *kind == ShaderSourceInfo::kVector;
                if (!fits)
                    throw ContentError(at, "property '" + property.second + "' of shader '" + info.declaredName + "' is " +
                                               ShaderSource::KindName(*kind) + ", not one of " + property.first);
            }
        }

        // A sprite names its texture, and the pivot and mesh kind it is made with; the builder
        // makes its mesh, UVs and offset as the engine's own sprite code does.
        // Layers of clip states with their transitions, and the parameters they test, built
        // through the controller's creation functions. Each layer runs a state machine of its own.
        void FillAnimatorController(AnimatorController& controller, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                                    const std::string& className)
        {
            namespace sm = vavizav::statemachine;
            Reserve(reserved, { "m_ControllerSize", "m_Controller", "m_TOS", "m_AnimationClips" });
            const std::string& file = source.path;
            const std::string at = entry.jsonPath;
            json parameters = fields.contains("parameters") ? fields["parameters"] : json::array();
            json layers = fields.contains("layers") ? fields["layers"] : json();
            fields.erase("parameters");
            fields.erase("layers");
            Fill(controller, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            if (!parameters.is_array())
                throw ContentError(at + "/parameters", "the parameters are not a list");
            if (!layers.is_array() || layers.empty())
                throw ContentError(at + "/layers", "a controller needs a list of at least one layer");

            auto number = [&](const json& object, const char* key, float fallback, const std::string& path) {
                if (!object.contains(key))
                    return fallback;
                if (!object[key].is_number())
                    throw ContentError(path + "/" + key, "value '" + object[key].dump() + "' is not a number");
                return object[key].get<float>();
            };
            auto text = [&](const json& object, const char* key, const std::string& path) -> std::string {
                if (!object.is_object() || !object.contains(key))
                    throw ContentError(path, std::string("an entry needs its '") + key + "'");
                return NeedString(object[key], file, path + "/" + key);
            };

            vavizav::TOSMap names;
            // Parameters: name, type and default.
            struct Parameter
            {
                uint32_t id;
                uint32_t kind;
            };
            std::map<std::string, Parameter> byName;
            std::vector<uint32_t> kinds;
            std::vector<std::pair<uint32_t, json>> defaults;
            for (size_t i = 0; i < parameters.size(); i++)
            {
                const std::string path = at + "/parameters/" + std::to_string(i);
                const std::string name = text(parameters[i], "name", path);
                const std::string type = text(parameters[i], "type", path);
                uint32_t kind = 0;
                if (type == "Float")
                    kind = vavizav::kFloatType;
                else if (type == "Int")
                    kind = vavizav::kIntType;
                else if (type == "Bool")
                    kind = vavizav::kBoolType;
                else if (type == "Trigger")
                    kind = vavizav::kTriggerType;
                else
                    throw ContentError(path + "/type", "value '" + type + "' is not one of Float, Int, Bool, Trigger");
                if (byName.count(name) != 0)
                    throw ContentError(path + "/name", "parameter '" + name + "' is listed twice");
                byName[name] = { vavizav::AddName(names, name.c_str()), kind };
                kinds.push_back(kind);
                defaults.push_back({ kind, parameters[i].contains("default") ? parameters[i]["default"] : json() });
            }

            vavizav::memory::ChainedAllocator& allocator = controller.BeginBuild();
            vavizav::ValueArrayConstant* values = vavizav::CreateValueArrayConstant(kinds.data(), uint32_t(kinds.size()), allocator);
            vavizav::ValueArray* defaultValues = values != nullptr ? vavizav::CreateValueArray(values, allocator) : nullptr;
            if (values == nullptr || defaultValues == nullptr)
                throw ContentError(at, "the controller's parameters cannot be made");
            for (size_t i = 0; i < parameters.size(); i++)
            {
                const std::string path = at + "/parameters/" + std::to_string(i) + "/default";
                vavizav::ValueConstant& value = values->m_ValueArray[i];
                value.m_ID = byName[parameters[i]["name"].get<std::string>()].id;
                const json& given = defaults[i].second;
                const uint32_t kind = defaults[i].first;
                if (given.is_null())
                    continue;
                if (kind == vavizav::kFloatType && given.is_number())
                    defaultValues->m_FloatValues[value.m_Index] = given.get<float>();
                else if (kind == vavizav::kIntType && given.is_number_integer())
                    defaultValues->m_IntValues[value.m_Index] = given.get<int32_t>();
                else if ((kind == vavizav::kBoolType || kind == vavizav::kTriggerType) && given.is_boolean())
                    defaultValues->m_BoolValues[value.m_Index] = given.get<bool>();
                else
                    throw ContentError(path, "value '" + given.dump() + "' does not suit the parameter's type");
            }

            // Clips: one list for the controller, in order of first use.
            AnimatorController::Clips clips;
            std::map<int, uint32_t> clipIndex;
            std::vector<sm::StateMachineConstant*> machines;
            std::vector<vavizav::animation::LayerConstant*> layerConstants;
            for (size_t l = 0; l < layers.size(); l++)
            {
                const json& layer = layers[l];
                const std::string layerPath = at + "/layers/" + std::to_string(l);
                const std::string layerName = text(layer, "name", layerPath);
                const uint32_t layerID = vavizav::AddName(names, layerName.c_str());
                if (!layer.contains("states") || !layer["states"].is_array() || layer["states"].empty())
                    throw ContentError(layerPath + "/states", "a layer needs a list of at least one state");
                const json& states = layer["states"];
                std::map<std::string, uint32_t> stateIndex;
                for (size_t i = 0; i < states.size(); i++)
                {
                    const std::string name = text(states[i], "name", layerPath + "/states/" + std::to_string(i));
                    if (stateIndex.count(name) != 0)
                        throw ContentError(layerPath + "/states/" + std::to_string(i) + "/name", "state '" + name + "' is listed twice");
                    stateIndex[name] = uint32_t(i);
                }
                auto transitions = [&](const json& list, const std::string& path) {
                    std::vector<sm::TransitionConstant*> made;
                    if (list.is_null())
                        return made;
                    if (!list.is_array())
                        throw ContentError(path, "the transitions are not a list");
                    for (size_t t = 0; t < list.size(); t++)
                    {
                        const json& transition = list[t];
                        const std::string tp = path + "/" + std::to_string(t);
                        const std::string to = text(transition, "to", tp);
                        std::map<std::string, uint32_t>::const_iterator destination = stateIndex.find(to);
                        if (destination == stateIndex.end())
                            throw ContentError(tp + "/to", "state '" + to + "' is not a state of layer '" + layerName + "'");
                        std::vector<sm::ConditionConstant*> conditions;
                        if (transition.contains("exitTime"))
                            conditions.push_back(sm::CreateConditionConstant(sm::kConditionExitTime, 0, 0.0f, number(transition, "exitTime", 0.0f, tp), allocator));
                        const json list = transition.contains("conditions") ? transition["conditions"] : json::array();
                        if (!list.is_array())
                            throw ContentError(tp + "/conditions", "the conditions are not a list");
                        for (size_t c = 0; c < list.size(); c++)
                        {
                            const std::string cp = tp + "/conditions/" + std::to_string(c);
                            const std::string parameter = text(list[c], "parameter", cp);
                            const std::string mode = text(list[c], "mode", cp);
                            std::map<std::string, Parameter>::const_iterator found = byName.find(parameter);
                            if (found == byName.end())
                                throw ContentError(cp + "/parameter", "parameter '" + parameter + "' is not a parameter of the controller");
                            const uint32_t kind = found->second.kind;
                            const bool flag = kind == vavizav::kBoolType || kind == vavizav::kTriggerType;
                            const bool numeric = kind == vavizav::kFloatType || kind == vavizav::kIntType;
                            uint32_t code = 0;
                            bool fits = false;
                            if (mode == "If" || mode == "IfNot")
                            {
                                code = mode == "If" ? sm::kConditionIf : sm::kConditionIfNot;
                                fits = flag;
                            }
                            else if (mode == "Greater" || mode == "Less")
                            {
                                code = mode == "Greater" ? sm::kConditionGreater : sm::kConditionLess;
                                fits = numeric;
                            }
                            else if (mode == "Equals" || mode == "NotEqual")
                            {
                                code = mode == "Equals" ? sm::kConditionEquals : sm::kConditionNotEqual;
                                fits = kind == vavizav::kIntType;
                            }
                            else
                                throw ContentError(cp + "/mode", "value '" + mode + "' is not one of If, IfNot, Greater, Less, Equals, NotEqual");
                            if (!fits)
                                throw ContentError(cp + "/mode", "mode '" + mode + "' does not test parameter '" + parameter + "' of its type");
                            conditions.push_back(sm::CreateConditionConstant(code, found->second.id, number(list[c], "threshold", 0.0f, cp), 0.0f, allocator));
                        }
                        made.push_back(sm::CreateTransitionConstant(conditions.data(), uint32_t(conditions.size()), number(transition, "duration", 0.0f, tp),
                                                                    number(transition, "offset", 0.0f, tp), false, destination->second, 0, 0, allocator));
                    }
                    return made;
                };

                // A clip's place in the controller's list, which is also its leaves' clip ID.
                auto clipSlot = [&](const json& object, const std::string& path) {
                    const int clipID = Resolve(text(object, "clip", path), "AnimationClip", file, path + "/clip", entry.file);
                    if (clipIndex.count(clipID) == 0)
                    {
                        clipIndex[clipID] = uint32_t(clips.size());
                        clips.push_back(PPtr<AnimationClip>::FromInstanceID(clipID));
                    }
                    return clipIndex[clipID];
                };
                auto floatParameter = [&](const json& name, const std::string& path) {
                    const std::string parameter = NeedString(name, file, path);
                    std::map<std::string, Parameter>::const_iterator found = byName.find(parameter);
                    if (found == byName.end() || found->second.kind != vavizav::kFloatType)
                        throw ContentError(path, "parameter '" + parameter + "' is not a Float parameter of the controller");
                    return found->second.id;
                };
                // A blend tree's nodes in order, each inner node before its children.
                std::function<uint32_t(const json&, const std::string&, std::vector<vavizav::blendtree::BlendTreeNodeConstant*>&)> blendNode =
                    [&](const json& tree, const std::string& path, std::vector<vavizav::blendtree::BlendTreeNodeConstant*>& nodes) -> uint32_t {
                    namespace bt = vavizav::blendtree;
                    if (!tree.is_object())
                        throw ContentError(path, "a blend tree is an object");
                    const std::string type = text(tree, "type", path);
                    const std::map<std::string, uint32_t> kinds = { { "1D", bt::kBlend1D },
                                                                    { "SimpleDirectional2D", bt::kBlendSimpleDirectional2D },
                                                                    { "FreeformDirectional2D", bt::kBlendFreeformDirectional2D },
                                                                    { "FreeformCartesian2D", bt::kBlendFreeformCartesian2D } };
                    if (kinds.count(type) == 0)
                        throw ContentError(path + "/type", "value '" + type + "' is not one of 1D, SimpleDirectional2D, FreeformDirectional2D, FreeformCartesian2D");
                    const uint32_t kind = kinds.at(type);
                    const bool twoD = kind != bt::kBlend1D;
                    if (!tree.contains("parameters") || !tree["parameters"].is_array() || tree["parameters"].size() != (twoD ? 2u : 1u))
                        throw ContentError(path + "/parameters", twoD ? "a 2D blend tree needs a list of two parameters" : "a 1D blend tree needs a list of one parameter");
                    const uint32_t x = floatParameter(tree["parameters"][0], path + "/parameters/0");
                    const uint32_t y = twoD ? floatParameter(tree["parameters"][1], path + "/parameters/1") : 0xFFFFFFFFu;
                    if (!tree.contains("children") || !tree["children"].is_array() || tree["children"].empty())
                        throw ContentError(path + "/children", "a blend tree needs a list of at least one child");
                    const json& children = tree["children"];
                    const uint32_t index = uint32_t(nodes.size());
                    nodes.push_back(nullptr);
                    std::vector<uint32_t> childIndices;
                    std::vector<float> thresholds;
                    std::vector<Vector2f> positions;
                    for (size_t c = 0; c < children.size(); c++)
                    {
                        const json& child = children[c];
                        const std::string cp = path + "/children/" + std::to_string(c);
                        if (twoD)
                        {
                            if (!child.is_object() || !child.contains("position") || !child["position"].is_object())
                                throw ContentError(cp, "a child of a 2D blend tree needs its 'position'");
                            positions.push_back(Vector2f(number(child["position"], "x", 0.0f, cp + "/position"), number(child["position"], "y", 0.0f, cp + "/position")));
                        }
                        else
                        {
                            if (!child.is_object() || !child.contains("threshold"))
                                throw ContentError(cp, "a child of a 1D blend tree needs its 'threshold'");
                            thresholds.push_back(number(child, "threshold", 0.0f, cp));
                            if (c > 0 && thresholds[c] < thresholds[c - 1])
                                throw ContentError(cp + "/threshold", "the thresholds do not rise from child to child");
                        }
                        if (child.contains("blendTree"))
                        {
                            childIndices.push_back(blendNode(child["blendTree"], cp + "/blendTree", nodes));
                            continue;
                        }
                        const uint32_t slot = clipSlot(child, cp);
                        const float speed = number(child, "speed", 1.0f, cp);
                        if (speed == 0.0f)
                            throw ContentError(cp + "/speed", "a leaf's speed cannot be 0");
                        bt::BlendTreeNodeConstant* leaf = bt::CreateBlendTreeNode(bt::kBlend1D, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, 0, allocator);
                        if (leaf == nullptr)
                            throw ContentError(cp, "the leaf cannot be made");
                        leaf->m_ClipID = slot;
                        leaf->m_Duration = 1.0f / speed;
                        leaf->m_CycleOffset = number(child, "cycleOffset", 0.0f, cp);
                        leaf->m_Mirror = child.contains("mirror") && child["mirror"].is_boolean() && child["mirror"].get<bool>();
                        childIndices.push_back(uint32_t(nodes.size()));
                        nodes.push_back(leaf);
                    }
                    bt::BlendTreeNodeConstant* node = bt::CreateBlendTreeNode(kind, x, y, childIndices.data(), uint32_t(childIndices.size()), allocator);
                    if (node != nullptr && twoD)
                        node->m_Blend2dData = bt::CreateBlend2dData(kind, positions.data(), uint32_t(positions.size()), allocator);
                    else if (node != nullptr)
                        node->m_Blend1dData = bt::CreateBlend1dData(thresholds.data(), uint32_t(thresholds.size()), allocator);
                    if (node == nullptr || (twoD ? node->m_Blend2dData.IsNull() : node->m_Blend1dData.IsNull()))
                        throw ContentError(path, "the blend tree cannot be made");
                    nodes[index] = node;
                    return index;
                };

                std::vector<sm::StateConstant*> stateConstants;
                for (size_t i = 0; i < states.size(); i++)
                {
                    const json& state = states[i];
                    const std::string sp = layerPath + "/states/" + std::to_string(i);
                    const std::string name = state["name"].get<std::string>();
                    vavizav::blendtree::BlendTreeConstant* tree = nullptr;
                    if (state.contains("blendTree"))
                    {
                        if (state.contains("clip"))
                            throw ContentError(sp, "a state plays a 'clip' or a 'blendTree', not both");
                        std::vector<vavizav::blendtree::BlendTreeNodeConstant*> nodes;
                        blendNode(state["blendTree"], sp + "/blendTree", nodes);
                        tree = vavizav::blendtree::CreateBlendTreeConstant(nodes.data(), uint32_t(nodes.size()), allocator);
                    }
                    else
                        tree = vavizav::blendtree::CreateSingleClipBlendTree(clipSlot(state, sp), allocator);
                    if (tree == nullptr)
                        throw ContentError(sp, "the state's motion cannot be made");
                    const std::vector<sm::TransitionConstant*> own = transitions(state.contains("transitions") ? state["transitions"] : json(), sp + "/transitions");
                    const std::string tag = state.contains("tag") ? NeedString(state["tag"], file, sp + "/tag") : std::string();
                    const uint32_t tagID = tag.empty() ? 0 : vavizav::AddName(names, tag.c_str());
                    const uint32_t nameID = vavizav::AddName(names, name.c_str());
                    const uint32_t pathID = vavizav::AddName(names, (layerName + "." + name).c_str());
                    // Foot IK reaches for the clip's foot goals: a clip without them turns it off.
                    bool ikOnFeet = true;
                    if (state.contains("ikOnFeet"))
                    {
                        if (!state["ikOnFeet"].is_boolean())
                            throw ContentError(sp + "/ikOnFeet", "value '" + state["ikOnFeet"].dump() + "' is not true or false");
                        ikOnFeet = state["ikOnFeet"].get<bool>();
                    }
                    stateConstants.push_back(sm::CreateStateConstant(own.data(), uint32_t(own.size()), number(state, "speed", 1.0f, sp), ikOnFeet, false, 0.0f,
                                                                     &tree, 1, nameID, pathID, tagID, true, allocator));
                }
                uint32_t defaultState = 0;
                if (layer.contains("defaultState"))
                {
                    const std::string name = NeedString(layer["defaultState"], file, layerPath + "/defaultState");
                    if (stateIndex.count(name) == 0)
                        throw ContentError(layerPath + "/defaultState", "state '" + name + "' is not a state of layer '" + layerName + "'");
                    defaultState = stateIndex[name];
                }
                const std::vector<sm::TransitionConstant*> any = transitions(layer.contains("anyState") ? layer["anyState"] : json(), layerPath + "/anyState");
                machines.push_back(sm::CreateStateMachineConstant(stateConstants.data(), uint32_t(stateConstants.size()), defaultState, any.data(),
                                                                  uint32_t(any.size()), 1, allocator));
                vavizav::animation::LayerConstant* layerConstant = vavizav::animation::CreateLayerConstant(uint32_t(l), 0, allocator);
                if (layerConstant == nullptr)
                    throw ContentError(layerPath, "the layer cannot be made");
                layerConstant->m_Binding = layerID;
                layerConstant->m_DefaultWeight = l == 0 ? 1.0f : number(layer, "weight", 0.0f, layerPath);
                const std::string blending = layer.contains("blending") ? NeedString(layer["blending"], file, layerPath + "/blending") : "Override";
                if (blending != "Override" && blending != "Additive")
                    throw ContentError(layerPath + "/blending", "value '" + blending + "' is not one of Override, Additive");
                layerConstant->m_LayerBlendingMode = blending == "Additive" ? 1 : 0;
                layerConstants.push_back(layerConstant);
            }
            vavizav::animation::ControllerConstant* constant = vavizav::animation::CreateControllerConstant(
                layerConstants.data(), uint32_t(layerConstants.size()), machines.data(), uint32_t(machines.size()), values, defaultValues, allocator);
            if (constant == nullptr)
                throw ContentError(at, "the controller cannot be made");
            controller.SetBuiltController(constant, names, clips);
        }

        void FillSprite(Sprite& sprite, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_Offset", "m_RD" });
            json::iterator texture = fields.find("texture");
            if (texture == fields.end())
                throw ContentError(entry.jsonPath, "a sprite needs its 'texture'");
            const std::string reference = NeedString(*texture, source.path, entry.jsonPath + "/texture");
            fields.erase(texture);
            Vector2f pivot(0.5f, 0.5f);
            json::iterator given = fields.find("pivot");
            if (given != fields.end())
            {
                const std::string at = entry.jsonPath + "/pivot";
                if (!given->is_object() || !given->contains("x") || !given->contains("y") || given->size() != 2 || !(*given)["x"].is_number() ||
                    !(*given)["y"].is_number())
                    throw ContentError(at, "value '" + given->dump() + "' is not a pivot { \"x\": ..., \"y\": ... }");
                pivot = Vector2f((*given)["x"].get<float>(), (*given)["y"].get<float>());
                fields.erase(given);
            }
            int meshType = 0;
            json::iterator kind = fields.find("meshType");
            if (kind != fields.end())
            {
                if (*kind == "FullRect")
                    meshType = 0;
                else if (*kind == "Tight")
                    meshType = Sprite::kMeshTight;
                else
                    throw ContentError(entry.jsonPath + "/meshType", "value '" + kind->dump() + "' is not one of FullRect, Tight");
                fields.erase(kind);
            }
            const bool hasRect = fields.contains("m_Rect");
            Fill(sprite, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            const int textureID = Resolve(reference, "Texture2D", source.path, entry.jsonPath + "/texture", entry.file);
            Texture2D& image = *static_cast<Texture2D*>(FindObjectByInstanceID(textureID));
            const Rectf whole(0.0f, 0.0f, (float)image.GetDataWidth(), (float)image.GetDataHeight());
            const Rectf rect = hasRect ? sprite.GetRect() : whole;
            if (rect.width <= 0.0f || rect.height <= 0.0f || rect.x < 0.0f || rect.y < 0.0f || rect.x + rect.width > whole.width ||
                rect.y + rect.height > whole.height)
                throw ContentError(entry.jsonPath + "/m_Rect", "the rectangle is not inside the texture's " + std::to_string((int)whole.width) + " x " +
                                                                   std::to_string((int)whole.height) + " pixels");
            if (!(sprite.GetPixelsToUnits() > 0.0f))
                throw ContentError(entry.jsonPath + "/m_PixelsToUnits", "a sprite needs more than 0 pixels to a unit");
            sprite.Initialize(&image, rect, pivot, sprite.GetPixelsToUnits(), sprite.GetExtrude(), meshType, sprite.GetBorder());
        }

        static GltfSelector Selector(json& fields, const char* key, const std::string& path)
        {
            GltfSelector selector;
            json::iterator value = fields.find(key);
            if (value == fields.end())
                return selector;
            if (value->is_string())
            {
                selector.kind = GltfSelector::kByName;
                selector.name = value->get<std::string>();
            }
            else if (value->is_number_integer() && value->get<int64_t>() >= 0 && value->get<int64_t>() < INT32_MAX)
            {
                selector.kind = GltfSelector::kByIndex;
                selector.index = value->get<int>();
            }
            else
                throw ContentError(path + "/" + key, "value '" + value->dump() + "' is neither a name nor an index");
            fields.erase(value);
            return selector;
        }

        static bool IsGltf(const fs::path& path)
        {
            const std::string extension = LowerExtension(path);
            return extension == ".gltf" || extension == ".glb";
        }

        void FillMesh(Mesh& mesh, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                      std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes", "m_RootBoneNameHash", "m_IndexBuffer", "m_Skin",
                                "m_VertexData", "m_CompressedMesh", "m_LocalAABB" });
            const std::string filePath = entry.jsonPath + "/file";
            MeshGeometry geometry;
            if (IsGltf(path))
            {
                const GltfSelector selector = Selector(fields, "mesh", entry.jsonPath);
                GltfSource(path.string(), shown, RootOf(path).string(), filePath).ReadMesh(selector, geometry);
            }
            else if (LowerExtension(path) == ".obj")
                ObjSource::Read(path.string(), shown, filePath, geometry);
            else
                throw ContentError(filePath, "'" + shown + "' is neither a glTF (.gltf, .glb) nor an OBJ file");
            geometry.Store(mesh, filePath);
            Fill(mesh, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        }

        void FillClip(AnimationClip& clip, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                      std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves" });
            const std::string filePath = entry.jsonPath + "/file";
            if (!IsGltf(path))
                throw ContentError(filePath, "'" + shown + "' is not a glTF (.gltf, .glb) file");
            const GltfSelector selector = Selector(fields, "animation", entry.jsonPath);
            GltfSource(path.string(), shown, RootOf(path).string(), filePath).ReadClip(selector, clip);
            Fill(clip, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            // The animator plays the same curves, sampled.
            clip.BuildDenseMuscleClip(30.0f);
        }

        // A human clip from keys of muscle-curve slots by name: {"Left Upper Leg Front-Back":
        // [[time, value], ...], ...}, sampled 30 times a second over the keys' range, linear
        // between keys and held beyond a curve's own.
        void FillMuscleClip(AnimationClip& clip, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                            const std::string& className)
        {
            Reserve(reserved, { "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves",
                                "m_AnimationType" });
            const std::string curvesPath = entry.jsonPath + "/muscleCurves";
            const json curves = fields["muscleCurves"];
            fields.erase("muscleCurves");
            if (!curves.is_object() || curves.empty())
                throw ContentError(curvesPath, "muscle curves are an object of slot names and their keys");
            Fill(clip, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            vavizav::animation::InitializeMuscleCurveNames();
            struct Curve
            {
                int32_t slot;
                std::vector<std::pair<float, float>> keys;
            };
            std::vector<Curve> read;
            float begin = INFINITY, end = -INFINITY;
            for (auto it = curves.begin(); it != curves.end(); ++it)
            {
                const std::string path = curvesPath + "/" + it.key();
                const int32_t slot = vavizav::animation::FindMuscleCurveSlot(vavizav::NameHash(it.key().data(), it.key().size()));
                if (slot == -1 || it.key() != vavizav::animation::GetMuscleCurveName(slot))
                    throw ContentError(path, "'" + it.key() + "' names no muscle curve");
                if (!it.value().is_array() || it.value().empty())
                    throw ContentError(path, "a muscle curve is a list of [time, value] keys");
                Curve curve{ slot, {} };
                for (const json& key : it.value())
                {
                    if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number())
                        throw ContentError(path, "a key is [time, value]");
                    const float time = key[0].get<float>(), value = key[1].get<float>();
                    if (!std::isfinite(time) || !std::isfinite(value) || (!curve.keys.empty() && time <= curve.keys.back().first))
                        throw ContentError(path, "key times are finite and rise");
                    curve.keys.emplace_back(time, value);
                }
                begin = std::min(begin, curve.keys.front().first);
                end = std::max(end, curve.keys.back().first);
                read.push_back(curve);
            }
            const float rate = 30.0f;
            const uint32_t frames = uint32_t(std::floor((end - begin) * rate + 0.5f)) + 1;
            if (frames > 100000)
                throw ContentError(curvesPath, "the keys span more than 100000 frames");
            std::vector<int32_t> slots;
            std::vector<float> samples(read.size() * frames);
            for (size_t c = 0; c < read.size(); c++)
            {
                slots.push_back(read[c].slot);
                const std::vector<std::pair<float, float>>& keys = read[c].keys;
                for (uint32_t f = 0; f < frames; f++)
                {
                    const float time = begin + float(f) / rate;
                    size_t k = 0;
                    while (k + 1 < keys.size() && keys[k + 1].first <= time)
                        k++;
                    float value = keys[k].second;
                    if (k + 1 < keys.size() && time > keys[k].first)
                        value += (keys[k + 1].second - keys[k].second) * (time - keys[k].first) / (keys[k + 1].first - keys[k].first);
                    samples[f * read.size() + c] = value;
                }
            }
            if (!clip.BuildDenseHumanMuscleClip(slots.data(), uint32_t(slots.size()), samples.data(), frames, rate, begin))
                throw ContentError(curvesPath, "the muscle clip could not be made");
        }

        void FillFont(Font& font, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                      std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_FontData", "m_FontNames", "m_ConvertCase", "m_Ascent", "m_LineSpacing", "m_CharacterRects" });
            const std::string filePath = entry.jsonPath + "/file";
            const std::string extension = LowerExtension(path);
            if (extension != ".ttf" && extension != ".otf" && extension != ".ttc")
                throw ContentError(filePath, "'" + shown + "' is not a .ttf, .otf or .ttc file");
            // A collection's face by its index (the first without one).
            int faceIndex = 0;
            json::iterator face = fields.find("face");
            if (face != fields.end())
            {
                if (!face->is_number_integer() || face->get<int64_t>() < 0 || face->get<int64_t>() > INT32_MAX)
                    throw ContentError(entry.jsonPath + "/face", "value '" + face->dump() + "' is not a face index");
                faceIndex = face->get<int>();
                fields.erase(face);
            }
            const std::vector<char> data = ReadBytes(path, shown, filePath);
            Fill(font, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            std::string error;
            if (!FontSource::MakeDynamicFont(font, data, faceIndex, error))
                throw ContentError(filePath, "'" + shown + "' is not a font: " + error);
            // A dynamic font renders its glyphs into a texture of its own, stored beside it.
            std::map<const Entry*, Entry*>::const_iterator made = m_FontTextures.find(&entry);
            if (made != m_FontTextures.end())
            {
                Texture2D& texture = *static_cast<Texture2D*>(made->second->object);
                BuiltinResources::MakeEmptyGlyphTexture(texture);
                font.SetTexture(PPtr<Texture>::FromInstanceID(texture.GetInstanceID()));
            }
        }

        // A navigation mesh: its baked tile set is the file's bytes as they are (checked by
        // loading it as the player will), the terrains it lists the entry's m_Heightmaps.
        void FillNavMesh(NavMesh& mesh, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                         std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_MeshData" });
            const std::string filePath = entry.jsonPath + "/file";
            if (LowerExtension(path) != ".bytes")
                throw ContentError(filePath, "'" + shown + "' is not a .bytes file");
            const std::vector<char> bytes = ReadBytes(path, shown, filePath);
            dtNavMesh* tiles = dtCreateNavMesh();
            const bool loads = tiles != nullptr && !NavStatusFailed(loadTileSet(tiles, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            const int tileCount = loads ? tiles->tileCount : 0;
            dtDestroyNavMesh(tiles);
            if (!loads)
                throw ContentError(filePath, "'" + shown + "' is not a navigation tile set the engine can load");
            if (tileCount == 0)
                throw ContentError(filePath, "'" + shown + "' holds no tile");
            Fill(mesh, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            mesh.SetMeshData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }

        // A file named by one of the entry's own keys, beside the asset file.
        fs::path NamedFile(const SourceFile& source, const Entry& entry, const char* key, std::string& shown)
        {
            shown = NeedString(entry.source->at(key), source.path, entry.jsonPath + "/" + key);
            if (!source.sharedFolder.empty())
                return source.sharedFolder / shown;
            return ContentPath((fs::path(source.path).parent_path() / shown).string(), source.path, entry.jsonPath + "/" + key);
        }

        // Heights as text: one line a row from the near edge (z = 0) back, each value the height
        // over the terrain's size.y, 0 to 1, the first column at x = 0. The grid is square and its
        // side one of the heightmap's (2^n + 1).
        static std::vector<float> ReadHeights(const std::vector<char>& bytes, int& side, const std::string& jsonPath)
        {
            std::vector<float> values;
            std::vector<std::vector<float>> rows;
            std::string text(bytes.begin(), bytes.end());
            size_t start = 0;
            while (start < text.size())
            {
                size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                const std::string line = text.substr(start, end - start);
                start = end + 1;
                std::vector<float> row;
                const char* p = line.c_str();
                while (true)
                {
                    while (*p == ' ' || *p == '\t' || *p == '\r')
                        p++;
                    if (*p == '\0')
                        break;
                    char* after = nullptr;
                    const float value = std::strtof(p, &after);
                    if (after == p || !(value >= 0.0f && value <= 1.0f))
                        throw ContentError(jsonPath, "row " + std::to_string(rows.size() + 1) + " holds '" + std::string(p).substr(0, 16) +
                                                         "', not a height from 0 to 1");
                    row.push_back(value);
                    p = after;
                }
                if (!row.empty())
                    rows.push_back(row);
            }
            side = (int)rows.size();
            if (side < 3 || Heightmap::GetAdjustedSize(side) != side)
                throw ContentError(jsonPath, "the heights have " + std::to_string(side) + " rows, not 2^n + 1 (33, 65, 129, ...)");
            for (size_t r = 0; r < rows.size(); r++)
            {
                if ((int)rows[r].size() != side)
                    throw ContentError(jsonPath, "row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) + " heights where the grid has " +
                                                     std::to_string(side));
                values.insert(values.end(), rows[r].begin(), rows[r].end());
            }
            return values;
        }

        // A terrain asset: "heights" (a text grid, see ReadHeights), "size" (x, y, z in units),
        // "weights" (an image whose red, green, blue and alpha are the layers' weights, as many
        // layers as m_SplatDatabase's m_Splats) and the stored fields for the rest (layers,
        // tree prototypes and instances). The heightmap is made by the terrain's own code; the
        // alphamaps are stored beside the asset.
        void FillTerrainData(TerrainData& data, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                             const std::string& className)
        {
            Reserve(reserved, { "m_Heightmap" });
            for (const char* key : { "heights", "size", "weights" })
                if (!entry.source->contains(key))
                    throw ContentError(entry.jsonPath, std::string("a terrain needs '") + key + "'");
            std::string heightsShown;
            const fs::path heightsPath = NamedFile(source, entry, "heights", heightsShown);
            int side = 0;
            const std::vector<float> heights = ReadHeights(ReadBytes(heightsPath, heightsShown, entry.jsonPath + "/heights"), side, entry.jsonPath + "/heights");
            const json& size = entry.source->at("size");
            Vector3f extent;
            const char* const axes[] = { "x", "y", "z" };
            for (int i = 0; i < 3; i++)
            {
                json::const_iterator value = size.is_object() ? size.find(axes[i]) : size.end();
                if (value == size.end() || !value->is_number() || !(value->get<double>() > 0.0))
                    throw ContentError(entry.jsonPath + "/size", std::string("'") + axes[i] + "' is not a size above 0");
                extent[i] = value->get<float>();
            }
            std::string weightsShown;
            const fs::path weightsPath = NamedFile(source, entry, "weights", weightsShown);
            DecodedImage weights;
            TextureSource::Decode(weightsPath.string(), weightsShown, entry.jsonPath + "/weights", weights);
            if (weights.width != weights.height || weights.width < SplatDatabase::kMinResolution || weights.width > SplatDatabase::kMaxResolution)
                throw ContentError(entry.jsonPath + "/weights", "'" + weightsShown + "' is " + std::to_string(weights.width) + " x " + std::to_string(weights.height) +
                                                                     ", not a square of 16 to 2048");
            for (const char* key : { "heights", "size", "weights" })
                fields.erase(key);
            json& splatFields = fields["m_SplatDatabase"];
            if (!splatFields.is_object())
                throw ContentError(entry.jsonPath + "/m_SplatDatabase", "a terrain needs its layers in m_SplatDatabase's m_Splats");
            for (const char* key : { "m_AlphaTextures", "m_AlphamapResolution" })
                if (splatFields.contains(key))
                    throw ContentError(entry.jsonPath + "/m_SplatDatabase/" + key, std::string("field '") + key + "' is set by the builder from 'weights'");
            const int resolution = weights.width;
            splatFields["m_AlphamapResolution"] = resolution;
            Fill(data, fields, className, entry.jsonPath, source.path, entry.file, reserved);

            Heightmap& heightmap = data.GetHeightmap();
            heightmap.SetResolution(side);
            heightmap.SetSize(extent);
            heightmap.SetHeights(0, 0, side, side, heights.data(), false);

            SplatDatabase& splats = data.GetSplatDatabase();
            const int layers = splats.GetDepth();
            if (layers < 1 || layers > 4)
                throw ContentError(entry.jsonPath + "/weights", "the weight image holds 1 to 4 layers; the terrain has " + std::to_string(layers));
            dynamic_array<PPtr<Texture2D>>& alphamaps = splats.GetAlphaTextures();
            alphamaps.clear();
            Object* made = entry.file->builder->Create(kClassID_Texture2D, "SplatAlpha 0");
            if (made == nullptr)
                throw ContentError(entry.jsonPath + "/weights", "the terrain's alphamap cannot be made");
            Texture2D& alphamap = *static_cast<Texture2D*>(made);
            alphamap.Resize(resolution, resolution, kTexFormatARGB32, true);
            alphamap.SetWrapMode(1); // clamp
            entry.file->builder->Store(entry.file->nextID++, alphamap);
            alphamaps.push_back(PPtr<Texture2D>::FromInstanceID(alphamap.GetInstanceID()));
            std::vector<float> values((size_t)resolution * resolution * layers);
            for (size_t texel = 0; texel < (size_t)resolution * resolution; texel++)
                for (int layer = 0; layer < layers; layer++)
                    values[texel * layers + layer] = weights.pixels[texel * 4 + layer] / 255.0f;
            splats.SetAlphamaps(0, 0, resolution, resolution, values.data());
        }

        // The file's bytes as they are; the type and the sample format come from the file, the
        // loading (m_Stream), 3D and hardware fields from the entry.
        void FillAudioClip(AudioClip& clip, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                           std::vector<std::string>& reserved, const std::string& className)
        {
            Reserve(reserved, { "m_Type", "m_Format", "m_AudioData" });
            const std::string filePath = entry.jsonPath + "/file";
            const int type = SoundSource::TypeOfExtension(LowerExtension(path));
            if (type == 0)
                throw ContentError(filePath, "'" + shown + "' is neither a .wav nor an .ogg file");
            const std::vector<char> data = ReadBytes(path, shown, filePath);
            SoundSource::Info info;
            std::string error;
            if (!SoundSource::Read(data, type, info, error))
                throw ContentError(filePath, "'" + shown + "' is not a sound the player can read: " + error);
            if (!info.warning.empty())
                fprintf(stderr, "warning: %s: %s: '%s' %s\n", source.path.c_str(), filePath.c_str(), shown.c_str(), info.warning.c_str());
            Fill(clip, fields, className, entry.jsonPath, source.path, entry.file, reserved);
            const int loadMode = fields.contains("m_Stream") ? clip.GetLoadMode() : 0;
            clip.SetAudioData(reinterpret_cast<const uint8_t*>(data.data()), data.size(), info.type, info.format, clip.Get3D(), clip.GetUseHardware(),
                              loadMode);
        }

        int LayerNumber(const json& value, const std::string& file, const std::string& path)
        {
            if (value.is_number_integer())
            {
                const int64_t layer = value.get<int64_t>();
                if (layer < 0 || layer > 31)
                    Fail(file, path, "value '" + value.dump() + "' is not a layer (0 to 31)");
                return (int)layer;
            }
            const std::string& name = NeedString(value, file, path);
            const int layer = name.empty() ? -1 : TagManager::StringToLayer(name.c_str());
            if (layer < 0)
                Fail(file, path, "no layer '" + name + "'");
            return layer;
        }

        void AttachComponents(Entry& entry)
        {
            if (entry.className != "GameObject")
                return;
            Duroz::GameObject& gameObject = *static_cast<Duroz::GameObject*>(entry.object);
            for (Entry* component : entry.components)
                entry.file->builder->Attach(gameObject, *static_cast<Duroz::Component*>(component->object));
        }

        void AttachChildren(Entry& entry)
        {
            if (entry.className != "GameObject")
                return;
            Transform* transform = static_cast<Duroz::GameObject*>(entry.object)->QueryComponentExact<Transform>();
            for (Entry* child : entry.children)
            {
                Transform* childTransform = static_cast<Duroz::GameObject*>(child->object)->QueryComponentExact<Transform>();
                if (transform == nullptr || childTransform == nullptr || !childTransform->SetParent(transform, kSetParentWithoutNotification))
                    Fail(m_EntrySource[child]->path, child->jsonPath, "the game object cannot be made a child of its parent");
            }
        }

        void AddResources()
        {
            ResourceManager& resources = m_Data->GetGlobalManager<ResourceManager>();
            for (const std::pair<std::string, Entry*>& resource : m_Resources)
            {
                m_Data->mainData.Reference(resource.second->object->GetInstanceID(), resource.second->file->name, resource.second->localID);
                resources.AddResource(resource.first.c_str(), PPtr<Object>(resource.second->object));
            }
        }

        // Every file made goes into the data folder; files the folder already holds with the
        // same bytes (the engine assembly the build placed there) are left untouched.
        void Commit()
        {
            std::error_code failed;
            fs::create_directories(m_DataFolder / "Managed", failed);
            if (failed)
                Fail(kContentFile, "", "cannot make " + (m_DataFolder / "Managed").string());
            std::vector<fs::path> files;
            for (const fs::directory_entry& file : fs::recursive_directory_iterator(m_Staging))
            {
                if (file.is_regular_file())
                    files.push_back(fs::relative(file.path(), m_Staging));
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
            {
                const fs::path target = m_DataFolder / file;
                if (SameBytes(m_Staging / file, target))
                    continue;
                fs::create_directories(target.parent_path(), failed);
                fs::rename(m_Staging / file, target, failed);
                if (failed)
                    Fail(kContentFile, "", "cannot move " + file.string() + " into " + m_DataFolder.string() + ": " + failed.message());
            }
            // Level and asset files of an earlier build that this one no longer makes.
            for (const fs::directory_entry& entry : fs::directory_iterator(m_DataFolder))
            {
                const std::string name = entry.path().filename().string();
                if (entry.is_regular_file() && IsBuiltFileName(name) && std::find(files.begin(), files.end(), fs::path(name)) == files.end())
                    fs::remove(entry.path(), failed);
            }
        }

        // The bundle sets beside the data folder, which the loopback server hands out, are
        // replaced whole: a set this build makes no more goes.
        void CommitBundles(const fs::path& staged)
        {
            const fs::path target = m_OutputFolder / "Bundles";
            std::error_code failed;
            if (!fs::exists(staged))
            {
                fs::remove_all(target, failed);
                return;
            }
            fs::remove_all(target, failed);
            fs::rename(staged, target, failed);
            if (failed)
                Fail(kContentFile, "/bundles", "cannot move the bundles to " + target.string() + ": " + failed.message());
        }

        static bool IsBuiltFileName(const std::string& name)
        {
            if (name == "resources.assets")
                return true;
            const std::string digits = name.compare(0, 5, "level") == 0                                                            ? name.substr(5)
                : name.compare(0, 12, "sharedassets") == 0 && name.size() > 19 && name.compare(name.size() - 7, 7, ".assets") == 0 ? name.substr(12, name.size() - 19)
                                                                                                                                   : std::string();
            return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
        }

        static bool SameBytes(const fs::path& a, const fs::path& b)
        {
            std::error_code failed;
            if (!fs::exists(b, failed) || fs::file_size(a, failed) != fs::file_size(b, failed))
                return false;
            std::string bytesA;
            std::string bytesB;
            return ReadSourceFile(a.string(), bytesA) && ReadSourceFile(b.string(), bytesB) && bytesA == bytesB;
        }

        const ContentBuildOptions& m_Options;
        fs::path m_Content;
        fs::path m_OutputFolder;
        fs::path m_DataFolder;
        fs::path m_Staging;
        json m_ContentDocument;
        std::vector<ContentFolder> m_Folders;
        std::vector<fs::path> m_Roots;
        std::vector<PlainFile> m_PlainFiles;
        std::vector<std::string> m_Assemblies;
        std::unique_ptr<PlayerDataBuilder> m_Data;
        std::map<std::string, std::unique_ptr<OutputFile>> m_Outputs;
        std::map<std::string, std::unique_ptr<SourceFile>> m_Sources;
        std::vector<SourceFile*> m_SourceOrder;
        std::vector<std::unique_ptr<Entry>> m_Owned;
        std::vector<Entry*> m_Entries;
        std::map<const Entry*, SourceFile*> m_EntrySource;
        // A dynamic font's entry and the entry of the texture made for it.
        std::map<const Entry*, Entry*> m_FontTextures;
        std::map<std::string, MonoScript*> m_Scripts;
        std::map<const MonoScript*, LocalIdentifierInFileType> m_ScriptIDs;
        std::vector<std::pair<std::string, Entry*>> m_Resources;
        std::vector<Bundle> m_Bundles;
        std::vector<std::unique_ptr<SerializedFileBuilder>> m_BundleFiles;
        std::map<const Entry*, ShaderSourceInfo> m_ShaderInfos;
        std::map<const Entry*, std::string> m_ShaderTexts;
        std::map<std::string, Entry*> m_ShadersByName;
        std::map<int, const ShaderSourceInfo*> m_ShaderInfoByID;
        std::map<int, ShaderSourceInfo> m_BuiltinShaderInfos;
    };
}

bool BuildContent(const ContentBuildOptions& options, std::string& error)
{
    Builder builder(options);
    return builder.Run(error);
}
