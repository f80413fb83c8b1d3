/*
 * Loads a .gltf or .glb file through tinygltf, with file access kept inside the content folder,
 * and turns one chosen mesh or animation into the builder's geometry or the engine's curves. The
 * constructor loads the model, then reads the JSON a second time for what the loader does not
 * keep. Each later read makes a short-lived GltfReader over both, which picks the entry, fetches
 * numbers through checked accessor views and refuses bad content by throwing ContentError. Bones
 * and curves name their nodes by the same path rule, so that they meet on the same transforms.
 */
#include "Tools/DataBuilder/GltfSource.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/MeshGeometry.h"
#include "Tools/DataBuilder/SourceFile.h"

namespace fs = std::filesystem;

namespace
{
    // What the loader's file callbacks were asked for that they would not give.
    struct GltfFileAccess
    {
        // An absolute, resolved path with no slash at its end: InsideRoot compares resolved paths
        // with it as text, so in another form it would put every file outside.
        std::string root;
        // The folder of the glTF file itself; messages show other files relative to it.
        std::string folder;
        // This and outside hold the first file refused for that reason, empty for none. The
        // constructor reads them when the load has failed, to name the cause better than the
        // loader does.
        std::string missing;
        std::string outside;
    };

    std::string Shown(const GltfFileAccess& access, const std::string& path)
    {
        return fs::path(path).lexically_relative(access.folder).generic_string();
    }

    // Resolves ".." and symbolic links before comparing, so a link inside the folder that leads
    // out of it counts as outside. The slash after the root is part of the comparison: with root
    // /content, /content/a.bin is inside and /content2/a.bin is not. A path that cannot be
    // resolved counts as outside.
    bool InsideRoot(const GltfFileAccess& access, const std::string& path)
    {
        std::error_code failed;
        const std::string full = fs::weakly_canonical(fs::absolute(path), failed).string();
        return !failed && full.compare(0, access.root.size() + 1, access.root + "/") == 0;
    }

    // The folder test comes first, so that a file outside is reported as outside whether it exists
    // or not. A folder or other special file counts as missing.
    bool GltfFileExists(const std::string& path, void* user)
    {
        GltfFileAccess& access = *static_cast<GltfFileAccess*>(user);
        if (!InsideRoot(access, path))
        {
            if (access.outside.empty())
                access.outside = Shown(access, path);
            return false;
        }
        std::error_code failed;
        if (!fs::is_regular_file(path, failed))
        {
            if (access.missing.empty())
                access.missing = Shown(access, path);
            return false;
        }
        return true;
    }

    // Returns the path unchanged, so characters such as ~ and $ in a file name are taken
    // literally.
    std::string GltfExpandPath(const std::string& path, void*)
    {
        return path;
    }

