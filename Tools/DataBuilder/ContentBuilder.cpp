// The reader of content.json: it runs the build (Builder::Build) and calls the files beside it
// that make each kind of output:
//   ContentLevels.cpp      levels, their game objects and their assets files
//   ContentPrefabs.cpp     an asset file's prefabs and objects, and the resources
//   ContentBundles.cpp     asset bundles and their sets
//   ContentAssetFiles.cpp  assets made from files of their own (shaders, textures, meshes, ...)
//   ContentAssemblies.cpp  the content's C# assemblies, compiled and loaded
//   ContentFields.cpp      each object's fields and the references between objects
// ContentBuilderInternal.h declares the builder they share.
#include <nlohmann/json.hpp>
#include "Tools/DataBuilder/ContentBuilderInternal.h"
#include <algorithm>
#include <cstdio>
#include <iterator>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tools/DataBuilder/SourceFile.h"

namespace ContentBuilderInternal
{
    bool Builder::Run(std::string& error)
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

    Builder::~Builder()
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

    void Builder::Fail(const std::string& file, const std::string& path, const std::string& message)
    {
        throw SourceError{ file, path, message };
    }

    // Inside the content folder or one it includes, or an error naming where it was listed.
    fs::path Builder::ContentPath(const std::string& relative, const std::string& file, const std::string& jsonPath)
    {
        const fs::path full = fs::weakly_canonical(m_Content / relative);
        if (RootOf(full).empty())
            Fail(file, jsonPath, "path '" + relative + "' is outside the content folder");
        return full;
    }

    // The content folder a file lies in; empty for none.
    fs::path Builder::RootOf(const fs::path& full) const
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
    void Builder::ReadIncludes(size_t index, std::vector<fs::path>& chain)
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
    std::string Builder::Listed(const ContentFolder& folder, const std::string& path)
    {
        return folder.prefix.empty() ? path : (folder.prefix / path).lexically_normal().string();
    }

    // "files": { "from": a file of the folder, "to": a path below the player's folder,
    // "Data/..." inside the data folder }, copied as they are.
    void Builder::ReadPlainFiles()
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
    void Builder::StagePlainFiles()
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

    void Builder::CommitPlainFiles()
    {
        for (const PlainFile& file : m_PlainFiles)
        {
            if (!file.inData)
                WriteBytes(m_OutputFolder / file.target, std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()), "/files");
        }
    }

    json Builder::ReadJson(const std::string& relative, const std::string& listedIn, const std::string& jsonPath)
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

    const json& Builder::Need(const json& object, const char* key, const std::string& file, const std::string& path)
    {
        json::const_iterator found = object.find(key);
        if (found == object.end())
            Fail(file, path, std::string("missing '") + key + "'");
        return *found;
    }

    const std::string& Builder::NeedString(const json& value, const std::string& file, const std::string& path)
    {
        if (!value.is_string())
            Fail(file, path, "value '" + value.dump() + "' is not a string");
        return value.get_ref<const std::string&>();
    }

    void Builder::Build()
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

    void Builder::MakeStaging()
    {
        std::error_code failed;
        fs::create_directories(m_OutputFolder, failed);
        std::string pattern = m_DataFolder.string() + ".building-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            Fail(kContentFile, "", "cannot make a folder in " + m_OutputFolder.string());
        m_Staging = pattern;
        fs::create_directories(m_Staging / "Managed");
    }

    void Builder::ReadTagsAndLayers()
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

    OutputFile* Builder::Output(const std::string& name, SerializedFileBuilder& builder, LocalIdentifierInFileType firstID)
    {
        std::unique_ptr<OutputFile>& file = m_Outputs[name];
        if (!file)
            file.reset(new OutputFile{ name, &builder, firstID });
        return file.get();
    }

    void Builder::ReadSources()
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

    void Builder::WriteBytes(const fs::path& target, const std::vector<uint8_t>& bytes, const std::string& jsonPath)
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

    SourceFile& Builder::AddSource(const std::string& path, const std::string& jsonPath, OutputFile* output, const std::string& listedIn)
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

    Entry& Builder::NewEntry(SourceFile& source, const json& value, const std::string& jsonPath, const std::string& className, const char* name)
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

    std::string Builder::ObjectName(const json& value, const std::string& file, const std::string& path)
    {
        json::const_iterator name = value.find("name");
        if (name == value.end())
            return std::string();
        return NeedString(*name, file, path + "/name");
    }

    void Builder::FillSettings()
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

    // Every file made goes into the data folder; files the folder already holds with the
    // same bytes (the engine assembly the build placed there) are left untouched.
    void Builder::Commit()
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

    bool Builder::IsBuiltFileName(const std::string& name)
    {
        if (name == "resources.assets")
            return true;
        const std::string digits = name.compare(0, 5, "level") == 0                                                            ? name.substr(5)
            : name.compare(0, 12, "sharedassets") == 0 && name.size() > 19 && name.compare(name.size() - 7, 7, ".assets") == 0 ? name.substr(12, name.size() - 19)
                                                                                                                               : std::string();
        return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    }

    bool Builder::SameBytes(const fs::path& a, const fs::path& b)
    {
        std::error_code failed;
        if (!fs::exists(b, failed) || fs::file_size(a, failed) != fs::file_size(b, failed))
            return false;
        std::string bytesA;
        std::string bytesB;
        return ReadSourceFile(a.string(), bytesA) && ReadSourceFile(b.string(), bytesB) && bytesA == bytesB;
    }
}

bool BuildContent(const ContentBuildOptions& options, std::string& error)
{
    ContentBuilderInternal::Builder builder(options);
    return builder.Run(error);
}
