// Levels: each scene's game objects and the level's own managers, their layers, their
// components and children attached, and each level's assets file.
#include <nlohmann/json.hpp>
#include "Tools/DataBuilder/ContentBuilderInternal.h"
#include <algorithm>
#include <iterator>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PreloadData.h"

namespace ContentBuilderInternal
{
    // Finds the level's assets file by name or makes it on the first request, so asking again for
    // the same level gives the same file. Level 3, for example, gives "sharedassets3.assets".
    OutputFile* Builder::LevelAssets(int level)
    {
        // Level 0 needs no new builder: its objects go to the data's own sharedAssets member.
        if (level == 0)
            return Output("sharedassets0.assets", m_Data->sharedAssets, 2);
        const std::string name = "sharedassets" + std::to_string(level) + ".assets";
        std::map<std::string, std::unique_ptr<OutputFile>>::iterator found = m_Outputs.find(name);
        if (found != m_Outputs.end())
            return found->second.get();
        // The lookup above must come first, since a second AddLevel with the same name would start
        // another builder for a level that already has one.
        SerializedFileBuilder& builder = m_Data->AddLevel(name);
        builder.Add<PreloadData>(1);
        return Output(name, builder, 2);
    }

    // Reads the game objects, then refuses unknown keys, then reads the optional settings. The
    // code after each check uses the checked value without testing it again, so it relies on Fail
    // not returning.
    void Builder::ReadScene(SourceFile& source)
    {
        if (!source.document.is_object())
            Fail(source.path, "", "a scene is a JSON object");
        const json& list = Need(source.document, "gameObjects", source.path, "");
        if (!list.is_array())
            Fail(source.path, "/gameObjects", "value '" + list.dump() + "' is not an array");
        for (size_t i = 0; i < list.size(); i++)
        {
            // The index is part of the path that errors show: the third root is "/gameObjects/2".
            // It is passed twice because a root is also the start of its own tree.
            const std::string path = "/gameObjects/" + std::to_string(i);
            source.roots.push_back(&ReadGameObject(source, list[i], path, path, 1));
        }
        // Runs after the game objects are read, so an error inside one of them is reported before
        // a misspelt key of the scene.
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
            // The negative test comes first, so that IsDerivedFrom is not asked about an ID that
            // is no class. The base class LevelGameManager is refused by name, since it is not
            // itself one of the concrete managers.
            if (classID < 0 || classID == kClassID_LevelGameManager || !IsDerivedFrom(classID, kClassID_LevelGameManager))
                Fail(source.path, path, "'" + it.key() + "' is not a manager of a level (RenderSettings, LightmapSettings, ...)");
            if (!it.value().is_object())
                Fail(source.path, path, "value '" + it.value().dump() + "' is not an object");
            // The key serves as the class name. A JSON object holds a key once, which is what
            // limits a level to one manager of a class.
            NewEntry(source, it.value(), path, it.key(), nullptr);
        }
    }

    // Depth 1 is a root; the root's path names where a too deep nesting starts.
    Entry& Builder::ReadGameObject(SourceFile& source, const json& value, const std::string& path, const std::string& rootPath, int depth)
    {
        if (!value.is_object())
            Fail(source.path, path, "value '" + value.dump() + "' is not an object");
        const std::string name = ObjectName(value, source.path, path);
        // From here on, paths carry the name as well as the index, as in "/gameObjects/0
        // (Car)/components/1". The errors above use the bare path because the name is not known
        // yet.
        const std::string shown = path + " (" + name + ")";
        for (json::const_iterator it = value.begin(); it != value.end(); ++it)
        {
            static const char* const kKeys[] = { "name", "layer", "tag", "active", "components", "children" };
            if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
                Fail(source.path, shown + "/" + it.key(), "unknown key '" + it.key() + "' of a game object");
        }
        // Made before the components and children, which are read below and linked to this entry
        // by address. The entry must therefore stay where it is while others are added.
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
                // Counts the Transforms the source lists itself. A second one fails here, and if
                // none is found one is added after the loop.
                if (classID == kClassID_Transform)
                {
                    if (hasTransform)
                        Fail(source.path, componentPath, "a game object has one Transform");
                    hasTransform = true;
                }
                // A component with a script is shown by the script's name, otherwise by its class:
                // "/components/1 (Spin)" or "/components/1 (Camera)".
                const std::string script = ScriptNameOf(component, source.path, componentPath);
                componentPath += " (" + (script.empty() ? className : script) + ")";
                Entry& entry = NewEntry(source, component, componentPath, className, nullptr);
                // The link runs both ways: the component knows its game object, and the game
                // object keeps its components in order for AttachComponents.
                entry.gameObject = &gameObject;
                gameObject.components.push_back(&entry);
            }
        }
        // Both branches leave the Transform first and the others in source order: [Light, Camera]
        // and [Light, Transform, Camera] both become [Transform, Light, Camera].
        if (!hasTransform)
        {
            // Static, so that it outlives this call as the values in the source document do;
            // NewEntry takes the JSON value by reference.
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
            // An object at the greatest depth may still have an empty "children" list; the first
            // real child below it fails. Checking before the loop also bounds the recursion.
            if (!children->empty() && depth >= kMaximumGameObjectDepth)
                Fail(source.path, rootPath, "game objects nested more than " + std::to_string(kMaximumGameObjectDepth) + " levels deep");
            // A child's path extends its parent's, as in "/gameObjects/0 (Car)/children/1", while
            // rootPath is handed down unchanged for the depth error.
            for (size_t i = 0; i < children->size(); i++)
                gameObject.children.push_back(&ReadGameObject(source, (*children)[i], shown + "/children/" + std::to_string(i), rootPath, depth + 1));
        }
        return gameObject;
    }

    // A missing "script" gives an empty string, which the caller takes as no script. A value that
    // is present but not a string fails in NeedString.
    std::string Builder::ScriptNameOf(const json& value, const std::string& file, const std::string& path)
    {
        json::const_iterator script = value.find("script");
        return script == value.end() ? std::string() : NeedString(*script, file, path + "/script");
    }

    // Accepts a layer as a whole number or by its name in the TagManager. A number such as 5.0 is
    // not an integer to the JSON library, so it goes on to NeedString as a name would.
    int Builder::LayerNumber(const json& value, const std::string& file, const std::string& path)
    {
        if (value.is_number_integer())
        {
            // Read as 64 bits so that the range is tested before the value is narrowed: 4294967296
            // is refused here, where a cast to int first could turn it into 0.
            const int64_t layer = value.get<int64_t>();
            if (layer < 0 || layer > 31)
                Fail(file, path, "value '" + value.dump() + "' is not a layer (0 to 31)");
            return (int)layer;
        }
        const std::string& name = NeedString(value, file, path);
        // An empty name counts as unknown without asking the TagManager, so it cannot match a
        // layer that has no name.
        const int layer = name.empty() ? -1 : TagManager::StringToLayer(name.c_str());
        if (layer < 0)
            Fail(file, path, "no layer '" + name + "'");
        return layer;
    }

    // Attaches in the order of entry.components, so the Transform goes first. Entries of other
    // classes are passed over. The objects of the game object and of its components must exist by
    // now.
    void Builder::AttachComponents(Entry& entry)
    {
        if (entry.className != "GameObject")
            return;
        Duroz::GameObject& gameObject = *static_cast<Duroz::GameObject*>(entry.object);
        for (Entry* component : entry.components)
            entry.file->builder->Attach(gameObject, *static_cast<Duroz::Component*>(component->object));
    }

    // Parents the children in source order. It must run after AttachComponents has handled both
    // the parent and the child, because it finds their Transforms through the game objects.
    void Builder::AttachChildren(Entry& entry)
    {
        if (entry.className != "GameObject")
            return;
        Transform* transform = static_cast<Duroz::GameObject*>(entry.object)->QueryComponentExact<Transform>();
        for (Entry* child : entry.children)
        {
            Transform* childTransform = static_cast<Duroz::GameObject*>(child->object)->QueryComponentExact<Transform>();
            // A Transform missing on either side fails like a refused SetParent, and the error
            // names the child and the file the child came from.
            if (transform == nullptr || childTransform == nullptr || !childTransform->SetParent(transform, kSetParentWithoutNotification))
                Fail(m_EntrySource[child]->path, child->jsonPath, "the game object cannot be made a child of its parent");
        }
    }
}