    // Repeats the folder test rather than count on GltfFileExists having been asked about the same
    // path. The text added to error is for the loader; the builder's own message is made from what
    // access records.
    bool GltfReadFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* user)
    {
        GltfFileAccess& access = *static_cast<GltfFileAccess*>(user);
        if (!InsideRoot(access, path))
        {
            if (access.outside.empty())
                access.outside = Shown(access, path);
            if (error != nullptr)
                *error += "file outside the content folder\n";
            return false;
        }
        if (!ReadSourceFile(path, *out))
        {
            if (access.missing.empty())
                access.missing = Shown(access, path);
            if (error != nullptr)
                *error += "cannot read a file\n";
            return false;
        }
        return true;
    }

    bool GltfWriteNothing(std::string* error, const std::string&, const std::vector<unsigned char>&, void*)
    {
        if (error != nullptr)
            *error += "the builder writes no glTF files\n";
        return false;
    }

    // Images are the materials' business, not the mesh's: they are not decoded.
    bool GltfSkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
    {
        // True lets the load go on; false would fail the whole file because of an image.
        return true;
    }

    // The loader's text can run over several lines, and a build message takes the first.
    std::string FirstLine(const std::string& text)
    {
        const size_t end = text.find('\n');
        return end == std::string::npos ? text : text.substr(0, end);
    }

    // One accessor's elements, checked to lie inside its buffer view and buffer. A sparse
    // accessor's elements are made here and kept with the view.
    struct AccessorView
    {
        // Set for a sparse accessor alone: data then points into it, and copies of the view share
        // it. Otherwise data points into the model's buffer, so a view must not outlive the model.
        std::shared_ptr<const std::vector<uint8_t>> storage;
        // Null in a view that was not filled, which is how ReadMesh recognises an attribute that a
        // primitive lacks.
        const uint8_t* data = nullptr;
        // Bytes from one element to the next; more than an element's size where attributes are
        // interleaved.
        size_t stride = 0;
        size_t count = 0;
        int componentType = 0;
        int components = 0;
        bool normalized = false;

        // One component as a float. Normalised integers are divided by the largest value of their
        // type: an unsigned byte of 51 gives 0.2. Element and component are not checked here, so
        // callers stay below count and components. Wider values are copied out with memcpy because
        // the data need not be aligned for them.
        float Float(size_t element, int component) const
        {
            const uint8_t* at = data + element * stride;
            switch (componentType)
            {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                {
                    float value;
                    memcpy(&value, at + component * 4, 4);
                    return value;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return at[component] / (normalized ? 255.0f : 1.0f);
                // A signed byte reaches one step below -127: -128 / 127 is about -1.008, which the
                // clamp makes -1. The clamp relies on View admitting signed types only when they
                // are normalised, since plain values below -1 would be cut as well.
                case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max((int8_t)at[component] / (normalized ? 127.0f : 1.0f), -1.0f);
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                {
                    uint16_t value;
                    memcpy(&value, at + component * 2, 2);
                    return value / (normalized ? 65535.0f : 1.0f);
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT:
                {
                    int16_t value;
                    memcpy(&value, at + component * 2, 2);
                    return std::max(value / (normalized ? 32767.0f : 1.0f), -1.0f);
                }
                default: return (float)Integer(element, component);
            }
        }

        // Reads indices and joints, which View limits to the three unsigned types handled here.
        // Values come back as stored, whatever normalized says.
        uint32_t Integer(size_t element, int component) const
        {
            const uint8_t* at = data + element * stride;
            switch (componentType)
            {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return at[component];
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                {
                    uint16_t value;
                    memcpy(&value, at + component * 2, 2);
                    return value;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                {
                    uint32_t value;
                    memcpy(&value, at + component * 4, 4);
                    return value;
                }
                default: return 0;
            }
        }
    };

    // Names for messages. The types this reader asks for all have one; the default serves a file's
    // accessor of some other type.
    const char* TypeName(int type)
    {
        switch (type)
        {
            case TINYGLTF_TYPE_SCALAR: return "SCALAR";
            case TINYGLTF_TYPE_VEC2: return "VEC2";
            case TINYGLTF_TYPE_VEC3: return "VEC3";
            case TINYGLTF_TYPE_VEC4: return "VEC4";
            case TINYGLTF_TYPE_MAT4: return "MAT4";
            default: return "another type";
        }
    }

    // What the loader does not keep, checked in the file's own JSON: it reads a byteOffset below
    // 0 (or one that is no whole number) as 0, which can build another mesh than the file
    // describes, and drops a channel whose target has no node.
    struct GltfJsonFacts
    {
        // The text of the message about the first bad offset, empty when there is none.
        std::string badOffset;
        // Per animation, the first channel whose target names no node; -1 for none.
        std::vector<int> targetlessChannel;
        // Per node, whether it has a name in the file (an empty one too).
        std::vector<bool> nodeNamed;
    };

    // Parses the file again after the loader has accepted it. A file that cannot be read, or a
    // list that is not shaped as expected, gives no facts rather than an error, so users of the
    // two lists compare an index with the list's size first.
    GltfJsonFacts ReadJsonFacts(const std::string& path, bool binary)
    {
        GltfJsonFacts facts;
        std::string text;
        if (!ReadSourceFile(path, text))
            return facts;
        if (binary)
        {
            // The JSON chunk follows the 12-byte header: its length, its type "JSON", its bytes.
            uint32_t length = 0, type = 0;
            // The header's 12 bytes, 4 of chunk length and 4 of chunk type come before the JSON.
            // With at least 20 bytes present, the subtraction in the length test below cannot
            // wrap.
            if (text.size() < 20)
                return facts;
            std::memcpy(&length, text.data() + 12, 4);
            std::memcpy(&type, text.data() + 16, 4);
            if (type != 0x4E4F534Au || length > text.size() - 20)
                return facts;
            text = text.substr(20, length);
        }
        // The false asks for a discarded value in place of an exception when the text does not
        // parse, and such a value is no object.
        const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
        if (!root.is_object())
            return facts;
        const std::pair<const char*, const char*> lists[2] = { { "bufferViews", "buffer view" }, { "accessors", "accessor" } };
        for (const std::pair<const char*, const char*>& list : lists)
        {
            const nlohmann::json::const_iterator items = root.find(list.first);
            if (items == root.end() || !items->is_array())
                continue;
            for (size_t i = 0; i < items->size() && facts.badOffset.empty(); i++)
            {
                const nlohmann::json& item = (*items)[i];
                if (!item.is_object())
                    continue;
                const nlohmann::json::const_iterator offset = item.find("byteOffset");
                // The JSON library keeps a whole number without a minus sign as unsigned, so -4,
                // 1.5 and "16" are all caught. For -4 on the fourth accessor the text is "accessor
                // 3 has byteOffset -4; a byte offset is 0 or more". An accessor without the member
                // passes, as the offset is then 0.
                if (offset != item.end() && !offset->is_number_unsigned())
                    facts.badOffset = std::string(list.second) + " " + std::to_string(i) + " has byteOffset " + offset->dump() + "; a byte offset is 0 or more";
            }
        }
        // One entry a node, even for an item that is no object, so that positions in the list are
        // the file's node indices.
        const nlohmann::json::const_iterator nodes = root.find("nodes");
        for (size_t n = 0; nodes != root.end() && nodes->is_array() && n < nodes->size(); n++)
            facts.nodeNamed.push_back((*nodes)[n].is_object() && (*nodes)[n].contains("name"));
        const nlohmann::json::const_iterator animations = root.find("animations");
        if (animations == root.end() || !animations->is_array())
            return facts;
        for (const nlohmann::json& animation : *animations)
        {
            int targetless = -1;
            const nlohmann::json::const_iterator channels = animation.is_object() ? animation.find("channels") : animation.end();
            for (size_t c = 0; channels != animation.end() && channels->is_array() && c < channels->size() && targetless < 0; c++)
            {
                const nlohmann::json& channel = (*channels)[c];
                const nlohmann::json::const_iterator target = channel.is_object() ? channel.find("target") : channel.end();
                // The loop ends at the first such channel, whose index is the one ReadClip shows.
                if (target == channel.end() || !target->is_object() || !target->contains("node"))
                    targetless = (int)c;
            }
            // Pushed for -1 too, so that positions in the list are the animations' indices.
            facts.targetlessChannel.push_back(targetless);
        }
        return facts;
    }

    // glTF's own limits: strides of at most 252 bytes, and no count here needs more than 32 bits,
    // which keeps every byte range below 2^64.
    const uint64_t kMaximumStride = 252;
    // 252 bytes times 4294967295 elements is about 1.08 * 10^12, far below the range of the 64-bit
    // sums in ViewBytes.
    const size_t kMaximumElements = 0xFFFFFFFFu;

    // Component types an attribute may have: float, and the normalised integers it allows.
    enum Components
    {
        kFloatOnly,
        kFloatOrNormalized,
        kUnsignedIntegers
    };
}

// Loads the file or throws ContentError at jsonPath. shown is the file's name in messages. path
// itself must lie in contentFolder, since the loader reads it through the same callbacks as the
// files it names.
GltfSource::GltfSource(const std::string& path, const std::string& shown, const std::string& contentFolder, const std::string& jsonPath)
    : m_Model(new tinygltf::Model())
    , m_Shown(shown)
    , m_JsonPath(jsonPath)
{
    GltfFileAccess access;
    access.root = contentFolder;
    access.folder = fs::path(path).parent_path().string();
    tinygltf::TinyGLTF loader;
    // The callbacks get the address of access, which lives as long as this constructor: the loader
    // is local too and does its reading in the call below.
    loader.SetFsCallbacks(tinygltf::FsCallbacks{ &GltfFileExists, &GltfExpandPath, &GltfReadFile, &GltfWriteNothing, &access });
    loader.SetImageLoader(&GltfSkipImage, nullptr);
    std::string error, warning;
    // The extension decides between the two formats, both for the loader and for ReadJsonFacts.
    const bool binary = fs::path(path).extension() == ".glb";
    const bool loaded = binary ? loader.LoadBinaryFromFile(m_Model.get(), &error, &warning, path)
                               : loader.LoadASCIIFromFile(m_Model.get(), &error, &warning, path);
    if (loaded)
    {
        const GltfJsonFacts facts = ReadJsonFacts(path, binary);
        if (!facts.badOffset.empty())
            throw ContentError(jsonPath, "'" + shown + "': " + facts.badOffset);
        m_TargetlessChannels = facts.targetlessChannel;
        m_NodeNamed = facts.nodeNamed;
        // A required extension changes what the file means; the builder reads none.
        if (!m_Model->extensionsRequired.empty())
            throw ContentError(jsonPath, "'" + shown + "' requires the glTF extension '" + m_Model->extensionsRequired.front() +
                                             "', which the builder does not read");
        return;
    }
    // Reached when the load has failed. The most telling cause goes first: a file refused for its
    // place, then a missing one, then the loader's own first line. After a load that succeeded,
    // access is not looked at, whatever it recorded.
    if (!access.outside.empty())
        throw ContentError(jsonPath, "'" + shown + "' names the file '" + access.outside + "', which is outside the content folder");
    if (!access.missing.empty())
        throw ContentError(jsonPath, "'" + shown + "' names the file '" + access.missing + "', which does not exist");
    throw ContentError(jsonPath, "'" + shown + "' is not a readable glTF file: " + FirstLine(error.empty() ? warning : error));
}

// Defined here, where tinygltf::Model is a complete type, as deleting the model needs.
GltfSource::~GltfSource() = default;

namespace
{
    // Reads one mesh or one clip from a loaded model. It copies nothing of the model but works out
    // each node's parent once, on construction. Its methods are const and write to the caller's
    // object, which can be left partly filled when a refusal throws.
    class GltfReader
    {
    public:
        GltfReader(const tinygltf::Model& model, const std::vector<int>& targetlessChannels, const std::vector<bool>& nodeNamed, const std::string& shown,
                   const std::string& jsonPath)
            : m_Model(model)
            , m_TargetlessChannels(targetlessChannels)
            , m_NodeNamed(nodeNamed)
            , m_Shown(shown)
            , m_JsonPath(jsonPath)
        {
            // glTF lists a node's children, while paths need the way up, so the relation is turned
            // round here. Child indices out of range are passed over, and a node that two others
            // list keeps the later one as its parent.
            m_Parents.assign(model.nodes.size(), -1);
            for (size_t i = 0; i < model.nodes.size(); i++)
            {
                for (int child : model.nodes[i].children)
                {
                    if (child >= 0 && (size_t)child < model.nodes.size())
                        m_Parents[(size_t)child] = (int)i;
                }
            }
        }

        // Bad content found by the reader leaves through here. Being [[noreturn]], it lets the
        // code after a check rely on what was checked.
        [[noreturn]] void Refuse(const std::string& message) const
        {
            throw ContentError(m_JsonPath, "'" + m_Shown + "': " + message);
        }

        // Gives an index that lies in list whichever way it was chosen: the selector's own index,
        // the first entry of exactly the selector's name, or entry 0 for a selector of neither
        // kind. An empty list is refused in all three cases.
        template<class List>
        int Pick(const List& list, const GltfSelector& selector, const char* what) const
        {
            if (selector.kind == GltfSelector::kByIndex)
            {
                if (selector.index < 0 || (size_t)selector.index >= list.size())
                    Refuse(std::string("has no ") + what + " " + std::to_string(selector.index));
                return selector.index;
            }
            if (selector.kind == GltfSelector::kByName)
            {
                for (size_t i = 0; i < list.size(); i++)
                {
                    if (list[i].name == selector.name)
                        return (int)i;
                }
                Refuse(std::string("has no ") + what + " named '" + selector.name + "'");
            }
            if (list.empty())
                Refuse(std::string("has no ") + what);
            return 0;
        }

        // A node without a name is "node<index>", its index in the file's nodes: exporters leave
        // many unnamed, and a path of empty names would bind every curve and bone to the root. A
        // name given as "" is kept: it stands for the object the clip plays on.
        std::string NodeName(int node) const
        {
            // The model holds an empty string both for a name given as "" and for none at all;
            // m_NodeNamed tells the two apart. A node it has no entry for counts as unnamed, so an
            // empty name on node 4 then becomes "node4".
            const std::string& name = m_Model.nodes[(size_t)node].name;
            const bool named = (size_t)node < m_NodeNamed.size() && m_NodeNamed[(size_t)node];
            return name.empty() && !named ? "node" + std::to_string(node) : name;
        }

        // Names from the top-level node down, as a model's transforms are found below its root.
        std::string NodePath(int node) const
        {
            std::string path;
            // Climbs by m_Parents and puts each name in front: Hips under Armature gives "Hips",
            // then "Armature/Hips". In a file whose nodes are their own ancestors the climb would
            // not end. A real path has at most as many nodes as the file, so the depth limit stops
            // such a loop without cutting a real path.
            for (int depth = 0; node >= 0 && depth <= (int)m_Parents.size(); depth++)
            {
                // A node named "" is the object itself: its children are the object's.
                const std::string name = NodeName(node);
                if (!name.empty())
                    path = path.empty() ? name : name + "/" + path;
                node = m_Parents[(size_t)node];
            }
            return path;
        }

        // "mesh 'Body'" in messages, "mesh 2" for one without a name.
        template<class List>
        static std::string Label(const List& list, int index, const char* what)
        {
            const std::string& name = list[(size_t)index].name;
            return std::string(what) + (name.empty() ? " " + std::to_string(index) : " '" + name + "'");
        }

        // count elements of elementBytes, stride apart from offset in the buffer view; null for
        // no elements.
        const uint8_t* ViewBytes(int viewIndex, uint64_t offset, uint64_t stride, uint64_t count, uint64_t elementBytes,
                                 const std::string& named) const
        {
            // The tests build on one another: the view and its buffer must exist before their
            // sizes are read, and the view must lie in its buffer before a range inside the view
            // proves anything about the bytes.
            if (viewIndex < 0 || (size_t)viewIndex >= m_Model.bufferViews.size())
                Refuse(named + " has no buffer view");
            const tinygltf::BufferView& bufferView = m_Model.bufferViews[(size_t)viewIndex];
            if (bufferView.buffer < 0 || (size_t)bufferView.buffer >= m_Model.buffers.size())
                Refuse(named + "'s buffer view names buffer " + std::to_string(bufferView.buffer) + ", which does not exist");
            const tinygltf::Buffer& buffer = m_Model.buffers[(size_t)bufferView.buffer];
            if ((uint64_t)bufferView.byteOffset + (uint64_t)bufferView.byteLength > (uint64_t)buffer.data.size())
                Refuse(named + "'s buffer view runs past the end of its buffer");
            if (offset > (uint64_t)bufferView.byteLength)
                Refuse(named + " starts past the end of its buffer view");
            // The last element needs its own bytes and not a whole stride: 10 elements of 12
            // bytes, 16 apart from offset 12, end at 12 + 144 + 12 = 168. Without elements count -
            // 1 would wrap, hence the 0.
            const uint64_t end = count == 0 ? 0 : offset + stride * (count - 1) + elementBytes;
            if (end > (uint64_t)bufferView.byteLength)
                Refuse(named + " runs past the end of its buffer view (" + std::to_string(end) + " of " + std::to_string(bufferView.byteLength) +
                       " bytes)");
            return buffer.data.data() + bufferView.byteOffset + offset;
        }

        // Turns an accessor index from the file into a view whose elements 0 to count - 1 can be
        // read without further checks, or refuses it. what names the accessor's user in messages.
        // maximumCount is the caller's limit, tested before memory is taken for a sparse accessor.
        AccessorView View(int index, const std::string& what, int type, Components allowed, size_t maximumCount) const
        {
            if (index < 0 || (size_t)index >= m_Model.accessors.size())
                Refuse(what + " names accessor " + std::to_string(index) + ", which does not exist");
            const tinygltf::Accessor& accessor = m_Model.accessors[(size_t)index];
            const std::string named = what + " (accessor " + std::to_string(index) + ")";
            if (accessor.type != type)
                Refuse(named + " is " + TypeName(accessor.type) + ", not " + TypeName(type));
            const int componentType = accessor.componentType;
            const bool isFloat = componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
            const bool isUnsigned = componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
            const bool isNormalizable = componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                componentType == TINYGLTF_COMPONENT_TYPE_BYTE || componentType == TINYGLTF_COMPONENT_TYPE_SHORT;
            // kFloatOnly takes floats; kFloatOrNormalized adds bytes and shorts that are marked
            // normalised; kUnsignedIntegers takes the unsigned types, marked or not. The test runs
            // before the component's size is asked for, so that the size is that of a known type.
            const bool fits = allowed == kFloatOnly ? isFloat
                : allowed == kFloatOrNormalized   ? isFloat || (isNormalizable && accessor.normalized)
                                                  : isUnsigned;
            if (!fits)
                Refuse(named + " has component type " + std::to_string(componentType) + ", which it cannot have");
            if (accessor.count > maximumCount)
                Refuse(named + " has " + std::to_string(accessor.count) + " elements; at most " + std::to_string(maximumCount) + " fit");

            AccessorView view;
            view.componentType = componentType;
            view.components = tinygltf::GetNumComponentsInType((uint32_t)type);
            view.normalized = accessor.normalized;
            view.count = accessor.count;
            const uint64_t elementBytes = (uint64_t)tinygltf::GetComponentSizeInBytes((uint32_t)componentType) * (uint64_t)view.components;
            // Elements are packed unless the buffer view gives a stride: a VEC3 of floats takes 3
            // * 4 = 12 bytes. A stride smaller than the element would make elements overlap and is
            // refused.
            uint64_t stride = elementBytes;
            if (accessor.bufferView >= 0 && (size_t)accessor.bufferView < m_Model.bufferViews.size() &&
                m_Model.bufferViews[(size_t)accessor.bufferView].byteStride != 0)
                stride = (uint64_t)m_Model.bufferViews[(size_t)accessor.bufferView].byteStride;
            if (stride < elementBytes || stride > kMaximumStride)
                Refuse(named + "'s buffer view has a stride of " + std::to_string(stride) + " bytes; it must hold one element and be at most " +
                       std::to_string(kMaximumStride));
            // Without sparse data the model's bytes are used in place. ViewBytes then refuses an
            // accessor that has no buffer view, which a sparse one may do without.
            if (!accessor.sparse.isSparse)
            {
                view.data = ViewBytes(accessor.bufferView, (uint64_t)accessor.byteOffset, stride, accessor.count, elementBytes, named);
                view.stride = (size_t)stride;
                return view;
            }

            // Sparse: the base elements (zeros without a buffer view), then the values at the
            // listed indices, which rise.
            std::shared_ptr<std::vector<uint8_t>> dense = std::make_shared<std::vector<uint8_t>>((size_t)(elementBytes * accessor.count), 0);
            if (accessor.bufferView >= 0 && accessor.count > 0)
            {
                const uint8_t* base = ViewBytes(accessor.bufferView, (uint64_t)accessor.byteOffset, stride, accessor.count, elementBytes, named);
                // The elements are packed as they are copied: stride apart in the source,
                // elementBytes apart in the dense copy.
                for (size_t i = 0; i < accessor.count; i++)
                    memcpy(dense->data() + i * elementBytes, base + i * stride, (size_t)elementBytes);
            }
            const auto& sparse = accessor.sparse;
            const std::string sparseNamed = named + "'s sparse ";
            if (sparse.count < 1 || (size_t)sparse.count > accessor.count)
                Refuse(sparseNamed + "count is " + std::to_string(sparse.count) + "; it is 1 to the accessor's " + std::to_string(accessor.count));
            if (sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0)
                Refuse(sparseNamed + "indices or values start before their buffer view");
            const int indexType = sparse.indices.componentType;
            if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                Refuse(sparseNamed + "indices have component type " + std::to_string(indexType) + ", which they cannot have");
            // The index list is wrapped in a view of its own, so that Integer can read whichever
            // of the three widths it has. Indices and values are both packed, so their strides are
            // their element sizes.
            AccessorView indices;
            indices.componentType = indexType;
            indices.components = 1;
            indices.count = (size_t)sparse.count;
            indices.stride = (size_t)tinygltf::GetComponentSizeInBytes((uint32_t)indexType);
            indices.data = ViewBytes(sparse.indices.bufferView, (uint64_t)sparse.indices.byteOffset, indices.stride, indices.count, indices.stride,
                                     sparseNamed + "indices");
            const uint8_t* values = ViewBytes(sparse.values.bufferView, (uint64_t)sparse.values.byteOffset, elementBytes, (uint64_t)sparse.count,
                                              elementBytes, sparseNamed + "values");
            // With 4 elements, indices 1 and 3 replace those two and leave 0 and 2 as the base had
            // them. The range test comes before the copy that it guards. Equal neighbours are
            // refused along with falling ones, so no element is written twice.
            for (size_t i = 0; i < indices.count; i++)
            {
                const uint32_t at = indices.Integer(i, 0);
                if (at >= accessor.count)
                    Refuse(sparseNamed + "index " + std::to_string(at) + " is not below its " + std::to_string(accessor.count) + " elements");
                if (i > 0 && at <= indices.Integer(i - 1, 0))
                    Refuse(sparseNamed + "indices do not rise");
                memcpy(dense->data() + (size_t)at * elementBytes, values + i * elementBytes, (size_t)elementBytes);
            }
            view.data = dense->data();
            view.stride = (size_t)elementBytes;
            // Keeps the dense copy alive after this call, as data points into it.
            view.storage = dense;
            return view;
        }

        // Joins the primitives of the mesh into one vertex list, with a sub-mesh for each.
        // geometry has to come in empty: base is taken from its positions, while influences starts
        // from nothing, and the two must stay parallel. Values are in the file's handedness until
        // the mirroring at the end.
        void ReadMesh(const GltfSelector& selector, MeshGeometry& geometry) const
        {
            const int meshIndex = Pick(m_Model.meshes, selector, "mesh");
            const tinygltf::Mesh& mesh = m_Model.meshes[(size_t)meshIndex];
            const size_t limit = Mesh::kMaxVertexCount;
            bool hasNormals = false, hasTangents = false, hasColors = false, hasUV0 = false, hasUV1 = false, hasSkin = false;
            std::vector<BoneInfluence> influences;
            const std::string meshLabel = Label(m_Model.meshes, meshIndex, "mesh");
            // Morph targets become blend shapes; every primitive has the same number of them.
            const size_t targetCount = mesh.primitives.empty() ? 0 : mesh.primitives[0].targets.size();
            geometry.blendShapes.assign(targetCount, MeshGeometry::BlendShape());
            for (size_t t = 0; t < targetCount; t++)
                geometry.blendShapes[t].name = TargetName(mesh, t);
            // An entry turns true once a primitive brings that channel for the target. Where it
            // stays false, the zeros filled in meanwhile are dropped at the end.
            std::vector<bool> targetNormals(targetCount, false), targetTangents(targetCount, false);
            for (size_t p = 0; p < mesh.primitives.size(); p++)
            {
                const tinygltf::Primitive& primitive = mesh.primitives[p];
                const std::string where = meshLabel + " primitive " + std::to_string(p);
                if (primitive.targets.size() != targetCount)
                    Refuse(where + " has " + std::to_string(primitive.targets.size()) + " morph targets; primitive 0 has " + std::to_string(targetCount));
                // Triangles unless the mode says otherwise; perPrimitive is how many indices make
                // one primitive.
                int topology = kPrimitiveTriangles;
                size_t perPrimitive = 3;
                switch (primitive.mode)
                {
                    case TINYGLTF_MODE_TRIANGLES: break;
                    case TINYGLTF_MODE_LINE:
                        topology = kPrimitiveLines;
                        perPrimitive = 2;
                        break;
                    case TINYGLTF_MODE_POINTS:
                        topology = kPrimitivePoints;
                        perPrimitive = 1;
                        break;
                    // Strips, loops and fans end here: they are not converted to lists.
                    default: Refuse(where + " has mode " + std::to_string(primitive.mode) + "; the builder reads triangles, lines and points");
                }
                std::map<std::string, int>::const_iterator position = primitive.attributes.find("POSITION");
                if (position == primitive.attributes.end())
                    Refuse(where + " has no POSITION");
                // The place of this primitive's first vertex in the joined list, from which its
                // indices are counted.
                const size_t base = geometry.positions.size();
                // limit - base is the room that earlier primitives left, so the joined mesh stays
                // within Mesh::kMaxVertexCount. It cannot wrap, because those primitives passed
                // the same test.
                const AccessorView positions = View(position->second, where + " POSITION", TINYGLTF_TYPE_VEC3, kFloatOnly, limit - base);
                const size_t count = positions.count;
                // An absent attribute gives an empty view and leaves present alone, so a flag set
                // by an earlier primitive stands. One that is there must have an element for each
                // position, or the loop over the vertices would read past its end.
                auto attribute = [&](const char* name, int type, Components allowed, bool& present) -> AccessorView {
                    AccessorView view;
                    std::map<std::string, int>::const_iterator found = primitive.attributes.find(name);
                    if (found == primitive.attributes.end())
                        return view;
                    view = View(found->second, where + " " + name, type, allowed, limit);
                    if (view.count != count)
                        Refuse(where + " has " + std::to_string(view.count) + " " + name + " for " + std::to_string(count) + " positions");
                    present = true;
                    return view;
                };
                const AccessorView normals = attribute("NORMAL", TINYGLTF_TYPE_VEC3, kFloatOnly, hasNormals);
                const AccessorView tangents = attribute("TANGENT", TINYGLTF_TYPE_VEC4, kFloatOnly, hasTangents);
                // Colours come with or without alpha.
                std::map<std::string, int>::const_iterator color = primitive.attributes.find("COLOR_0");
                // False just for an existing VEC3 accessor. A bad index counts as having alpha, so
                // that View gets it and refuses it with a message.
                const bool colorHasAlpha = color == primitive.attributes.end() || color->second < 0 ||
                    (size_t)color->second >= m_Model.accessors.size() || m_Model.accessors[(size_t)color->second].type != TINYGLTF_TYPE_VEC3;
                const AccessorView colors = attribute("COLOR_0", colorHasAlpha ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, kFloatOrNormalized, hasColors);
                const AccessorView uv0 = attribute("TEXCOORD_0", TINYGLTF_TYPE_VEC2, kFloatOrNormalized, hasUV0);
                const AccessorView uv1 = attribute("TEXCOORD_1", TINYGLTF_TYPE_VEC2, kFloatOrNormalized, hasUV1);
                bool jointsPresent = false, weightsPresent = false;
                const AccessorView joints = attribute("JOINTS_0", TINYGLTF_TYPE_VEC4, kUnsignedIntegers, jointsPresent);
                const AccessorView weights = attribute("WEIGHTS_0", TINYGLTF_TYPE_VEC4, kFloatOrNormalized, weightsPresent);
                // The loop below reads both views under jointsPresent alone, so one without the
                // other must not get that far.
                if (jointsPresent != weightsPresent)
                    Refuse(where + " has JOINTS_0 or WEIGHTS_0 without the other");
                hasSkin |= jointsPresent;

                // Every primitive adds to every channel; a channel it lacks gets defaults.
                for (size_t v = 0; v < count; v++)
                {
                    geometry.positions.push_back(Vector3f(positions.Float(v, 0), positions.Float(v, 1), positions.Float(v, 2)));
                    geometry.normals.push_back(normals.data != nullptr ? Vector3f(normals.Float(v, 0), normals.Float(v, 1), normals.Float(v, 2)) : Vector3f(0, 0, 0));
                    geometry.tangents.push_back(tangents.data != nullptr ? Vector4f(tangents.Float(v, 0), tangents.Float(v, 1), tangents.Float(v, 2), tangents.Float(v, 3))
                                                                         : Vector4f(1, 0, 0, 1));
                    geometry.colors.push_back(colors.data != nullptr ? ColorRGBAf(colors.Float(v, 0), colors.Float(v, 1), colors.Float(v, 2), colorHasAlpha ? colors.Float(v, 3) : 1.0f)
                                                                     : ColorRGBAf(1, 1, 1, 1));
                    // Texture rows start at the top in glTF, at the bottom in the engine.
                    geometry.uv0.push_back(uv0.data != nullptr ? Vector2f(uv0.Float(v, 0), 1.0f - uv0.Float(v, 1)) : Vector2f(0, 0));
                    // A v of 0.25 from the top becomes 0.75 from the bottom.
                    geometry.uv1.push_back(uv1.data != nullptr ? Vector2f(uv1.Float(v, 0), 1.0f - uv1.Float(v, 1)) : Vector2f(0, 0));
                    BoneInfluence influence = {};
                    // A vertex without joints hangs fully on bone 0: another primitive of the mesh
                    // may be skinned, and the influences have to cover all vertices. A skinned
                    // vertex starts from 0 and gets its four pairs below.
                    influence.weight[0] = jointsPresent ? 0.0f : 1.0f;
                    for (int i = 0; i < 4 && jointsPresent; i++)
                    {
                        influence.boneIndex[i] = (int32_t)joints.Integer(v, i);
                        influence.weight[i] = weights.Float(v, i);
                    }
                    influences.push_back(influence);
                }

                for (size_t t = 0; t < targetCount; t++)
                {
                    const std::map<std::string, int>& target = primitive.targets[t];
                    MeshGeometry::BlendShape& shape = geometry.blendShapes[t];
                    // Appends count deltas to one channel of the shape, zeros where this target
                    // lacks the channel, so that it stays parallel to the positions. present is
                    // null for POSITION, whose deltas are kept in any case.
                    auto deltas = [&](const char* name, std::vector<Vector3f>& out, std::vector<bool>* present) {
                        std::map<std::string, int>::const_iterator found = target.find(name);
                        AccessorView view;
                        if (found != target.end())
                        {
                            // The deltas are three numbers for TANGENT too, although the attribute
                            // itself has four: its fourth is a sign, which a morph target does not
                            // move.
                            view = View(found->second, where + " target " + std::to_string(t) + " " + name, TINYGLTF_TYPE_VEC3, kFloatOnly, limit);
                            if (view.count != count)
                                Refuse(where + " target " + std::to_string(t) + " has " + std::to_string(view.count) + " " + name + " for " +
                                       std::to_string(count) + " positions");
                            if (present != nullptr)
                                (*present)[t] = true;
                        }
                        // Filled up to this primitive's start: earlier primitives without it moved nothing.
                        out.resize(base, Vector3f(0, 0, 0));
                        for (size_t v = 0; v < count; v++)
                            out.push_back(view.data != nullptr ? Vector3f(view.Float(v, 0), view.Float(v, 1), view.Float(v, 2)) : Vector3f(0, 0, 0));
                    };
                    // All names are tested before a delta of this target is added, so a target
                    // that moves TEXCOORD_0, for example, is refused and not read in part.
                    for (const auto& attribute : target)
                    {
                        if (attribute.first != "POSITION" && attribute.first != "NORMAL" && attribute.first != "TANGENT")
                            Refuse(where + " target " + std::to_string(t) + " moves '" + attribute.first + "'; a blend shape moves POSITION, NORMAL and TANGENT");
                    }
                    deltas("POSITION", shape.vertices, nullptr);
                    deltas("NORMAL", shape.normals, &targetNormals);
                    deltas("TANGENT", shape.tangents, &targetTangents);
                }

                MeshGeometry::SubMeshIndices subMesh;
                subMesh.topology = topology;
                // Indices count from the primitive's own first vertex: with base 100, index 2
                // becomes 102. They are tested against this primitive's count and not the joined
                // one, so that a bad index cannot reach another primitive's vertices.
                if (primitive.indices >= 0)
                {
                    const AccessorView indices = View(primitive.indices, where + " indices", TINYGLTF_TYPE_SCALAR, kUnsignedIntegers, kMaximumElements);
                    subMesh.indices.reserve(indices.count);
                    for (size_t i = 0; i < indices.count; i++)
                    {
                        const uint32_t index = indices.Integer(i, 0);
                        if (index >= count)
                            Refuse(where + "'s index " + std::to_string(index) + " exceeds its " + std::to_string(count) + " vertices");
                        subMesh.indices.push_back((uint32_t)base + index);
                    }
                }
                else
                {
                    // Without indices the vertices are used in order: three of them from base 100
                    // give 100, 101, 102.
                    for (size_t i = 0; i < count; i++)
                        subMesh.indices.push_back((uint32_t)(base + i));
                }
                // For triangles, 10 indices leave a remainder of 1 and are refused; an empty list
                // passes.
                if (subMesh.indices.size() % perPrimitive != 0)
                    Refuse(where + " has " + std::to_string(subMesh.indices.size()) + " indices, not whole primitives");
                geometry.subMeshes.push_back(subMesh);
            }
            // A channel that no primitive brought holds nothing but defaults and is dropped whole.
            // One that some primitives brought keeps its full length, with defaults for the
            // vertices of the others.
            if (!hasNormals)
                geometry.normals.clear();
            if (!hasTangents)
                geometry.tangents.clear();
            if (!hasColors)
                geometry.colors.clear();
            if (!hasUV0)
                geometry.uv0.clear();
            if (!hasUV1)
                geometry.uv1.clear();
            for (size_t t = 0; t < targetCount; t++)
            {
                if (!targetNormals[t])
                    geometry.blendShapes[t].normals.clear();
                if (!targetTangents[t])
                    geometry.blendShapes[t].tangents.clear();
            }
            if (hasSkin)
                ReadSkin(meshIndex, influences, geometry);
            // Comes last, when positions, deltas and skin are all in place: what was added after
            // it would keep the file's handedness. ReadClip mirrors its own values to match.
            geometry.MirrorX();
        }

        // The skin of the first node that shows the mesh with one.
        void ReadSkin(int meshIndex, std::vector<BoneInfluence>& influences, MeshGeometry& geometry) const
        {
            const tinygltf::Skin* skin = nullptr;
            for (const tinygltf::Node& node : m_Model.nodes)
            {
                if (node.mesh == meshIndex && node.skin >= 0)
                {
                    if ((size_t)node.skin >= m_Model.skins.size())
                        Refuse("node '" + NodeName((int)(&node - m_Model.nodes.data())) + "' names skin " + std::to_string(node.skin) + ", which does not exist");
                    skin = &m_Model.skins[(size_t)node.skin];
                    break;
                }
            }
            // Joints and weights are dropped when no node shows the mesh with a skin, and the mesh
            // stays unskinned.
            if (skin == nullptr)
                return;
            const std::string skinLabel = Label(m_Model.skins, (int)(skin - m_Model.skins.data()), "skin");
            const size_t bones = skin->joints.size();
            // Checked here because NodePath, used on these joints below, indexes the nodes without
            // a test of its own.
            for (int joint : skin->joints)
            {
                if (joint < 0 || (size_t)joint >= m_Model.nodes.size())
                    Refuse(skinLabel + " names node " + std::to_string(joint) + ", which does not exist");
            }
            for (BoneInfluence& influence : influences)
            {
                float total = 0.0f;
                for (int i = 0; i < 4; i++)
                {
                    // The joint matters where the weight is above 0; an unused slot may hold any
                    // number and is cleared just below. A negative index becomes a huge size_t and
                    // is refused too.
                    if (influence.weight[i] > 0.0f && (size_t)influence.boneIndex[i] >= bones)
                        Refuse("a vertex is weighted to joint " + std::to_string(influence.boneIndex[i]) + " of " + skinLabel + ", which has " +
                               std::to_string(bones));
                    // Written as "not above 0", so that a NaN weight is cleared together with zero
                    // and negative ones and does not spoil the total.
                    if (!(influence.weight[i] > 0.0f))
                    {
                        influence.weight[i] = 0.0f;
                        influence.boneIndex[i] = 0;
                    }
                    total += influence.weight[i];
                }
                // Strongest first, summing to one, as the skinning code expects.
                int order[4] = { 0, 1, 2, 3 };
                // Weights 0.2, 0, 0.6, 0 give the order 2, 0, 1, 3, and divided by their total of
                // 0.8 they become 0.75, 0.25, 0, 0. The sort is stable, so equal weights keep the
                // file's order.
                std::stable_sort(order, order + 4, [&](int a, int b) { return influence.weight[a] > influence.weight[b]; });
                BoneInfluence sorted = {};
                for (int i = 0; i < 4; i++)
                {
                    // A vertex with no weight at all hangs fully on bone 0, the index that
                    // clearing left in its slots, and nothing is divided by 0.
                    sorted.weight[i] = total > 0.0f ? influence.weight[order[i]] / total : (i == 0 ? 1.0f : 0.0f);
                    sorted.boneIndex[i] = influence.boneIndex[order[i]];
                }
                influence = sorted;
            }
            geometry.skin = influences;
            // Identity is what glTF prescribes for a skin that gives no inverse bind matrices.
            geometry.bindPoses.assign(bones, Matrix4x4f(Matrix4x4f::kIdentity));
            if (skin->inverseBindMatrices >= 0)
            {
                // More matrices than joints are refused by View and fewer by the next test, so the
                // loop finds exactly one a joint.
                const AccessorView matrices = View(skin->inverseBindMatrices, skinLabel + " inverse bind matrices", TINYGLTF_TYPE_MAT4, kFloatOnly, bones);
                if (matrices.count != bones)
                    Refuse(skinLabel + " has " + std::to_string(matrices.count) + " inverse bind matrices for " + std::to_string(bones) + " joints");
                // Both store columns first.
                for (size_t b = 0; b < bones; b++)
                {
                    for (int i = 0; i < 16; i++)
                        geometry.bindPoses[b][i] = matrices.Float(b, i);
                }
            }
            // In the order of the skin's joints, like bindPoses and the bone indices in
            // geometry.skin: one bone number serves all three.
            for (int joint : skin->joints)
                geometry.boneNameHashes.push_back(BonePathHash(NodePath(joint)));
            // The skin's skeleton node if it names an existing one, else the first joint, else -1,
            // which gives the hash 0.
            const int root = skin->skeleton >= 0 && (size_t)skin->skeleton < m_Model.nodes.size() ? skin->skeleton : skin->joints.empty() ? -1 : skin->joints[0];
            geometry.rootBoneNameHash = root >= 0 ? BonePathHash(NodePath(root)) : 0;
        }

        // A morph target's blend shape: the mesh's extras.targetNames where the file gives them.
        static std::string TargetName(const tinygltf::Mesh& mesh, size_t target)
        {
            // ReadMesh names the shapes and ReadClip their curves through this, so the two agree.
            // Where the list is too short, or the entry is empty or no string, the name comes from
            // the position: the third target is "target2".
            if (mesh.extras.IsObject() && mesh.extras.Has("targetNames"))
            {
                const tinygltf::Value& names = mesh.extras.Get("targetNames");
                if (names.IsArray() && target < names.ArrayLen() && names.Get((int)target).IsString() &&
                    !names.Get((int)target).Get<std::string>().empty())
                    return names.Get((int)target).Get<std::string>();
            }
            return "target" + std::to_string(target);
        }

        // Adds a curve for each channel, or one for each morph target of a weights channel, to
        // those the clip already has. A channel's target and sampler are checked first, then its
        // times and values are read, slopes are worked out on the mirrored values, and AddCurve
        // makes the engine's keys from them.
        void ReadClip(const GltfSelector& selector, AnimationClip& clip) const
        {
            const int animationIndex = Pick(m_Model.animations, selector, "animation");
            const tinygltf::Animation& animation = m_Model.animations[(size_t)animationIndex];
            const std::string named = Label(m_Model.animations, animationIndex, "animation");
            // The loader left such a channel out; its place in the file is what names it.
            if ((size_t)animationIndex < m_TargetlessChannels.size() && m_TargetlessChannels[(size_t)animationIndex] >= 0)
                Refuse(named + " channel " + std::to_string(m_TargetlessChannels[(size_t)animationIndex]) + " has no target node");
            for (size_t c = 0; c < animation.channels.size(); c++)
            {
                const tinygltf::AnimationChannel& channel = animation.channels[c];
                // The test above made sure that the loader left no channel out, so c is also the
                // channel's place in the file.
                const std::string where = named + " channel " + std::to_string(c);
                if (channel.target_node < 0)
                    Refuse(where + " has no target node");
                if ((size_t)channel.target_node >= m_Model.nodes.size())
                    Refuse(where + " targets node " + std::to_string(channel.target_node) + ", which does not exist");
                if (channel.sampler < 0 || (size_t)channel.sampler >= animation.samplers.size())
                    Refuse(where + " names sampler " + std::to_string(channel.sampler) + ", which does not exist");
                const tinygltf::AnimationSampler& sampler = animation.samplers[(size_t)channel.sampler];
                const bool cubic = sampler.interpolation == "CUBICSPLINE";
                const bool step = sampler.interpolation == "STEP";
                if (!cubic && !step && sampler.interpolation != "LINEAR")
                    Refuse(where + " interpolates by '" + sampler.interpolation + "'");
                // Values a key has per curve, and curves: a weights channel has one of each morph
                // target of the node's mesh, one value a key.
                int components = 3;
                size_t curves = 1;
                const bool weights = channel.target_path == "weights";
                const tinygltf::Mesh* targetMesh = nullptr;
                if (channel.target_path == "rotation")
                    components = 4;
                else if (weights)
                {
                    const int meshIndex = m_Model.nodes[(size_t)channel.target_node].mesh;
                    if (meshIndex < 0 || (size_t)meshIndex >= m_Model.meshes.size())
                        Refuse(where + " animates the weights of node '" + NodeName(channel.target_node) + "', which shows no mesh");
                    targetMesh = &m_Model.meshes[(size_t)meshIndex];
                    curves = targetMesh->primitives.empty() ? 0 : targetMesh->primitives[0].targets.size();
                    // Refusing 0 here also protects the division by curves below.
                    if (curves == 0)
                        Refuse(where + " animates the weights of " + Label(m_Model.meshes, meshIndex, "mesh") + ", which has no morph targets");
                    components = 1;
                }
                else if (channel.target_path != "translation" && channel.target_path != "scale")
                    Refuse(where + " animates '" + channel.target_path + "'; the builder reads translation, rotation, scale and weights");

                const AccessorView times = View(sampler.input, where + " input", TINYGLTF_TYPE_SCALAR, kFloatOnly, kMaximumElements);
                const size_t keys = times.count;
                const int valueType = weights ? TINYGLTF_TYPE_SCALAR : components == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3;
                // Rotations and weights may be stored as normalised integers; translations and
                // scales have to be floats.
                const AccessorView values = View(sampler.output, where + " output", valueType, components == 3 ? kFloatOnly : kFloatOrNormalized, kMaximumElements);
                // A cubic key has three parts: in tangent, value, out tangent. 5 cubic keys for 2
                // morph targets need 5 * 3 * 2 = 30 values. The remainder catches a count of 31,
                // which the division alone would also bring to 15.
                if (values.count / curves != keys * (cubic ? 3 : 1) || values.count % curves != 0)
                    Refuse(where + " has " + std::to_string(values.count) + " values for " + std::to_string(keys) + " key times" +
                           (weights ? " and " + std::to_string(curves) + " morph targets" : std::string()));
                std::vector<float> keyTimes(keys);
                for (size_t k = 0; k < keys; k++)
                {
                    keyTimes[k] = times.Float(k, 0);
                    // The slopes below divide by the differences between key times, so equal times
                    // would divide by 0.
                    if (!std::isfinite(keyTimes[k]) || (k > 0 && keyTimes[k] <= keyTimes[k - 1]))
                        Refuse(where + "'s key times do not rise");
                }
                // The animation's time starts at 0: a curve whose keys start later rests at its
                // first value until then.
                const bool rests = keys > 0 && keyTimes[0] > 0.0f;
                // keyTimes now has one entry more than keys, which goes on counting the file's
                // own. The slope code steps over the added entry.
                if (rests)
                    keyTimes.insert(keyTimes.begin(), 0.0f);
                // Mirrored on x: translations negate x, rotations their y and z. Weights run 0
                // to the blend shape's full weight.
                const float signs[4] = { channel.target_path == "translation" ? -1.0f : 1.0f, components == 4 ? -1.0f : 1.0f,
                                         components == 4 ? -1.0f : 1.0f, 1.0f };
                // A translation (2, 3, 4) thus becomes (-2, 3, 4), a rotation (x, y, z, w) becomes
                // (x, -y, -z, w), and a weight of 0.5 becomes half of kBlendShapeFullWeight.
                // Scales stay as they are.
                const float scale = weights ? kBlendShapeFullWeight : 1.0f;
                for (size_t q = 0; q < curves; q++)
                {
                    // The element of a key's value (part 1) or tangent (0 in, 2 out) for this curve.
                    auto value = [&](size_t key, int part, int component) {
                        // Within a key's part the morph targets lie side by side. With 2 curves,
                        // key 2, part 1 and q 1 give (2 * 3 + 1) * 2 + 1 = 15 for cubic keys and 2
                        // * 2 + 1 = 5 for others, where part plays no role.
                        const size_t element = (cubic ? key * 3 + (size_t)part : key) * curves + q;
                        // Tangents pass through here as well as values, because the slope of a
                        // negated or scaled value is negated or scaled with it.
                        return values.Float(element, component) * signs[component] * scale;
                    };
                    // Flat arrays with components numbers a key: in a rotation, component 1 of key
                    // 2 is at 2 * 4 + 1 = 9.
                    std::vector<float> keyValues(keys * components), inSlopes(keys * components), outSlopes(keys * components);
                    for (size_t k = 0; k < keys; k++)
                    {
                        for (int i = 0; i < components; i++)
                        {
                            const size_t at = k * components + i;
                            keyValues[at] = value(k, 1, i);
                            // Cubic tangents from the file serve as the slopes; for the other two
                            // modes the slopes are set below.
                            if (cubic)
                            {
                                inSlopes[at] = value(k, 0, i);
                                outSlopes[at] = value(k, 2, i);
                            }
                        }
                    }
                    if (!cubic)
                    {
                        const float* time = keyTimes.data() + (rests ? 1 : 0);
                        for (size_t k = 0; k < keys; k++)
                        {
                            for (int i = 0; i < components; i++)
                            {
                                const size_t at = k * components + i;
                                // A key takes the slope of the segment before it on its way in and
                                // of the segment after it on its way out, which keeps each segment
                                // straight. Values 0, 2, 2 at 0, 1, 3 seconds give the middle key
                                // 2 in and 0 out.
                                const float before = k > 0 ? (keyValues[at] - keyValues[at - components]) / (time[k] - time[k - 1]) : 0.0f;
                                const float after = k + 1 < keys ? (keyValues[at + components] - keyValues[at]) / (time[k + 1] - time[k]) : 0.0f;
                                // The first and last keys use their one segment for both sides,
                                // and a lone key gets 0. Under STEP both sides are infinite
                                // instead of computed.
                                inSlopes[at] = step ? INFINITY : (k > 0 ? before : after);
                                outSlopes[at] = step ? INFINITY : (k + 1 < keys ? after : before);
                            }
                        }
                    }
                    if (rests)
                    {
                        // Flat from 0 to the first key.
                        keyValues.insert(keyValues.begin(), keyValues.begin(), keyValues.begin() + components);
                        // The added key at 0 comes in flat. It also leaves flat, except under
                        // STEP, where it leaves with an infinite slope like the others.
                        inSlopes.insert(inSlopes.begin(), (size_t)components, 0.0f);
                        outSlopes.insert(outSlopes.begin(), (size_t)components, step ? INFINITY : 0.0f);
                        // The file's first key now ends the resting segment. An incoming slope
                        // other than 0, computed or cubic, would bend the curve between two equal
                        // values.
                        if (!step)
                            std::fill(inSlopes.begin() + components, inSlopes.begin() + 2 * components, 0.0f);
                    }
                    AddCurve(clip, channel, keyTimes, keyValues, inSlopes, outSlopes, targetMesh != nullptr ? TargetName(*targetMesh, q) : std::string());
                }
            }
        }

        // Turns the flat arrays into the engine's keys: one number a key for weights, four for
        // rotations, three for the rest. times sets the number of keys, and the other arrays must
        // hold that many times the components. blendShape is used for weights alone and is empty
        // otherwise.
        void AddCurve(AnimationClip& clip, const tinygltf::AnimationChannel& channel, const std::vector<float>& times, const std::vector<float>& values,
                      const std::vector<float>& inSlopes, const std::vector<float>& outSlopes, const std::string& blendShape) const
        {
            // The same path that ReadSkin hashes for a joint, so a curve and a bone made from one
            // node name the same transform.
            const std::string path = NodePath(channel.target_node);
            const size_t keys = times.size();
            if (channel.target_path == "weights")
            {
                FloatCurve curve;
                curve.path = path.c_str();
                // The shape's name follows the prefix as TargetName gave it to the mesh, as in
                // "blendShape.Smile".
                curve.attribute = ("blendShape." + blendShape).c_str();
                curve.classID = kClassID_SkinnedMeshRenderer;
                for (size_t k = 0; k < keys; k++)
                {
                    Keyframe key;
                    key.time = times[k];
                    key.value = values[k];
                    key.inSlope = inSlopes[k];
                    key.outSlope = outSlopes[k];
                    curve.curve.GetKeys().push_back(key);
                }
                // The keys were pushed straight into the curve's own list, so anything the curve
                // had cached about them is discarded.
                curve.curve.InvalidateCache();
                clip.GetFloatCurves().push_back(curve);
                return;
            }
            if (channel.target_path == "rotation")
            {
                QuaternionCurve curve;
                curve.path = path.c_str();
                for (size_t k = 0; k < keys; k++)
                {
                    KeyframeTpl<Quaternionf> key;
                    key.time = times[k];
                    // Four numbers a key, in glTF's order x, y, z, w; the slopes are laid out in
                    // the same way.
                    const float* v = &values[k * 4];
                    const float* in = &inSlopes[k * 4];
                    const float* out = &outSlopes[k * 4];
                    key.value = Quaternionf(v[0], v[1], v[2], v[3]);
                    key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
                    key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
                    curve.curve.GetKeys().push_back(key);
                }
                curve.curve.InvalidateCache();
                clip.GetRotationCurves().push_back(curve);
                return;
            }
            // ReadClip lets four target paths through, so what is left here is a translation or a
            // scale, both of three components. The last line picks the list by that difference.
            Vector3Curve curve;
            curve.path = path.c_str();
            for (size_t k = 0; k < keys; k++)
            {
                KeyframeTpl<Vector3f> key;
                key.time = times[k];
                key.value = Vector3f(values[k * 3], values[k * 3 + 1], values[k * 3 + 2]);
                key.inSlope = Vector3f(inSlopes[k * 3], inSlopes[k * 3 + 1], inSlopes[k * 3 + 2]);
                key.outSlope = Vector3f(outSlopes[k * 3], outSlopes[k * 3 + 1], outSlopes[k * 3 + 2]);
                curve.curve.GetKeys().push_back(key);
            }
            curve.curve.InvalidateCache();
            (channel.target_path == "translation" ? clip.GetPositionCurves() : clip.GetScaleCurves()).push_back(curve);
        }

    private:
        // This and the next four refer to members of the GltfSource, which has to outlive the
        // reader.
        const tinygltf::Model& m_Model;
        const std::vector<int>& m_TargetlessChannels;
        const std::vector<bool>& m_NodeNamed;
        const std::string& m_Shown;
        const std::string& m_JsonPath;
        // By node index, the index of the node's parent; -1 for a top-level node.
        std::vector<int> m_Parents;
    };
}

void GltfSource::ReadMesh(const GltfSelector& selector, MeshGeometry& geometry)
{
    // The reader is a temporary that ends with this statement, so nothing is kept between two
    // reads from the same source.
    GltfReader(*m_Model, m_TargetlessChannels, m_NodeNamed, m_Shown, m_JsonPath).ReadMesh(selector, geometry);
}

void GltfSource::ReadClip(const GltfSelector& selector, AnimationClip& clip)
{
    GltfReader(*m_Model, m_TargetlessChannels, m_NodeNamed, m_Shown, m_JsonPath).ReadClip(selector, clip);
}
