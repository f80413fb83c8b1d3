// Every object's fields from its JSON: the references between objects (by name, "file#name"
// or a built-in), behaviours' scripts and the shaders the ScriptMapper names.
#include <nlohmann/json.hpp>
#include "Tools/DataBuilder/ContentBuilderInternal.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/ReadableFields.h"
#include "Tools/DataBuilder/SourceFile.h"

namespace ContentBuilderInternal
{
    // Hands the JSON to FillFieldsFromJson with a resolver that calls Resolve for each reference
    // it meets. A reference without '#' is looked up in file, and one that leads out of referrer
    // is recorded in that output file; with a null referrer nothing is recorded.
    void Builder::Fill(Object& object, const json& fields, const std::string& className, const std::string& path,
              const std::string& file, OutputFile* referrer, const std::vector<std::string>& reserved)
    {
        // Captures by reference, so the resolver may be used only while this call runs.
        ReferenceResolver resolve = [&](const std::string& reference, const std::string& type, const std::string& at) {
            return Resolve(reference, type, file, at, referrer);
        };
        try
        {
            FillFieldsFromJson(object, fields, className, path, resolve, reserved);
        }
        catch (const ContentError& failure)
        {
            // A failure that carries no JSON path of its own is reported at the path of the object
            // being filled.
            Fail(file, failure.jsonPath.empty() ? path : failure.jsonPath, failure.what());
        }
    }

    // "/gameObjects/N (name)" of a path inside a scene's game objects, else empty.
    std::string Builder::SceneRootOf(const std::string& jsonPath)
    {
        static const std::string prefix = "/gameObjects/";
        if (jsonPath.compare(0, prefix.size(), prefix) != 0)
            return std::string();
        // For "/gameObjects/3 (Lamp)/components/1" the prefix is 13 characters long and the next
        // '/' is at 21, so the result is "/gameObjects/3 (Lamp)". A path that ends at the root has
        // no further '/', and substr with npos returns it whole.
        const size_t end = jsonPath.find('/', prefix.size());
        return jsonPath.substr(0, end);
    }

