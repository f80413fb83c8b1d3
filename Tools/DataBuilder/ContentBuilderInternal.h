// What the content builder's files share: the builder of one content folder and the records of
// its sources and outputs. ContentBuilder.cpp reads content.json and runs the build; each kind
// of output is made by a file of its own (the groups below). Private to Tools/DataBuilder.
// The records hold JSON values: each file includes <nlohmann/json.hpp> before this header, as
// headers leave the parser to the files that parse.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "Tools/DataBuilder/ContentBuilder.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderSource.h"

class AnimationClip;
class AnimatorController;
class AudioClip;
class Font;
class Mesh;
class MonoScript;
class NavMesh;
class Object;
class Sprite;
class TerrainData;
class Texture2D;
struct GltfSelector;

namespace ContentBuilderInternal
{
    namespace fs = std::filesystem;
    using nlohmann::json;

    const char* const kContentFile = "content.json";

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
        bool Run(std::string& error);
        ~Builder();

    private:
        // ContentBuilder.cpp: content.json, its includes and copied files, tags, layers and
        // settings, the sources and objects listed, and the data folder written.
        [[noreturn]] static void Fail(const std::string& file, const std::string& path, const std::string& message);
        fs::path ContentPath(const std::string& relative, const std::string& file, const std::string& jsonPath);
        fs::path RootOf(const fs::path& full) const;
        void ReadIncludes(size_t index, std::vector<fs::path>& chain);
        static std::string Listed(const ContentFolder& folder, const std::string& path);
        void ReadPlainFiles();
        void StagePlainFiles();
        void CommitPlainFiles();
        json ReadJson(const std::string& relative, const std::string& listedIn, const std::string& jsonPath);
        static const json& Need(const json& object, const char* key, const std::string& file, const std::string& path);
        static const std::string& NeedString(const json& value, const std::string& file, const std::string& path);
        void Build();
        void MakeStaging();
        void ReadTagsAndLayers();
        OutputFile* Output(const std::string& name, SerializedFileBuilder& builder, LocalIdentifierInFileType firstID);
        void ReadSources();
        static void WriteBytes(const fs::path& target, const std::vector<uint8_t>& bytes, const std::string& jsonPath);
        SourceFile& AddSource(const std::string& path, const std::string& jsonPath, OutputFile* output, const std::string& listedIn = kContentFile);
        Entry& NewEntry(SourceFile& source, const json& value, const std::string& jsonPath, const std::string& className, const char* name);
        static std::string ObjectName(const json& value, const std::string& file, const std::string& path);
        void FillSettings();
        void Commit();
        static bool IsBuiltFileName(const std::string& name);
        static bool SameBytes(const fs::path& a, const fs::path& b);

        // ContentAssemblies.cpp: the content's C# assemblies, compiled and loaded.
        std::vector<fs::path> EngineReferences(const json& owner, const std::string& path, const fs::path& engineManaged);
        void CompileAssemblies(const fs::path& engineManaged);
        bool ReuseAssembly(const std::string& name, const std::vector<fs::path>& sources, const fs::path& engine);
        static bool RunProgram(const std::vector<std::string>& arguments);
        void StartRuntime();
        void LoadAssemblies();

        // ContentFields.cpp: each object's fields, the references between objects, behaviours' scripts.
        void Fill(Object& object, const json& fields, const std::string& className, const std::string& path,
                  const std::string& file, OutputFile* referrer, const std::vector<std::string>& reserved);
        static std::string SceneRootOf(const std::string& jsonPath);
        int Resolve(const std::string& reference, const std::string& type, const std::string& file,
                    const std::string& path, OutputFile* referrer);
        int ResolveBuiltin(const std::string& reference, const std::string& name, const std::string& type, const std::string& file,
                           const std::string& path, OutputFile* referrer);
        int ResolveBuiltinShaderByName(const std::string& name, const std::string& type, OutputFile* referrer);
        void MapShaderNames();
        static std::string ShortScriptName(Object& behaviour);
        static Object* Pick(const Entry& target, const std::string& type);
        MonoScript& ScriptFor(const std::string& fullName, const std::string& file, const std::string& path);
        void BindScript(Entry& entry);
        void FillEntry(Entry& entry);

        // ContentLevels.cpp: levels, their game objects and their assets files.
        OutputFile* LevelAssets(int level);
        void ReadScene(SourceFile& source);
        Entry& ReadGameObject(SourceFile& source, const json& value, const std::string& path, const std::string& rootPath, int depth);
        static std::string ScriptNameOf(const json& value, const std::string& file, const std::string& path);
        int LayerNumber(const json& value, const std::string& file, const std::string& path);
        void AttachComponents(Entry& entry);
        void AttachChildren(Entry& entry);

        // ContentPrefabs.cpp: an asset file's prefabs and objects, and the resources.
        static bool IsUnderResources(const std::string& path);
        void AddFontTexture(SourceFile& source, Entry& font, const std::string& name);
        void ReadAssets(SourceFile& source, bool resource);
        static std::string ResourcePath(const std::string& sourcePath, const std::string& name);
        void AddResources();

        // ContentBundles.cpp: asset bundles and their sets.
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

        void ReadBundles(const ContentFolder& folder);
        static void CollectTree(const Entry& entry, std::vector<Object*>& objects);
        void FillBundleObjects();
        void WriteBundles(const fs::path& bundlesFolder);
        void CommitBundles(const fs::path& staged);

        // ContentAssetFiles.cpp: assets made from files of their own (shaders, textures, materials,
        // meshes, clips, controllers, fonts, sounds, terrains, nav meshes).
        void ReadSharedShaderFolders(const ContentFolder& content);
        fs::path AssetFile(const SourceFile& source, const Entry& entry, std::string& shown);
        static std::string LowerExtension(const fs::path& path);
        static std::vector<char> ReadBytes(const fs::path& path, const std::string& shown, const std::string& jsonPath);
        void ParseShaders();
        bool FillFromSource(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className);
        static void Reserve(std::vector<std::string>& reserved, std::initializer_list<const char*> names);
        static void NamedMode(json& settings, const char* field, std::initializer_list<const char*> names, const std::string& path);
        void FillTexture(Texture2D& texture, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                         std::vector<std::string>& reserved, const std::string& className);
        void FillShader(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className);
        const ShaderSourceInfo* BuiltinShaderInfo(int shaderID);
        void FillMaterial(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className);
        void FillAnimatorController(AnimatorController& controller, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                                    const std::string& className);
        void FillSprite(Sprite& sprite, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className);
        static GltfSelector Selector(json& fields, const char* key, const std::string& path);
        static bool IsGltf(const fs::path& path);
        void FillMesh(Mesh& mesh, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                      std::vector<std::string>& reserved, const std::string& className);
        void FillClip(AnimationClip& clip, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                      std::vector<std::string>& reserved, const std::string& className);
        void FillMuscleClip(AnimationClip& clip, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                            const std::string& className);
        void FillFont(Font& font, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                      std::vector<std::string>& reserved, const std::string& className);
        void FillNavMesh(NavMesh& mesh, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                         std::vector<std::string>& reserved, const std::string& className);
        fs::path NamedFile(const SourceFile& source, const Entry& entry, const char* key, std::string& shown);
        static std::vector<float> ReadHeights(const std::vector<char>& bytes, int& side, const std::string& jsonPath);
        void FillTerrainData(TerrainData& data, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                             const std::string& className);
        void FillAudioClip(AudioClip& clip, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                           std::vector<std::string>& reserved, const std::string& className);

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
