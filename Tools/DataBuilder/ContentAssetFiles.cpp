// Assets made from files of their own (and the checks they need): shaders and the shared
// shader folders, textures, materials, animator controllers, sprites, meshes, clips, fonts,
// nav meshes, terrains and sounds.
#include <nlohmann/json.hpp>
#include "Tools/DataBuilder/ContentBuilderInternal.h"
#include <algorithm>
#include <cctype>
#include <functional>
#include "Runtime/Objects/TextAsset.h"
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
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/FontSource.h"
#include "Tools/DataBuilder/GlslCheck.h"
#include "Tools/DataBuilder/GltfSource.h"
#include "Tools/DataBuilder/MeshGeometry.h"
#include "Tools/DataBuilder/ObjSource.h"
#include "Tools/DataBuilder/SoundSource.h"
#include "Tools/DataBuilder/SourceFile.h"
#include "Tools/DataBuilder/TextureSource.h"

namespace ContentBuilderInternal
{
    // "shaderFolders": folders shared by several contents, relative to the content folder.
    // Each ".shader" file in one becomes a shader of the shared assets, referred to by the
    // file's name, the folder's name standing for its file ("UI#Widgets").
    void Builder::ReadSharedShaderFolders(const ContentFolder& content)
    {
        // The key is optional, and a content without it adds nothing. Each folder listed is turned
        // into a source whose document is made here in memory, an "objects" array with one shader
        // per file, so ReadAssets can take it like a source that was written by hand.
        json::const_iterator folders = content.document.find("shaderFolders");
        if (folders == content.document.end())
            return;
        if (!folders->is_array())
            Fail(content.file, "/shaderFolders", "value '" + folders->dump() + "' is not an array");
        for (size_t i = 0; i < folders->size(); i++)
        {
            const std::string jsonPath = "/shaderFolders/" + std::to_string(i);
            const std::string& listed = NeedString((*folders)[i], content.file, jsonPath);
            // Folding ".." and links gives one spelling per folder, which the sharedFolder
            // comparison below relies on. With the prefix "a", the listed "../UI" becomes the same
            // path as "UI" listed by a content at the root, so the two count as one folder. A path
            // that does not exist passes through this call without an error, hence the directory
            // test that follows.
            const fs::path folder = fs::weakly_canonical(m_Content / content.prefix / listed);
            if (!fs::is_directory(folder))
                Fail(content.file, jsonPath, "no folder '" + listed + "'");
            std::vector<std::string> files;
            // Only the folder itself is read, not its subfolders, so a shader one level deeper is
            // not picked up. The extension is compared in lower case, so "Button.SHADER" counts
            // too.
            for (const fs::directory_entry& file : fs::directory_iterator(folder))
            {
                if (file.is_regular_file() && LowerExtension(file.path()) == ".shader")
                    files.push_back(file.path().filename().string());
            }
            // A directory is listed in no promised order. Sorting by name gives the objects the
            // same order on each run and machine, and the order of the objects array follows from
            // it.
            std::sort(files.begin(), files.end());
            if (files.empty())
                Fail(content.file, jsonPath, "no .shader files in '" + listed + "'");
            // Only the last part of the path is the key: "Shared/UI" and "Other/UI" both give
            // "UI". That is why a second folder with the same last part has to be refused unless
            // it is the very same folder. The count tests come before the indexing because
            // indexing a map with a new key would insert an empty pointer.
            const std::string key = folder.filename().string();
            // Listed by an included folder too: built once.
            if (m_Sources.count(key) != 0 && m_Sources[key]->sharedFolder == folder)
                continue;
            if (m_Sources.count(key) != 0)
                Fail(content.file, jsonPath, "'" + listed + "' has the same name as '" + m_Sources[key]->path + "': references could not tell them apart");
            // The map owns the source, while m_SourceOrder gets a plain pointer to it. The map's
            // entry must therefore stay in place for as long as the order list is used.
            std::unique_ptr<SourceFile>& source = m_Sources[key];
            source.reset(new SourceFile());
            source->path = Listed(content, listed);
            // Shaders of a shared folder go to this one output whichever content listed the
            // folder, which is what lets a second listing be skipped instead of built again.
            source->output = LevelAssets(0);
            source->sharedFolder = folder;
            json objects = json::array();
            // "Button.shader" becomes { class "Shader", name "Button", file "Button.shader" }. The
            // file is a bare name because AssetFile joins it to sharedFolder. The stem is the name
            // references use; ParseShaders later gives the object itself the name its text
            // declares.
            for (const std::string& file : files)
                objects.push_back({ { "class", "Shader" }, { "name", fs::path(file).stem().string() }, { "file", file } });
            source->document = { { "objects", objects } };
            m_SourceOrder.push_back(source.get());
            ReadAssets(*source, false);
        }
    }

    // --- Assets made from files of their own ---

    // The asset's own file, named beside the asset file that lists it.
    fs::path Builder::AssetFile(const SourceFile& source, const Entry& entry, std::string& shown)
    {
        // The name as written goes back through 'shown' for use in messages, while the return
        // value is the path to open. The key must be present, since at() throws without it; the
        // callers here test for it first.
        shown = NeedString(entry.source->at("file"), source.path, entry.jsonPath + "/file");
        // A shared folder's source was made in memory, so there is no asset file to look beside
        // and its folder is used directly. Otherwise the name is taken from the folder of the
        // asset file: "art/a.png" listed in "Levels/Menu.json" is handed to ContentPath as
        // "Levels/art/a.png".
        if (!source.sharedFolder.empty())
            return source.sharedFolder / shown;
        return ContentPath((fs::path(source.path).parent_path() / shown).string(), source.path, entry.jsonPath + "/file");
    }

    std::string Builder::LowerExtension(const fs::path& path)
    {
        // The dot is part of the result, so "Logo.PNG" gives ".png", and a name without a dot
        // gives an empty string. Callers compare with the dot included.
        std::string extension = path.extension().string();
        // The parameter is an unsigned char because tolower is undefined for negative values,
        // which a plain char can hold for letters outside ASCII.
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        return extension;
    }

    std::vector<char> Builder::ReadBytes(const fs::path& path, const std::string& shown, const std::string& jsonPath)
    {
        // The error carries only the place in the JSON, since this function does not know which
        // asset file is being read. The Fill functions let it pass up to FillFromSource, which
        // adds the asset file's path.
        std::vector<char> bytes;
        if (!ReadSourceFile(path.string(), bytes))
            throw ContentError(jsonPath, "cannot read '" + shown + "'");
        return bytes;
    }

