// Asset bundles: each a serialized file of its own in an uncompressed web-file container, set 2
// packaged under the data folder, the others beside it with their set's list.
#include <nlohmann/json.hpp>
#include "Tools/DataBuilder/ContentBuilderInternal.h"
#include <algorithm>
#include <cctype>
#include <iterator>
#include "Runtime/Serialization/AssetBundle.h"
#include "Tools/DataBuilder/BundleWriter.h"
#include "Tools/DataBuilder/SourceFile.h"

namespace ContentBuilderInternal
{
    // The list each downloaded bundle set serves beside its files.
    const char* const BundleSetListName = "filelist.json";
    // The packaged set's folder below the streaming folder is named after this text, as the
    // game's GameConfig.GetStreamingPath names it.
    const char* const kPackagedSetFolderText = "LumModels";

    // "bundles": each { "set", "name", "main": "file#name", "assets": [asset files] }, one
    // serialized file of its own whose AssetBundle object lists the assets of those files.
    void Builder::ReadBundles(const ContentFolder& folder)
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
    void Builder::CollectTree(const Entry& entry, std::vector<Object*>& objects)
    {
        objects.push_back(entry.object);
        for (const Entry* component : entry.components)
            objects.push_back(component->object);
        for (const Entry* child : entry.children)
            CollectTree(*child, objects);
    }

    void Builder::FillBundleObjects()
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
    void Builder::WriteBundles(const fs::path& bundlesFolder)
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

    // The bundle sets beside the data folder, which the loopback server hands out, are
    // replaced whole: a set this build makes no more goes.
    void Builder::CommitBundles(const fs::path& staged)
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
}
