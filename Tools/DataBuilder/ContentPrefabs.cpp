// An asset file's prefabs and objects, and the asset files below "Resources": the resource
// manager's index of them.
#include <nlohmann/json.hpp>
#include "Tools/DataBuilder/ContentBuilderInternal.h"
#include <algorithm>
#include <cctype>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Serialization/ResourceManager.h"

namespace ContentBuilderInternal
{
    // Compares whole folder names, case included: "Art/Resources/UI/a.json" matches,
    // "MyResources/a.json" does not. parent_path drops the last part, so a file that is itself
    // named "Resources" does not count.
    bool Builder::IsUnderResources(const std::string& path)
    {
        for (const fs::path& part : fs::path(path).parent_path())
        {
            if (part == "Resources")
                return true;
        }
        return false;
    }

    // A dynamic font's glyph texture "<name> Texture", made with the font's entry so that the
    // content can name it; the font fills it.
    void Builder::AddFontTexture(SourceFile& source, Entry& font, const std::string& name)
    {
        const std::string textureName = name + " Texture";
        Object* texture = source.output->builder->Create(kClassID_Texture2D, textureName.c_str());
        if (texture == nullptr)
            Fail(source.path, font.jsonPath + "/file", "the font's texture cannot be made");
        // Each entry is allocated on its own, so its address holds while m_Owned grows. The maps
        // filled below and other entries keep that address.
        m_Owned.push_back(std::unique_ptr<Entry>(new Entry()));
        Entry& entry = *m_Owned.back();
        entry.object = texture;
        entry.file = source.output;
        entry.source = font.source;
        // Shares the font's JSON value and path, so an error about the texture points at the font
        // in the source.
        entry.jsonPath = font.jsonPath;
        entry.className = "Texture2D";
        m_EntrySource[&entry] = &source;
        source.byName.insert(std::make_pair(textureName, &entry));
        m_FontTextures[&font] = &entry;
    }

    // Reads prefabs first, then plain objects. With resource set, each asset is also noted in
    // m_Resources under its load path, which AddResources later turns into the resource manager's
    // index.
    void Builder::ReadAssets(SourceFile& source, bool resource)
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
                // The root alone is listed as an asset; its children and components are reached
                // through it.
                source.roots.push_back(&root);
                source.assets.push_back(&root);
                if (resource)
                    m_Resources.push_back(std::make_pair(ResourcePath(source.path, ObjectName((*prefabs)[i], source.path, path)), &root));
            }
            // "objects" may be left out only if the file has "gameObjects". A file with neither
            // fails in Need below.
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
            // MonoBehaviour is a component by class but is let through, as it can also stand alone
            // as an asset. A name of no class has a negative ID, skips both tests and goes on to
            // NewEntry.
            if (classID >= 0 && (IsDerivedFrom(classID, kClassID_Component) && classID != kClassID_MonoBehaviour))
                Fail(source.path, path + "/class", "class '" + className + "' is a component: it belongs on a game object of a scene");
            if (classID >= 0 && IsDerivedFrom(classID, kClassID_GameObject))
                Fail(source.path, path + "/class", "game objects belong in scenes");
            const std::string name = ObjectName(value, source.path, path);
            Entry& entry = NewEntry(source, value, path + " (" + name + ")", className, name.c_str());
            source.assets.push_back(&entry);
            // A font that names its own m_Texture keeps it. For a font "Sans" with just a "file",
            // the texture "Sans Texture" is made.
            if (classID == kClassID_Font && value.contains("file") && !value.contains("m_Texture"))
                AddFontTexture(source, entry, name);
            if (resource)
                m_Resources.push_back(std::make_pair(ResourcePath(source.path, name), &entry));
        }
    }

    // Below the last "Resources" folder, without extension, lower case.
    std::string Builder::ResourcePath(const std::string& sourcePath, const std::string& name)
    {
        // For "A/Resources/B/Resources/UI/menu.json" and the name "Main" the result is "ui/main":
        // each "Resources" met starts the path afresh, and the last part is the asset's name, not
        // the file's.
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
        // generic_string gives forward slashes on every platform, so the same content gives the
        // same index.
        std::string path = (below / name).generic_string();
        // The lambda takes unsigned char because tolower is undefined for negative values, which
        // bytes above 127 would be where char is signed.
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        return path;
    }

    // Needs the reading finished and each entry's object and local ID set, since both are used
    // here.
    void Builder::AddResources()
    {
        ResourceManager& resources = m_Data->GetGlobalManager<ResourceManager>();
        for (const std::pair<std::string, Entry*>& resource : m_Resources)
        {
            // An instance ID has meaning just within this process, so mainData is told the file
            // and local ID it stands for before the manager gets a pointer to the object.
            m_Data->mainData.Reference(resource.second->object->GetInstanceID(), resource.second->file->name, resource.second->localID);
            resources.AddResource(resource.first.c_str(), PPtr<Object>(resource.second->object));
        }
    }
}