    // Every shader's text is parsed before any field is filled: materials check their
    // properties against it and shaders find the shaders they name by the names declared.
    void Builder::ParseShaders()
    {
        // Leaves four tables behind. m_ShaderInfos and m_ShaderTexts are read by FillShader for
        // the entry's own text, m_ShadersByName resolves the shaders a text names, and
        // m_ShaderInfoByID lets FillMaterial go from a shader pointer to its properties. A shader
        // may name one that is listed after it, so the tables have to be complete before the first
        // FillShader.
        for (Entry* entry : m_Entries)
        {
            if (!entry->object->IsDerivedFrom(kClassID_Shader))
                continue;
            SourceFile& source = *m_EntrySource[entry];
            std::string text;
            std::string shown;
            std::string jsonPath = entry->jsonPath + "/file";
            // The text comes from a file or from the entry itself. An entry with neither, or whose
            // m_Script is not a string, is passed over and gets no record in the tables;
            // FillShader notices that and stops after the plain fields.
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
                // An error inside inline text must point at m_Script, not at the "file" key that
                // jsonPath was set to above.
                jsonPath = shown;
            }
            else
                continue;
            // References into a std::map stay valid while other entries are added. That matters
            // because the address of this record is kept in m_ShaderInfoByID at the end of the
            // loop.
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
            // The text is kept so that FillShader can store the same characters that were parsed
            // and checked here, without reading the file a second time.
            m_ShaderTexts[entry] = text;
            // A shared shader answers to the name it declares, as the toolkit's look-ups of
            // its variants by name expect; references still name its file.
            if (!source.sharedFolder.empty())
                entry->object->SetName(info.declaredName.c_str());
            // Dependencies are looked up by declared name and the map holds one entry per name, so
            // a second shader with the same name would make the look-up ambiguous. Two files with
            // different names can still clash here, as only the declared name counts.
            std::map<std::string, Entry*>::iterator same = m_ShadersByName.find(info.declaredName);
            if (same != m_ShadersByName.end())
                Fail(source.path, entry->jsonPath, "shader '" + info.declaredName + "' is declared by " + same->second->jsonPath + " of " +
                                                       m_EntrySource[same->second]->path + " too");
            m_ShadersByName[info.declaredName] = entry;
            // A material knows its shader only as a pointer with an instance ID, so the properties
            // are filed under that ID as well.
            m_ShaderInfoByID[entry->object->GetInstanceID()] = &info;
        }
    }

    // True when the class takes its data from a file (or, for materials, needs checking).
    bool Builder::FillFromSource(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
    {
        // True tells the caller that the object's fields have been filled here, since each of the
        // Fill functions calls Fill itself. The helpers throw ContentError with just a place in
        // the JSON, and the catch at the end turns that into a failure naming the asset file.
        Object& object = *entry.object;
        try
        {
            // Materials, shaders, sprites, controllers, terrains and muscle clips are tried before
            // the test for "file", because they can be described without that key. Moving the test
            // up would make their entries return false with nothing checked or built.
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
            // The class is compared exactly here, unlike its neighbours: an object of a derived
            // class falls through to the later branches, and the cast below is made for this one
            // class alone.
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
            // An animation clip has two kinds of source. "muscleCurves" decides first, and a clip
            // without it goes on to the "file" branches, where FillClip reads a glTF animation.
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
            // The key tells the builder where to look and is no stored field of the object, so it
            // leaves the fields before they reach Fill. The path and the name for messages were
            // worked out above and are handed on instead.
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

    void Builder::Reserve(std::vector<std::string>& reserved, std::initializer_list<const char*> names)
    {
        // Names are added to those already in the list, so a function can reserve more later, as
        // FillShader does for m_Script. The list travels to Fill with the fields and holds what
        // the builder sets by itself.
        reserved.insert(reserved.end(), names.begin(), names.end());
    }

    // A mode given by its name becomes its number; numbers stay for the field check.
    void Builder::NamedMode(json& settings, const char* field, std::initializer_list<const char*> names, const std::string& path)
    {
        // The number is the name's position in the list: with { "Point", "Bilinear", "Trilinear"
        // }, "Bilinear" becomes 1. The order of the names at each call must therefore match the
        // numbers the engine uses, and a new name cannot simply be put in the middle. A missing
        // field is left missing.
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
            // The names passed over are gathered for the message, so when nothing matches it lists
            // the whole choice. The match is exact, so "point" is refused.
            known += (known.empty() ? "" : ", ") + std::string(name);
            number++;
        }
        throw ContentError(path + "/" + field, "value '" + value->get<std::string>() + "' is not one of " + known);
    }

    void Builder::FillTexture(Texture2D& texture, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                     std::vector<std::string>& reserved, const std::string& className)
    {
        Reserve(reserved, { "m_Width", "m_Height", "m_CompleteImageSize", "m_ImageCount", "m_TextureDimension" });
        // Stays -1 when the entry asks for no format, and is handed on like that to
        // TextureSource::Fill.
        int format = -1;
        json::iterator given = fields.find("m_TextureFormat");
        // A value of another kind, such as 2.5 or an object, is not touched and goes on to Fill as
        // it was written.
        if (given != fields.end() && (given->is_string() || given->is_number_integer()))
        {
            const std::string formatPath = entry.jsonPath + "/m_TextureFormat";
            const std::string name = given->is_string() ? given->get<std::string>() : given->dump();
            // A name is turned into its number, with a negative result meaning no such name. A
            // number is used directly, and its digits serve as the name in the message below.
            // Either way the field ends up holding the number, which is what Fill is given.
            format = given->is_string() ? TextureSource::FormatFromName(name) : given->get<int>();
            if (given->is_string() && format < 0)
                throw ContentError(formatPath, "no texture format '" + name + "'");
            // Tested before the image is decoded, so a format the builder cannot write is reported
            // without reading the picture.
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
        // The fields go in before the pixels because the next call asks the texture for
        // HasMipMap(), and that answer has to include what the entry says. Swapping the two would
        // build the image from the setting the object had before.
        Fill(texture, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        TextureSource::Fill(texture, image, format, texture.HasMipMap(), entry.jsonPath + "/file");
    }

    void Builder::FillShader(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
    {
        Reserve(reserved, { "m_Dependencies", "m_ShaderIsBaked" });
        // Remembered before the key is erased, as the answer is needed again after Fill to decide
        // whether the text has to be set.
        const bool fromFile = fields.contains("file");
        if (fromFile)
        {
            fields.erase("file");
            reserved.push_back("m_Script");
        }
        Fill(*entry.object, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        // An entry without a record had no text when ParseShaders went through, so there is
        // neither a script to set nor a list of named shaders to follow.
        std::map<const Entry*, ShaderSourceInfo>::const_iterator info = m_ShaderInfos.find(&entry);
        if (info == m_ShaderInfos.end())
            return;
        Shader& shader = static_cast<Shader&>(*entry.object);
        // Inline text has already arrived through Fill as the m_Script field. Text from a file was
        // reserved there, so it is set here from the copy kept by ParseShaders, with its length
        // given explicitly.
        if (fromFile)
            TextAsset::SetScriptUnfiltered(shader, core::string(m_ShaderTexts[&entry].data(), m_ShaderTexts[&entry].size()));
        // The player finds fallbacks and used passes through this list only.
        for (const std::string& name : info->second.namedShaders)
        {
            // A name that no shader of this build declares is skipped without an error, and so is
            // the shader's own name, which would make it depend on itself.
            std::map<std::string, Entry*>::const_iterator named = m_ShadersByName.find(name);
            if (named == m_ShadersByName.end() || named->second == &entry)
                continue;
            const Entry& target = *named->second;
            // A pointer into another output file needs that file's name and the object's local ID
            // on record with the builder of this file. Targets in the same file need no such
            // record.
            if (target.file != entry.file)
                entry.file->builder->Reference(target.object->GetInstanceID(), target.file->name, target.localID);
            shader.GetDependencies().list.push_back(PPtr<Shader>::FromInstanceID(target.object->GetInstanceID()));
        }
    }

    // A built-in shader's properties, from the text the built-in file holds; null for an
    // object that is no built-in shader.
    const ShaderSourceInfo* Builder::BuiltinShaderInfo(int shaderID)
    {
        // Each built-in shader is parsed the first time a material asks for it and kept by its ID.
        // The pointer returned leads into a std::map, so it stays valid while more shaders are
        // added.
        std::map<int, ShaderSourceInfo>::iterator known = m_BuiltinShaderInfos.find(shaderID);
        if (known != m_BuiltinShaderInfos.end())
            return &known->second;
        for (const BuiltinResource& resource : m_Data->GetBuiltinResources())
        {
            // The class is tested along with the ID because the cast below needs an object that
            // really is a shader.
            if (resource.object->GetInstanceID() != shaderID || !resource.object->IsDerivedFrom(kClassID_Shader))
                continue;
            const core::string& script = static_cast<Shader*>(resource.object)->GetScript();
            ShaderSourceInfo& info = m_BuiltinShaderInfos[shaderID];
            // There is no JSON entry behind a built-in shader, so its resource name stands in both
            // for the shown name and for the place in messages.
            ShaderSource::Parse(std::string(script.c_str(), script.size()), resource.name, resource.name, info);
            return &info;
        }
        return nullptr;
    }

    // Properties are named as the shader declares them: "m_Floats": { "_Cutoff": 0.5 }.
    void Builder::FillMaterial(Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
    {
        static const char* const kMaps[] = { "m_TexEnvs", "m_Floats", "m_Colors" };
        std::vector<std::pair<std::string, std::string>> named;
        json::iterator saved = fields.find("m_SavedProperties");
        if (saved != fields.end() && saved->is_object())
        {
            // The short form is rewritten into the stored one, a list of pairs: { "_Cutoff": 0.5 }
            // under m_Floats becomes [ { "first": { "name": "_Cutoff" }, "second": 0.5 } ]. A map
            // that is not an object, such as a list already in the stored form, is left alone, and
            // its names are not checked against the shader.
            for (const char* map : kMaps)
            {
                json::iterator values = saved->find(map);
                if (values == saved->end() || !values->is_object())
                    continue;
                json pairs = json::array();
                for (json::const_iterator it = values->begin(); it != values->end(); ++it)
                {
                    pairs.push_back(json{ { "first", json{ { "name", it.key() } } }, { "second", it.value() } });
                    // The names are noted now but checked only after Fill, because until then the
                    // material does not know its shader. After the rewrite they would be harder to
                    // get at.
                    named.push_back(std::make_pair(std::string(map), it.key()));
                }
                *values = pairs;
            }
        }
        Fill(*entry.object, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        if (named.empty())
            return;
        // Readable only because Fill has just stored m_Shader. An instance ID of 0 is the null
        // pointer, and without a shader there is nothing to check the names against. A material
        // that names no properties has already returned and may do without one.
        const int shaderID = static_cast<Duroz::Material&>(*entry.object).GetShaderPPtr().GetInstanceID();
        if (shaderID == 0)
            throw ContentError(entry.jsonPath + "/m_Shader", "a material with properties needs its shader");
        // Static so that the reference chosen below can refer to it. A shader found neither in
        // this build nor among the built-in ones is treated as having no properties, and the first
        // name checked then fails.
        static const ShaderSourceInfo kNoProperties;
        std::map<int, const ShaderSourceInfo*>::const_iterator found = m_ShaderInfoByID.find(shaderID);
        // Shaders of this build are looked for first, and the built-in ones are searched only when
        // that finds nothing, since that may mean parsing a text.
        const ShaderSourceInfo* builtin = found == m_ShaderInfoByID.end() ? BuiltinShaderInfo(shaderID) : nullptr;
        const ShaderSourceInfo& info = found != m_ShaderInfoByID.end() ? *found->second : builtin != nullptr ? *builtin : kNoProperties;
        for (const std::pair<std::string, std::string>& property : named)
        {
            const std::string at = entry.jsonPath + "/m_SavedProperties/" + property.first + "/" + property.second;
            const ShaderSourceInfo::PropertyKind* kind = info.FindProperty(property.second);
            if (kind == nullptr)
                throw ContentError(at, "shader '" + info.declaredName + "' has no property '" + property.second + "'");
            // Textures belong in m_TexEnvs, floats and ranges in m_Floats, colours and vectors in
            // m_Colors. A "_Cutoff" declared as a range passes under m_Floats but is refused under
            // m_Colors, with the declared kind in the message.
            const bool fits = property.first == "m_TexEnvs" ? *kind == ShaderSourceInfo::kTexture
                : property.first == "m_Floats"              ? *kind == ShaderSourceInfo::kFloat || *kind == ShaderSourceInfo::kRange
                                                            : *kind == ShaderSourceInfo::kColor || *kind == ShaderSourceInfo::kVector;
            if (!fits)
                throw ContentError(at, "property '" + property.second + "' of shader '" + info.declaredName + "' is " +
                                           ShaderSource::KindName(*kind) + ", not one of " + property.first);
        }
    }

    // Layers of clip states with their transitions, and the parameters they test, built
    // through the controller's creation functions. Each layer runs a state machine of its own.
    void Builder::FillAnimatorController(AnimatorController& controller, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                                const std::string& className)
    {
        namespace sm = vavizav::statemachine;
        Reserve(reserved, { "m_ControllerSize", "m_Controller", "m_TOS", "m_AnimationClips" });
        const std::string& file = source.path;
        const std::string at = entry.jsonPath;
        // Both lists are copied out and erased before Fill, since they are the builder's own
        // description and not stored fields. Parameters may be missing and then count as an empty
        // list; missing layers become null, which the check after Fill refuses.
        json parameters = fields.contains("parameters") ? fields["parameters"] : json::array();
        json layers = fields.contains("layers") ? fields["layers"] : json();
        fields.erase("parameters");
        fields.erase("layers");
        Fill(controller, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        if (!parameters.is_array())
            throw ContentError(at + "/parameters", "the parameters are not a list");
        if (!layers.is_array() || layers.empty())
            throw ContentError(at + "/layers", "a controller needs a list of at least one layer");

        // An absent key gives the fallback, while a present one of the wrong type is an error, so
        // a mistyped number is not quietly replaced. The contains test must come first, because
        // indexing a const json object with a key it lacks is not allowed.
        auto number = [&](const json& object, const char* key, float fallback, const std::string& path) {
            if (!object.contains(key))
                return fallback;
            if (!object[key].is_number())
                throw ContentError(path + "/" + key, "value '" + object[key].dump() + "' is not a number");
            return object[key].get<float>();
        };
        // For the keys an entry cannot do without. It also refuses an entry that is no object at
        // all, so the loops below can pass in any list element unchecked.
        auto text = [&](const json& object, const char* key, const std::string& path) -> std::string {
            if (!object.is_object() || !object.contains(key))
                throw ContentError(path, std::string("an entry needs its '") + key + "'");
            return NeedString(object[key], file, path + "/" + key);
        };

        // Every name used by the controller is added here, and AddName returns the ID that the
        // constants store in its place. The table is handed over with the finished controller at
        // the end, so a name has to go through it before its ID is used.
        vavizav::TOSMap names;
        // Parameters: name, type and default.
        struct Parameter
        {
            uint32_t id;
            uint32_t kind;
        };
        // Conditions and blend trees look parameters up by name, while the value array is built by
        // position. So the map serves the first, and the two lists, kept in the order of the
        // entry, serve the second.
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
            // A parameter without a default gets a null here, which keeps this list in step with
            // the parameters by index.
            defaults.push_back({ kind, parameters[i].contains("default") ? parameters[i]["default"] : json() });
        }

        // Everything from here to SetBuiltController is allocated through this one allocator,
        // which belongs to the controller; nothing is freed piece by piece in this function. It
        // has to be fetched before the first Create call.
        vavizav::memory::ChainedAllocator& allocator = controller.BeginBuild();
        vavizav::ValueArrayConstant* values = vavizav::CreateValueArrayConstant(kinds.data(), uint32_t(kinds.size()), allocator);
        vavizav::ValueArray* defaultValues = values != nullptr ? vavizav::CreateValueArray(values, allocator) : nullptr;
        if (values == nullptr || defaultValues == nullptr)
            throw ContentError(at, "the controller's parameters cannot be made");
        for (size_t i = 0; i < parameters.size(); i++)
        {
            const std::string path = at + "/parameters/" + std::to_string(i) + "/default";
            // The position i runs over all parameters, while m_Index picks the place in the array
            // of the value's own type. The two need not be equal once types are mixed, so defaults
            // are written through m_Index.
            vavizav::ValueConstant& value = values->m_ValueArray[i];
            // The array was created from the kinds alone, so each value still needs the ID of its
            // name. Conditions carry the same ID, taken from byName.
            value.m_ID = byName[parameters[i]["name"].get<std::string>()].id;
            const json& given = defaults[i].second;
            const uint32_t kind = defaults[i].first;
            // Leaves the value that CreateValueArray gave it. A default written as null in the
            // JSON is treated the same as one left out.
            if (given.is_null())
                continue;
            // A Float accepts any number, so 1 is as good as 1.0, but an Int refuses 1.5. A
            // Trigger takes true or false and is kept among the bools.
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
        // Maps a clip's instance ID to its place in the list above. Both are declared outside the
        // loop over layers, so a clip used by two layers is listed once.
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
            // All the layer's states get their index before any transition is read, so a
            // transition can lead to a state that is listed further down. The index is also the
            // state's place in the constants made later, which is why those must be built in the
            // same order.
            for (size_t i = 0; i < states.size(); i++)
            {
                const std::string name = text(states[i], "name", layerPath + "/states/" + std::to_string(i));
                if (stateIndex.count(name) != 0)
                    throw ContentError(layerPath + "/states/" + std::to_string(i) + "/name", "state '" + name + "' is listed twice");
                stateIndex[name] = uint32_t(i);
            }
            // Used both for a state's own transitions and for the layer's "anyState" list.
            // Destinations are looked up in this layer's states only, so a transition cannot cross
            // layers. A null list, meaning the key was left out, gives no transitions.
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
                    // The exit time is stored as a condition like the others and comes first, with
                    // no parameter and no threshold. Its mere presence counts: "exitTime": 0 makes
                    // a condition, leaving the key out makes none.
                    if (transition.contains("exitTime"))
                        conditions.push_back(sm::CreateConditionConstant(sm::kConditionExitTime, 0, 0.0f, number(transition, "exitTime", 0.0f, tp), allocator));
                    // Hides the list of transitions for the rest of the loop body. The loop's own
                    // test still reads the outer one, so its count is unaffected, but code added
                    // below this line sees the conditions.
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
                        // The modes allowed depend on the parameter's type: If and IfNot test a
                        // Bool or a Trigger, Greater and Less a Float or an Int, Equals and
                        // NotEqual an Int only. "Equals" on a Float is therefore refused, though
                        // both names are known.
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
                        // The threshold may be left out and is then 0, which suits If and IfNot,
                        // where the entry has no number to compare with.
                        conditions.push_back(sm::CreateConditionConstant(code, found->second.id, number(list[c], "threshold", 0.0f, cp), 0.0f, allocator));
                    }
                    // The destination is the state's index within this layer. Duration and offset
                    // are 0 unless given, and a transition may well be made with an empty list of
                    // conditions.
                    made.push_back(sm::CreateTransitionConstant(conditions.data(), uint32_t(conditions.size()), number(transition, "duration", 0.0f, tp),
                                                                number(transition, "offset", 0.0f, tp), false, destination->second, 0, 0, allocator));
                }
                return made;
            };

            // A clip's place in the controller's list, which is also its leaves' clip ID.
            auto clipSlot = [&](const json& object, const std::string& path) {
                const int clipID = Resolve(text(object, "clip", path), "AnimationClip", file, path + "/clip", entry.file);
                // A new clip takes the current length of the list as its slot, so the slot has to
                // be noted before the clip is appended. States playing walk, run and walk again
                // get the slots 0, 1 and 0.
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
                // Blend positions are continuous, so a parameter that exists but is an Int or a
                // Bool gets the same error as an unknown one.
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
                // A 1D tree has one parameter only, and this value fills the place of the second.
                // The leaves below pass it for both.
                const uint32_t y = twoD ? floatParameter(tree["parameters"][1], path + "/parameters/1") : 0xFFFFFFFFu;
                if (!tree.contains("children") || !tree["children"].is_array() || tree["children"].empty())
                    throw ContentError(path + "/children", "a blend tree needs a list of at least one child");
                const json& children = tree["children"];
                // The node's place is taken before its children are added, but the node itself can
                // be made only once their indices are known, so a null holds the place. A root
                // with clip A, a subtree of B and C, and clip D gives 0 root, 1 A, 2 subtree, 3 B,
                // 4 C, 5 D; the root's children are then 1, 2 and 5.
                const uint32_t index = uint32_t(nodes.size());
                nodes.push_back(nullptr);
                std::vector<uint32_t> childIndices;
                // Just one of the two lists is filled, thresholds for a 1D tree and positions for
                // a 2D one, with one value per child in the same order as childIndices.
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
                        // The position object is required, but a coordinate missing from it counts
                        // as 0.
                        positions.push_back(Vector2f(number(child["position"], "x", 0.0f, cp + "/position"), number(child["position"], "y", 0.0f, cp + "/position")));
                    }
                    else
                    {
                        if (!child.is_object() || !child.contains("threshold"))
                            throw ContentError(cp, "a child of a 1D blend tree needs its 'threshold'");
                        thresholds.push_back(number(child, "threshold", 0.0f, cp));
                        // Equal neighbours are allowed and only a fall is refused: 0, 0.5, 0.5
                        // passes, while 0, 0.5, 0.3 fails at the third child.
                        if (c > 0 && thresholds[c] < thresholds[c - 1])
                            throw ContentError(cp + "/threshold", "the thresholds do not rise from child to child");
                    }
                    // The subtree adds its own nodes to the same list and returns the index of its
                    // top one. For such a child only the threshold or position is used; the clip
                    // and leaf settings below are not read.
                    if (child.contains("blendTree"))
                    {
                        childIndices.push_back(blendNode(child["blendTree"], cp + "/blendTree", nodes));
                        continue;
                    }
                    const uint32_t slot = clipSlot(child, cp);
                    const float speed = number(child, "speed", 1.0f, cp);
                    // Zero has to be refused because the duration stored for the leaf is the
                    // speed's inverse: a speed of 2 gives 0.5. Without a speed it is 1.
                    if (speed == 0.0f)
                        throw ContentError(cp + "/speed", "a leaf's speed cannot be 0");
                    // A leaf is a node without children or parameters that carries a clip slot, so
                    // the 1D kind given here has nothing to blend.
                    bt::BlendTreeNodeConstant* leaf = bt::CreateBlendTreeNode(bt::kBlend1D, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, 0, allocator);
                    if (leaf == nullptr)
                        throw ContentError(cp, "the leaf cannot be made");
                    leaf->m_ClipID = slot;
                    leaf->m_Duration = 1.0f / speed;
                    leaf->m_CycleOffset = number(child, "cycleOffset", 0.0f, cp);
                    // Anything but a plain true leaves the leaf unmirrored, including a value of
                    // another type.
                    leaf->m_Mirror = child.contains("mirror") && child["mirror"].is_boolean() && child["mirror"].get<bool>();
                    childIndices.push_back(uint32_t(nodes.size()));
                    nodes.push_back(leaf);
                }
                // Made last, when the children's indices are complete. The blend data is a second
                // allocation that hangs on the node, and the test below covers the failure of
                // either one.
                bt::BlendTreeNodeConstant* node = bt::CreateBlendTreeNode(kind, x, y, childIndices.data(), uint32_t(childIndices.size()), allocator);
                if (node != nullptr && twoD)
                    node->m_Blend2dData = bt::CreateBlend2dData(kind, positions.data(), uint32_t(positions.size()), allocator);
                else if (node != nullptr)
                    node->m_Blend1dData = bt::CreateBlend1dData(thresholds.data(), uint32_t(thresholds.size()), allocator);
                if (node == nullptr || (twoD ? node->m_Blend2dData.IsNull() : node->m_Blend1dData.IsNull()))
                    throw ContentError(path, "the blend tree cannot be made");
                // Written by index because the vector may have moved its storage while the
                // children were being added, so a reference taken at the start could not be
                // trusted to hold.
                nodes[index] = node;
                return index;
            };

            std::vector<sm::StateConstant*> stateConstants;
            for (size_t i = 0; i < states.size(); i++)
            {
                const json& state = states[i];
                const std::string sp = layerPath + "/states/" + std::to_string(i);
                // Read without a check, since the first pass over the states already made sure
                // that each one has a name and that it is a string.
                const std::string name = state["name"].get<std::string>();
                vavizav::blendtree::BlendTreeConstant* tree = nullptr;
                if (state.contains("blendTree"))
                {
                    if (state.contains("clip"))
                        throw ContentError(sp, "a state plays a 'clip' or a 'blendTree', not both");
                    std::vector<vavizav::blendtree::BlendTreeNodeConstant*> nodes;
                    // The returned index can be ignored: the list starts empty, so the state's
                    // outermost tree always has index 0.
                    blendNode(state["blendTree"], sp + "/blendTree", nodes);
                    tree = vavizav::blendtree::CreateBlendTreeConstant(nodes.data(), uint32_t(nodes.size()), allocator);
                }
                else
                    tree = vavizav::blendtree::CreateSingleClipBlendTree(clipSlot(state, sp), allocator);
                if (tree == nullptr)
                    throw ContentError(sp, "the state's motion cannot be made");
                const std::vector<sm::TransitionConstant*> own = transitions(state.contains("transitions") ? state["transitions"] : json(), sp + "/transitions");
                const std::string tag = state.contains("tag") ? NeedString(state["tag"], file, sp + "/tag") : std::string();
                // An empty or missing tag gets the ID 0 and adds nothing to the name table.
                const uint32_t tagID = tag.empty() ? 0 : vavizav::AddName(names, tag.c_str());
                const uint32_t nameID = vavizav::AddName(names, name.c_str());
                // The full path joins layer and state with a dot, so the state "Idle" of the layer
                // "Base" is also known as "Base.Idle". This keeps equally named states of
                // different layers apart.
                const uint32_t pathID = vavizav::AddName(names, (layerName + "." + name).c_str());
                // Foot IK reaches for the clip's foot goals: a clip without them turns it off.
                bool ikOnFeet = true;
                if (state.contains("ikOnFeet"))
                {
                    if (!state["ikOnFeet"].is_boolean())
                        throw ContentError(sp + "/ikOnFeet", "value '" + state["ikOnFeet"].dump() + "' is not true or false");
                    ikOnFeet = state["ikOnFeet"].get<bool>();
                }
                // Appended in the order of the states list, so that the indices in stateIndex,
                // used by the transitions and by the default state, point at the right constant.
                // Each state hands over a single motion, whether it came from a clip or from a
                // blend tree.
                stateConstants.push_back(sm::CreateStateConstant(own.data(), uint32_t(own.size()), number(state, "speed", 1.0f, sp), ikOnFeet, false, 0.0f,
                                                                 &tree, 1, nameID, pathID, tagID, true, allocator));
            }
            // The first state listed is where the layer starts unless "defaultState" names another
            // one.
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
            // The layer refers to its state machine by index. One machine and one layer are added
            // in each pass, so the machine just pushed sits at index l; skipping either for some
            // layer would shift all that follow.
            vavizav::animation::LayerConstant* layerConstant = vavizav::animation::CreateLayerConstant(uint32_t(l), 0, allocator);
            if (layerConstant == nullptr)
                throw ContentError(layerPath, "the layer cannot be made");
            layerConstant->m_Binding = layerID;
            // The first layer is given full weight, and a "weight" written for it is not read.
            // Later layers start at 0 unless the entry says otherwise.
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
        // The controller gets the constants, the name table and the clip list together, because
        // the constants refer to names by ID and to clips by slot. Any error above throws before
        // this point, so a half-built set is not handed over.
        controller.SetBuiltController(constant, names, clips);
    }

    // A sprite names its texture, and the pivot and mesh kind it is made with; the builder
    // makes its mesh, UVs and offset as the engine's own sprite code does.
    void Builder::FillSprite(Sprite& sprite, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved, const std::string& className)
    {
        Reserve(reserved, { "m_Offset", "m_RD" });
        json::iterator texture = fields.find("texture");
        if (texture == fields.end())
            throw ContentError(entry.jsonPath, "a sprite needs its 'texture'");
        // A copy of the text is taken, as the next line erases the field it came from. The
        // reference is resolved only after Fill.
        const std::string reference = NeedString(*texture, source.path, entry.jsonPath + "/texture");
        fields.erase(texture);
        // The pivot is the middle when the entry gives none.
        Vector2f pivot(0.5f, 0.5f);
        json::iterator given = fields.find("pivot");
        if (given != fields.end())
        {
            const std::string at = entry.jsonPath + "/pivot";
            // Exactly x and y are accepted: a missing one, one that is not a number, or a third
            // key beside them is refused.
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
        // Noted before Fill because afterwards the sprite has a rectangle either way, and only
        // this flag tells whether the entry gave it or the whole texture is meant.
        const bool hasRect = fields.contains("m_Rect");
        Fill(sprite, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        const int textureID = Resolve(reference, "Texture2D", source.path, entry.jsonPath + "/texture", entry.file);
        // The width and height are read from the texture right below, so its image must already
        // have been filled when the sprite's turn comes.
        Texture2D& image = *static_cast<Texture2D*>(FindObjectByInstanceID(textureID));
        const Rectf whole(0.0f, 0.0f, (float)image.GetDataWidth(), (float)image.GetDataHeight());
        const Rectf rect = hasRect ? sprite.GetRect() : whole;
        // The rectangle must have an area and lie wholly inside. On a 64 x 64 texture, x = 32 with
        // width 32 just fits at 64, while width 40 reaches 72 and is refused.
        if (rect.width <= 0.0f || rect.height <= 0.0f || rect.x < 0.0f || rect.y < 0.0f || rect.x + rect.width > whole.width ||
            rect.y + rect.height > whole.height)
            throw ContentError(entry.jsonPath + "/m_Rect", "the rectangle is not inside the texture's " + std::to_string((int)whole.width) + " x " +
                                                               std::to_string((int)whole.height) + " pixels");
        // Written as "not greater than 0" so that a NaN, for which every comparison is false, is
        // refused along with 0 and negative numbers.
        if (!(sprite.GetPixelsToUnits() > 0.0f))
            throw ContentError(entry.jsonPath + "/m_PixelsToUnits", "a sprite needs more than 0 pixels to a unit");
        // Runs last because it takes pixels per unit, extrude and border back from the sprite,
        // where Fill has put the entry's values.
        sprite.Initialize(&image, rect, pivot, sprite.GetPixelsToUnits(), sprite.GetExtrude(), meshType, sprite.GetBorder());
    }

    GltfSelector Builder::Selector(json& fields, const char* key, const std::string& path)
    {
        // Without the key the selector is returned as constructed, which leaves the choice to the
        // reader. A string is a name and a number an index, so "2" looks for something called 2,
        // while 2 takes the third item. The key is erased once it has been understood, as it is
        // not a stored field.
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

    bool Builder::IsGltf(const fs::path& path)
    {
        const std::string extension = LowerExtension(path);
        return extension == ".gltf" || extension == ".glb";
    }

    void Builder::FillMesh(Mesh& mesh, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                  std::vector<std::string>& reserved, const std::string& className)
    {
        Reserve(reserved, { "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes", "m_RootBoneNameHash", "m_IndexBuffer", "m_Skin",
                            "m_VertexData", "m_CompressedMesh", "m_LocalAABB" });
        const std::string filePath = entry.jsonPath + "/file";
        MeshGeometry geometry;
        if (IsGltf(path))
        {
            // "mesh" is taken out of the fields only for a glTF file. Beside an OBJ file it stays
            // among them and reaches Fill like any other key.
            const GltfSelector selector = Selector(fields, "mesh", entry.jsonPath);
            // The reader exists only for this statement; what it found lives on in geometry, the
            // same intermediate form that the OBJ reader fills, so storing is common to both.
            GltfSource(path.string(), shown, RootOf(path).string(), filePath).ReadMesh(selector, geometry);
        }
        else if (LowerExtension(path) == ".obj")
            ObjSource::Read(path.string(), shown, filePath, geometry);
        else
            throw ContentError(filePath, "'" + shown + "' is neither a glTF (.gltf, .glb) nor an OBJ file");
        // The geometry goes into the mesh first and the entry's remaining fields follow. The parts
        // made from the file are in the reserved list above, so the two steps have separate fields
        // to look after.
        geometry.Store(mesh, filePath);
        Fill(mesh, fields, className, entry.jsonPath, source.path, entry.file, reserved);
    }

    void Builder::FillClip(AnimationClip& clip, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                  std::vector<std::string>& reserved, const std::string& className)
    {
        Reserve(reserved, { "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves" });
        const std::string filePath = entry.jsonPath + "/file";
        if (!IsGltf(path))
            throw ContentError(filePath, "'" + shown + "' is not a glTF (.gltf, .glb) file");
        const GltfSelector selector = Selector(fields, "animation", entry.jsonPath);
        // Writes its curves straight into the clip. The selector has to be taken from the fields
        // before Fill gets them, and the curves must be there before the sampled form is built at
        // the end.
        GltfSource(path.string(), shown, RootOf(path).string(), filePath).ReadClip(selector, clip);
        Fill(clip, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        // The animator plays the same curves, sampled.
        clip.BuildDenseMuscleClip(30.0f);
    }

    // A human clip from keys of muscle-curve slots by name: {"Left Upper Leg Front-Back":
    // [[time, value], ...], ...}, sampled 30 times a second over the keys' range, linear
    // between keys and held beyond a curve's own.
    void Builder::FillMuscleClip(AnimationClip& clip, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                        const std::string& className)
    {
        Reserve(reserved, { "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves",
                            "m_AnimationType" });
        const std::string curvesPath = entry.jsonPath + "/muscleCurves";
        // A copy, as the key is erased from the fields right after it and the curves are still
        // needed after Fill.
        const json curves = fields["muscleCurves"];
        fields.erase("muscleCurves");
        if (!curves.is_object() || curves.empty())
            throw ContentError(curvesPath, "muscle curves are an object of slot names and their keys");
        Fill(clip, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        // Has to run before the names are looked up in the loop below.
        vavizav::animation::InitializeMuscleCurveNames();
        struct Curve
        {
            int32_t slot;
            std::vector<std::pair<float, float>> keys;
        };
        std::vector<Curve> read;
        // Starting from the wrong ends lets the first curve set both limits. At least one curve
        // with at least one key is certain by the time they are used, as empty ones are refused.
        float begin = INFINITY, end = -INFINITY;
        for (auto it = curves.begin(); it != curves.end(); ++it)
        {
            const std::string path = curvesPath + "/" + it.key();
            // The slot is found through a hash of the name, and another text could share that
            // hash. Comparing with the slot's real name makes sure that the key is meant.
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
                // Times must rise strictly, so two keys at the same time are refused. The sampling
                // below divides by the gap between neighbouring keys and walks them in order, and
                // it depends on both.
                if (!std::isfinite(time) || !std::isfinite(value) || (!curve.keys.empty() && time <= curve.keys.back().first))
                    throw ContentError(path, "key times are finite and rise");
                curve.keys.emplace_back(time, value);
            }
            // Since the times rise, the first and last keys are the curve's limits. The clip
            // covers the widest range over all curves, so a shorter curve has frames outside its
            // own keys.
            begin = std::min(begin, curve.keys.front().first);
            end = std::max(end, curve.keys.back().first);
            read.push_back(curve);
        }
        const float rate = 30.0f;
        // The span is rounded to whole frames and one is added so that both ends have a sample.
        // Keys from 0 to 1 second give floor(30.5) + 1 = 31 frames, and a single key gives 1.
        const uint32_t frames = uint32_t(std::floor((end - begin) * rate + 0.5f)) + 1;
        if (frames > 100000)
            throw ContentError(curvesPath, "the keys span more than 100000 frames");
        std::vector<int32_t> slots;
        // Laid out frame by frame, with one value for each curve in the order of slots. With 3
        // curves, the second curve's value in the third frame is at 2 * 3 + 1 = 7.
        std::vector<float> samples(read.size() * frames);
        for (size_t c = 0; c < read.size(); c++)
        {
            slots.push_back(read[c].slot);
            const std::vector<std::pair<float, float>>& keys = read[c].keys;
            for (uint32_t f = 0; f < frames; f++)
            {
                const float time = begin + float(f) / rate;
                size_t k = 0;
                // Finds the last key at or before this time. When the time is still ahead of the
                // first key, k stays at 0.
                while (k + 1 < keys.size() && keys[k + 1].first <= time)
                    k++;
                float value = keys[k].second;
                // Blends towards the next key only when there is one and the time has passed the
                // current key. Before the first key and after the last the nearest value is kept.
                // With the keys [0, 0] and [1, 10], the frame at 0.5 seconds gets 10 * 0.5 / 1 =
                // 5.
                if (k + 1 < keys.size() && time > keys[k].first)
                    value += (keys[k + 1].second - keys[k].second) * (time - keys[k].first) / (keys[k + 1].first - keys[k].first);
                samples[f * read.size() + c] = value;
            }
        }
        // The frames are counted from begin, so the start time is passed along: keys that start at
        // 2 seconds keep that offset instead of moving to 0.
        if (!clip.BuildDenseHumanMuscleClip(slots.data(), uint32_t(slots.size()), samples.data(), frames, rate, begin))
            throw ContentError(curvesPath, "the muscle clip could not be made");
    }

    void Builder::FillFont(Font& font, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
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
            // Compared as 64-bit numbers, so that a value too large for the int below is refused
            // before it is narrowed.
            if (!face->is_number_integer() || face->get<int64_t>() < 0 || face->get<int64_t>() > INT32_MAX)
                throw ContentError(entry.jsonPath + "/face", "value '" + face->dump() + "' is not a face index");
            faceIndex = face->get<int>();
            fields.erase(face);
        }
        // Read before Fill, so an unreadable file is reported ahead of any error in the fields.
        // The bytes are checked as a font only by MakeDynamicFont, which reports its reason
        // through the error text.
        const std::vector<char> data = ReadBytes(path, shown, filePath);
        Fill(font, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        std::string error;
        if (!FontSource::MakeDynamicFont(font, data, faceIndex, error))
            throw ContentError(filePath, "'" + shown + "' is not a font: " + error);
        // A dynamic font renders its glyphs into a texture of its own, stored beside it.
        std::map<const Entry*, Entry*>::const_iterator made = m_FontTextures.find(&entry);
        // The texture object was made ahead of time and is found here by the font's entry. It is
        // given its empty image and then linked by instance ID. A font without such a texture is
        // left as it is.
        if (made != m_FontTextures.end())
        {
            Texture2D& texture = *static_cast<Texture2D*>(made->second->object);
            BuiltinResources::MakeEmptyGlyphTexture(texture);
            font.SetTexture(PPtr<Texture>::FromInstanceID(texture.GetInstanceID()));
        }
    }

    // A navigation mesh: its baked tile set is the file's bytes as they are (checked by
    // loading it as the player will), the terrains it lists the entry's m_Heightmaps.
    void Builder::FillNavMesh(NavMesh& mesh, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                     std::vector<std::string>& reserved, const std::string& className)
    {
        Reserve(reserved, { "m_MeshData" });
        const std::string filePath = entry.jsonPath + "/file";
        if (LowerExtension(path) != ".bytes")
            throw ContentError(filePath, "'" + shown + "' is not a .bytes file");
        const std::vector<char> bytes = ReadBytes(path, shown, filePath);
        // A trial load into a mesh used for nothing else. The load is attempted only if the mesh
        // could be created, and the bytes are passed as const, so what is stored at the end is the
        // file unchanged.
        dtNavMesh* tiles = dtCreateNavMesh();
        const bool loads = tiles != nullptr && !NavStatusFailed(loadTileSet(tiles, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // Has to be read before the mesh is destroyed on the next line. Destroying comes ahead of
        // both checks, so neither of their errors leaves the trial mesh behind.
        const int tileCount = loads ? tiles->tileCount : 0;
        dtDestroyNavMesh(tiles);
        if (!loads)
            throw ContentError(filePath, "'" + shown + "' is not a navigation tile set the engine can load");
        // A file can load without error and still be empty, so this case gets a check and a
        // message of its own.
        if (tileCount == 0)
            throw ContentError(filePath, "'" + shown + "' holds no tile");
        Fill(mesh, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        mesh.SetMeshData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    // A file named by one of the entry's own keys, beside the asset file.
    fs::path Builder::NamedFile(const SourceFile& source, const Entry& entry, const char* key, std::string& shown)
    {
        // Works like AssetFile, but for a key chosen by the caller, which also appears in the
        // place given by messages. The key must exist, as at() throws otherwise; FillTerrainData
        // tests for its keys beforehand.
        shown = NeedString(entry.source->at(key), source.path, entry.jsonPath + "/" + key);
        if (!source.sharedFolder.empty())
            return source.sharedFolder / shown;
        return ContentPath((fs::path(source.path).parent_path() / shown).string(), source.path, entry.jsonPath + "/" + key);
    }

    // Heights as text: one line a row from the near edge (z = 0) back, each value the height
    // over the terrain's size.y, 0 to 1, the first column at x = 0. The grid is square and its
    // side one of the heightmap's (2^n + 1).
    std::vector<float> Builder::ReadHeights(const std::vector<char>& bytes, int& side, const std::string& jsonPath)
    {
        std::vector<float> values;
        std::vector<std::vector<float>> rows;
        std::string text(bytes.begin(), bytes.end());
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            // A last line that does not end in a newline is still read.
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            std::vector<float> row;
            const char* p = line.c_str();
            while (true)
            {
                // Values are parted by spaces or tabs, and skipping '\r' lets files with Windows
                // line ends through. A comma is no separator: in "0.1,0.2" the number stops at the
                // comma, and the next round fails on it.
                while (*p == ' ' || *p == '\t' || *p == '\r')
                    p++;
                if (*p == '\0')
                    break;
                char* after = nullptr;
                const float value = std::strtof(p, &after);
                // When nothing could be read, strtof leaves 'after' at the start. The range is
                // tested in the positive and then negated, so a "nan" in the text is refused too.
                if (after == p || !(value >= 0.0f && value <= 1.0f))
                    throw ContentError(jsonPath, "row " + std::to_string(rows.size() + 1) + " holds '" + std::string(p).substr(0, 16) +
                                                     "', not a height from 0 to 1");
                row.push_back(value);
                p = after;
            }
            // Blank lines are dropped, so they do not count as rows of the grid, nor in the row
            // numbers of the messages.
            if (!row.empty())
                rows.push_back(row);
        }
        side = (int)rows.size();
        // The side is accepted only if the heightmap's own rounding leaves it unchanged. A file
        // with 33 rows passes, while one with 34 is refused instead of being resampled.
        if (side < 3 || Heightmap::GetAdjustedSize(side) != side)
            throw ContentError(jsonPath, "the heights have " + std::to_string(side) + " rows, not 2^n + 1 (33, 65, 129, ...)");
        for (size_t r = 0; r < rows.size(); r++)
        {
            // With every row as long as the number of rows, the flat list can be read as
            // values[row * side + column], the layout handed to SetHeights.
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
    void Builder::FillTerrainData(TerrainData& data, Entry& entry, SourceFile& source, json& fields, std::vector<std::string>& reserved,
                         const std::string& className)
    {
        Reserve(reserved, { "m_Heightmap" });
        // All three are checked first because the code below fetches them with at(). They are read
        // from the entry's source, while the copies in the fields are erased further down, before
        // Fill.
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
            // A size that is no object gives the end iterator, so it ends in the same error as a
            // missing axis.
            json::const_iterator value = size.is_object() ? size.find(axes[i]) : size.end();
            if (value == size.end() || !value->is_number() || !(value->get<double>() > 0.0))
                throw ContentError(entry.jsonPath + "/size", std::string("'") + axes[i] + "' is not a size above 0");
            extent[i] = value->get<float>();
        }
        std::string weightsShown;
        const fs::path weightsPath = NamedFile(source, entry, "weights", weightsShown);
        DecodedImage weights;
        TextureSource::Decode(weightsPath.string(), weightsShown, entry.jsonPath + "/weights", weights);
        // The image's side becomes the alphamap resolution, so it has to be square and within the
        // limits of the splat database.
        if (weights.width != weights.height || weights.width < SplatDatabase::kMinResolution || weights.width > SplatDatabase::kMaxResolution)
            throw ContentError(entry.jsonPath + "/weights", "'" + weightsShown + "' is " + std::to_string(weights.width) + " x " + std::to_string(weights.height) +
                                                                 ", not a square of 16 to 2048");
        for (const char* key : { "heights", "size", "weights" })
            fields.erase(key);
        // Indexing adds a null when the entry has no such field, and the check below then refuses
        // it together with values of the wrong type.
        json& splatFields = fields["m_SplatDatabase"];
        if (!splatFields.is_object())
            throw ContentError(entry.jsonPath + "/m_SplatDatabase", "a terrain needs its layers in m_SplatDatabase's m_Splats");
        // These two lie inside m_SplatDatabase, and the names reserved above are fields of the
        // terrain itself, so they are tested by hand. Both follow from the weight image: the
        // resolution is put in just below and the textures are made after Fill.
        for (const char* key : { "m_AlphaTextures", "m_AlphamapResolution" })
            if (splatFields.contains(key))
                throw ContentError(entry.jsonPath + "/m_SplatDatabase/" + key, std::string("field '") + key + "' is set by the builder from 'weights'");
        const int resolution = weights.width;
        splatFields["m_AlphamapResolution"] = resolution;
        // Must come before the heights and the weights: the layers read by GetDepth below are the
        // ones Fill stores from m_Splats.
        Fill(data, fields, className, entry.jsonPath, source.path, entry.file, reserved);

        Heightmap& heightmap = data.GetHeightmap();
        // The grid has to have the file's side before side x side heights are written into it.
        heightmap.SetResolution(side);
        heightmap.SetSize(extent);
        heightmap.SetHeights(0, 0, side, side, heights.data(), false);

        SplatDatabase& splats = data.GetSplatDatabase();
        const int layers = splats.GetDepth();
        // One image has four channels and each layer takes one, which sets the upper limit.
        if (layers < 1 || layers > 4)
            throw ContentError(entry.jsonPath + "/weights", "the weight image holds 1 to 4 layers; the terrain has " + std::to_string(layers));
        dynamic_array<PPtr<Texture2D>>& alphamaps = splats.GetAlphaTextures();
        alphamaps.clear();
        // The alphamap is an object of its own, made by the builder of the terrain's output file
        // so that the two end up in the same file.
        Object* made = entry.file->builder->Create(kClassID_Texture2D, "SplatAlpha 0");
        if (made == nullptr)
            throw ContentError(entry.jsonPath + "/weights", "the terrain's alphamap cannot be made");
        Texture2D& alphamap = *static_cast<Texture2D*>(made);
        alphamap.Resize(resolution, resolution, kTexFormatARGB32, true);
        alphamap.SetWrapMode(1); // clamp
        // Taking the file's next ID and moving the counter on keeps the ID from being given to
        // another object. The terrain then points to the texture by its instance ID.
        entry.file->builder->Store(entry.file->nextID++, alphamap);
        alphamaps.push_back(PPtr<Texture2D>::FromInstanceID(alphamap.GetInstanceID()));
        std::vector<float> values((size_t)resolution * resolution * layers);
        // The image has four bytes to a texel, the weights only as many floats as there are
        // layers. With 2 layers, texel 3 reads bytes 12 and 13 and fills values 6 and 7. A byte of
        // 255 becomes 1 and 51 becomes 0.2.
        for (size_t texel = 0; texel < (size_t)resolution * resolution; texel++)
            for (int layer = 0; layer < layers; layer++)
                values[texel * layers + layer] = weights.pixels[texel * 4 + layer] / 255.0f;
        // Needs the alphamap in the list already, at the same resolution, since this call takes
        // nothing but the numbers.
        splats.SetAlphamaps(0, 0, resolution, resolution, values.data());
    }

    // The file's bytes as they are; the type and the sample format come from the file, the
    // loading (m_Stream), 3D and hardware fields from the entry.
    void Builder::FillAudioClip(AudioClip& clip, Entry& entry, SourceFile& source, const fs::path& path, const std::string& shown, json& fields,
                       std::vector<std::string>& reserved, const std::string& className)
    {
        Reserve(reserved, { "m_Type", "m_Format", "m_AudioData" });
        const std::string filePath = entry.jsonPath + "/file";
        // The extension decides how the bytes are to be read, and 0 means one that is not known.
        // The type and format stored at the end come from what Read reports in info.
        const int type = SoundSource::TypeOfExtension(LowerExtension(path));
        if (type == 0)
            throw ContentError(filePath, "'" + shown + "' is neither a .wav nor an .ogg file");
        const std::vector<char> data = ReadBytes(path, shown, filePath);
        SoundSource::Info info;
        std::string error;
        if (!SoundSource::Read(data, type, info, error))
            throw ContentError(filePath, "'" + shown + "' is not a sound the player can read: " + error);
        // A warning is printed with the asset file and the place in it, but the build goes on and
        // the sound is stored.
        if (!info.warning.empty())
            fprintf(stderr, "warning: %s: %s: '%s' %s\n", source.path.c_str(), filePath.c_str(), shown.c_str(), info.warning.c_str());
        Fill(clip, fields, className, entry.jsonPath, source.path, entry.file, reserved);
        // The clip is asked for its load mode only when the entry gave m_Stream; otherwise 0 is
        // used, whatever the object holds. Because the fields are asked after Fill, that call has
        // to leave the key in place.
        const int loadMode = fields.contains("m_Stream") ? clip.GetLoadMode() : 0;
        // Comes after Fill because the 3D and hardware settings are read back from the clip, so
        // the entry's values are passed on with the sound data.
        clip.SetAudioData(reinterpret_cast<const uint8_t*>(data.data()), data.size(), info.type, info.format, clip.Get3D(), clip.GetUseHardware(),
                          loadMode);
    }
}