    // "name" in the referring file, "file#name" in another source file.
    int Builder::Resolve(const std::string& reference, const std::string& type, const std::string& file,
                const std::string& path, OutputFile* referrer)
    {
        // Resolves in three steps: find the source file, find the entries of that name, then
        // narrow them by class and scene root. The result is an instance ID, which
        // FillBundleObjects compares with the IDs of its assets to find the main one.
        SourceFile* source = nullptr;
        std::string name = reference;
        const size_t hash = reference.find('#');
        // The whole text before the first '#' must equal the built-in file name. This comes before
        // the look-up in m_Sources, so that name is taken as the built-ins even if a source file
        // shares it.
        if (hash != std::string::npos && reference.compare(0, hash, BuiltinResources::kFileName) == 0)
            return ResolveBuiltin(reference, reference.substr(hash + 1), type, file, path, referrer);
        if (hash != std::string::npos)
        {
            // Sources are looked up by stem, so folder and extension in the reference don't count:
            // "Levels/town.json#Lamp" and "town#Lamp" both look for "town". A dot in a bare name
            // still cuts it: "town.v2#Lamp" also looks for "town".
            std::map<std::string, std::unique_ptr<SourceFile>>::iterator found = m_Sources.find(fs::path(reference.substr(0, hash)).stem().string());
            if (found == m_Sources.end())
                Fail(file, path, "reference '" + reference + "' names no object");
            source = found->second.get();
            name = reference.substr(hash + 1);
        }
        else
        {
            // A plain name belongs to the referring file, which is found by its exact path. A file
            // that is not among the sources has no objects of its own, so references from it need
            // the '#' form.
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
                // Reached only when the file has no entry at all of this name, so the content's
                // own objects come before built-in shaders. Zero means no match and falls through
                // to the error.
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
            // Entries that offer nothing of the wanted class drop out here: of a game object and a
            // material both named "Lamp", a field wanting a Material keeps only the second.
            if (Object* picked = Pick(*it->second, type))
                candidates.push_back({ it->second, picked });
        }
        if (candidates.size() > 1)
        {
            std::vector<std::pair<Entry*, Object*>> sameRoot;
            for (const std::pair<Entry*, Object*>& candidate : candidates)
            {
                // With two "Door" objects under roots 0 and 4, a reference from inside root 4
                // takes the second. The test for an empty root matters because paths outside
                // "/gameObjects/" all give an empty string and would otherwise count as sharing a
                // root.
                if (!SceneRootOf(path).empty() && SceneRootOf(candidate.first->jsonPath) == SceneRootOf(path))
                    sameRoot.push_back(candidate);
            }
            // No candidate in the referrer's root is as ambiguous as several, so anything but
            // exactly one fails.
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
            // A component has an entry and a local ID of its own, while target is the entry of the
            // game object that carries it. The reference must store the component's ID, or it
            // would lead to the game object; if the entry's own object was picked, no component
            // matches and target stays.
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
    int Builder::ResolveBuiltin(const std::string& reference, const std::string& name, const std::string& type, const std::string& file,
                       const std::string& path, OutputFile* referrer)
    {
        // The leading '$' of a script field's type is dropped before the look-up. A type that is
        // no engine class gives a negative ID, which rejects every built-in below and ends in the
        // error.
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
    int Builder::ResolveBuiltinShaderByName(const std::string& name, const std::string& type, OutputFile* referrer)
    {
        // Any other wanted type returns 0, which lets Resolve report the missing name itself.
        if (type != "Shader" && type != "$Shader")
            return 0;
        for (const BuiltinResource& builtin : m_Data->GetBuiltinResources())
        {
            // Compares the name declared in the shader, unlike ResolveBuiltin, which compares the
            // name in the table.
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
    void Builder::MapShaderNames()
    {
        ScriptMapper& mapper = m_Data->GetGlobalManager<ScriptMapper>();
        for (const BuiltinResource& builtin : m_Data->GetBuiltinResources())
        {
            // Only built-ins with a declared shader name go on, and the unchecked cast to Shader
            // below relies on that.
            if (builtin.shaderName.empty())
                continue;
            m_Data->mainData.Reference(builtin.object->GetInstanceID(), BuiltinResources::kStoredPath, builtin.localID);
            mapper.AddShader(*static_cast<Shader*>(builtin.object), builtin.shaderName.c_str());
        }
        for (const std::pair<const std::string, Entry*>& named : m_ShadersByName)
        {
            const Entry& entry = *named.second;
            // A shader stored in mainData itself is local to the file and needs no reference to
            // another one.
            if (entry.file->name != "mainData")
                m_Data->mainData.Reference(entry.object->GetInstanceID(), entry.file->name, entry.localID);
            mapper.AddShader(*static_cast<Shader*>(entry.object), named.first.c_str());
        }
    }

    // The script class without its namespace, as a field's type names it.
    std::string Builder::ShortScriptName(Object& behaviour)
    {
        // The cast is unchecked, so the caller must pass a MonoBehaviour, and BindScript must have
        // set its script first. "Game.UI.Panel" gives "Panel"; a name without a dot is returned
        // whole.
        const std::string full = static_cast<MonoBehaviour&>(behaviour).GetScriptClassName().c_str();
        const size_t dot = full.rfind('.');
        return dot == std::string::npos ? full : full.substr(dot + 1);
    }

    // A game object stands for its component of the wanted class. Script fields name their
    // type "$Class": an engine class, or a script class on a behaviour.
    Object* Builder::Pick(const Entry& target, const std::string& type)
    {
        const std::string wanted = !type.empty() && type[0] == '$' ? type.substr(1) : type;
        const int classID = StringToClassID(wanted.c_str());
        // The entry's own object is tried first, then its components in their order, so a field
        // wanting a GameObject gets the object itself and the first of several matching components
        // wins.
        std::vector<Object*> candidates(1, target.object);
        for (Entry* component : target.components)
            candidates.push_back(component->object);
        for (Object* candidate : candidates)
        {
            // An engine class also accepts classes derived from it. When the name is no engine
            // class, the candidate must be a behaviour whose short script name is exactly the
            // wanted one; the MonoBehaviour test has to come first because ShortScriptName casts
            // without checking.
            if (classID >= 0 ? candidate->IsDerivedFrom(classID)
                             : candidate->IsDerivedFrom(kClassID_MonoBehaviour) && ShortScriptName(*candidate) == wanted)
                return candidate;
        }
        return nullptr;
    }

    // Gives one MonoScript per full class name, made in mainData on first use and shared by all
    // later behaviours of that class. "Game.UI.Panel" splits at the last dot into namespace
    // "Game.UI" and class "Panel". The first assembly in m_Assemblies that has the class is the
    // one recorded.
    MonoScript& Builder::ScriptFor(const std::string& fullName, const std::string& file, const std::string& path)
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
            // Without a manager every assembly is skipped, so the call ends in the same error as
            // an unknown class.
            if (manager == nullptr || manager->FindClassInAssembly(assembly.c_str(), nameSpace.c_str(), className.c_str()) == nullptr)
                continue;
            // The ID comes from mainData's running counter, so each script made here takes a fresh
            // one. It is kept in m_ScriptIDs because behaviours in other files must name the
            // script by file and local ID.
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
    void Builder::BindScript(Entry& entry)
    {
        if (!entry.object->IsDerivedFrom(kClassID_MonoBehaviour))
            return;
        // The entry must already be registered in m_EntrySource, since the pointer found there is
        // dereferenced at once.
        SourceFile& source = *m_EntrySource[&entry];
        json::const_iterator script = entry.source->find("script");
        if (script == entry.source->end())
            Fail(source.path, entry.jsonPath, "missing 'script'");
        const std::string fullName = NeedString(*script, source.path, entry.jsonPath + "/script");
        // Terrains use the built-in terrain script, by which level loading finds them.
        for (const BuiltinResource& builtin : m_Data->GetBuiltinResources())
        {
            // On a match the built-in script is bound and the method returns, so ScriptFor makes
            // no second script for terrains in mainData.
            if (builtin.classID != kClassID_MonoScript || builtin.name != "Terrain" || fullName != "RivizAdudiv.Terrain")
                continue;
            static_cast<MonoBehaviour*>(entry.object)->SetScript(PPtr<MonoScript>(static_cast<MonoScript*>(builtin.object)));
            entry.file->builder->Reference(builtin.object->GetInstanceID(), BuiltinResources::kStoredPath, builtin.localID);
            return;
        }
        MonoScript& monoScript = ScriptFor(fullName, source.path, entry.jsonPath + "/script");
        static_cast<MonoBehaviour*>(entry.object)->SetScript(PPtr<MonoScript>(&monoScript));
        // A behaviour stored in mainData sits beside its script and needs no reference to another
        // file.
        if (entry.file != m_Outputs["mainData"].get())
            entry.file->builder->Reference(monoScript.GetInstanceID(), "mainData", m_ScriptIDs[&monoScript]);
    }

    // A game object gets a small field set built from the keys read here. Anything else starts
    // from a copy of its JSON, from which the keys meant for the builder are removed before the
    // rest is filled as stored fields. BindScript must have run on behaviours by then.
    void Builder::FillEntry(Entry& entry)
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
                // The field stores the tag's number, and a negative result means the name is
                // unknown.
                const int number = TagManager::StringToTag(name.c_str());
                if (number < 0)
                    Fail(source.path, entry.jsonPath + "/tag", "no tag '" + name + "'");
                fields["m_Tag"] = number;
            }
            json::const_iterator active = value.find("active");
            // A game object without an "active" key is active.
            fields["m_IsActive"] = active == value.end() ? json(true) : *active;
            Fill(*entry.object, fields, "GameObject", entry.jsonPath, source.path, entry.file, {});
            return;
        }

        // A copy, because keys are rewritten and erased below while the entry's JSON stays as it
        // was read; value is still consulted later for "file".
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
        // A transform is a component too, so it reserves its game object link as well as the two
        // hierarchy links.
        if (entry.object->IsDerivedFrom(kClassID_Transform))
        {
            reserved.push_back("m_Children");
            reserved.push_back("m_Father");
        }
        // Only an entry without a game object has a name of its own. For a component the "name"
        // key is not removed, so it stays among the fields.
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
            // From here on the behaviour goes by its script class, not by the engine class in its
            // entry.
            className = ShortScriptName(*entry.object);
        }
        // When FillFromSource returns true the entry is finished, and neither the text file step
        // nor the plain filling below runs.
        if (FillFromSource(entry, source, fields, reserved, className))
            return;
        // MonoScript derives from TextAsset, so it has to be excluded by name.
        if (entry.object->IsDerivedFrom(kClassID_TextAsset) && !entry.object->IsDerivedFrom(kClassID_MonoScript))
        {
            json::const_iterator file = value.find("file");
            if (file != value.end())
            {
                if (fields.contains("m_Script"))
                    Fail(source.path, entry.jsonPath + "/file", "a text asset takes its text from 'file' or 'm_Script', not both");
                const std::string& relative = NeedString(*file, source.path, entry.jsonPath + "/file");
                // The file is named relative to the folder of the source that lists it:
                // "texts/help.txt" in "Data/ui.json" becomes "Data/texts/help.txt" before
                // ContentPath gets it.
                const fs::path path = ContentPath((fs::path(source.path).parent_path() / relative).string(), source.path, entry.jsonPath + "/file");
                const std::string extension = path.extension().string();
                // The comparison is case-sensitive, so "help.TXT" is refused.
                if (extension != ".txt" && extension != ".bytes")
                    Fail(source.path, entry.jsonPath + "/file", "'" + relative + "' is neither a .txt nor a .bytes file");
                std::string text;
                if (!ReadSourceFile(path.string(), text))
                    Fail(source.path, entry.jsonPath + "/file", "cannot read '" + relative + "'");
                // The text takes the place of the "file" key, which is erased so that it does not
                // reach Fill as a field.
                fields["m_Script"] = text;
                fields.erase("file");
            }
        }
        Fill(*entry.object, fields, className, entry.jsonPath, source.path, entry.file, reserved);
    }
}
