// The internal calls of "RivizAdudiv.TerrainData", "RivizAdudiv.Terrain" and "RivizAdudiv.Tree",
// with the converters of the tree, detail and splat prototypes between their managed and native
// forms.
#include <cstring>
#include "Runtime/Bindings/ScriptingArrayData.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingNativeInstance.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingComponentQueries.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRuntime.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Textures/Texture2D.h"

// The tree instance getter and setter copy whole arrays with memcpy, so the native and managed
// structs must be the same size. With 100 trees, 3600 bytes are copied; a field added on the
// native side alone would shift every element after the first. The check covers the size only, so
// the order of the fields has to be kept in step by hand.
static_assert(sizeof(TreeInstance) == 36, "a tree instance crosses as its 36 stored bytes");

// Named, so that the group's helpers meet no other group's in a jumbo unit.
namespace TerrainCalls
{
namespace
{
    // Shared by the early test in GetHeights and by the full block checks, so a caller sees the
    // same text whichever of them refuses.
    const char* const kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";

    // A block of a grid of the size; false, with the exception pending, for one that is not
    // wholly inside it or whose sizes are negative.
    bool CheckBlock(int x, int y, int width, int height, int gridWidth, int gridHeight, const char* message)
    {
        // The sums are made in 64 bits, since x = 2147483647 with width 1 would overflow an int
        // and could slip through. The far edge may touch the grid's end: on a 513 grid, x = 500
        // with width 13 reaches 513 and passes, while width 14 fails. An empty block passes too,
        // even at x = 513.
        if (x < 0 || y < 0 || width < 0 || height < 0 || (int64_t)x + width > gridWidth || (int64_t)y + height > gridHeight)
        {
            // The message is passed as an argument to "%s" and not as the format, so a percent
            // sign in it would be printed as it is.
            RaiseArgumentException("%s", message);
            return false;
        }
        return true;
    }

    // A managed array of exactly the elements the block needs; false, with the exception
    // pending, otherwise.
    bool CheckArrayHolds(MonoArray* array, int64_t elements)
    {
        // Null is refused even when the block is empty and needs no elements.
        if (array == nullptr)
        {
            RaiseNullExceptionNoMessage();
            return false;
        }
        // The lengths must be equal: a longer array is refused as well as a shorter one. A block 4
        // wide and 3 high needs 12 values. Only the total is compared, so the shape of a
        // multidimensional array is not looked at.
        if ((int64_t)GetScriptingArrayLength(array) != elements)
        {
            RaiseArgumentException("The array holds %lld values where the block has %lld.", (long long)GetScriptingArrayLength(array), (long long)elements);
            return false;
        }
        return true;
    }

    // Reads a managed field of value type by name. T sets how many bytes are asked for, so it has
    // to match the managed field's type.
    template<class T>
    T ValueField(MonoObject* object, const char* name, T fallback)
    {
        // The value starts as the fallback, so the fallback is what comes back if the lookup
        // writes nothing.
        T value = fallback;
        GetScriptingValueFieldByName(object, name, &value, (int)sizeof(T));
        return value;
    }

    // The mirror of ValueField. T is deduced from the native member passed in, so changing that
    // member's type also changes how many bytes are written to the managed field.
    template<class T>
    void SetValueField(MonoObject* object, const char* name, const T& value)
    {
        SetScriptingValueFieldByName(object, name, &value, (int)sizeof(T));
    }

    // Native prototypes to a new managed array, one new managed object each.
    template<class Native, class Fill>
    MonoArray* PrototypesToManaged(const dynamic_array<Native>& prototypes, MonoClass* CommonScriptingClasses::*member, Fill fill)
    {
        // The pointer to member picks which managed class to build, so one template serves the
        // detail, tree and splat prototypes. The class is used for the array and for its elements
        // alike.
        MonoClass* klass = CommonScriptingClass(member);
        // Without the managed class neither the array nor its elements can be made, so the caller
        // gets null and no exception is raised here.
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(klass, prototypes.size());
        for (size_t i = 0; i < prototypes.size(); i++)
        {
            MonoObject* element = InstantiateScriptingObject(klass);
            // Each object is filled before it is stored in the array, in the order of the native
            // list, so an index means the same prototype on both sides.
            fill(prototypes[i], element);
            ScriptingArraySetObject(array, i, element);
        }
        return array;
    }

    // A managed array to native prototypes: null gives none; a null element raises "(null)".
    template<class Native, class Read>
    bool PrototypesFromManaged(MonoArray* array, dynamic_array<Native>& out, Read read)
    {
        // A null array counts as an empty one. The function then returns true with an empty list,
        // and the setter goes on to install zero prototypes.
        const uintptr_t count = array != nullptr ? GetScriptingArrayLength(array) : 0;
        // The entries are initialized before read fills them in, so a member that a reader does
        // not set still has a defined value.
        out.resize_initialized(count);
        for (uintptr_t i = 0; i < count; i++)
        {
            MonoObject* element = ScriptingArrayGetObject(array, i);
            // The list may be partly filled when this fails: with a null at index 2 of 5, entries
            // 0 and 1 have been read. The setters install the list only on true, so the terrain
            // keeps the prototypes it had.
            if (element == nullptr)
            {
                RaiseNullException("(null)");
                return false;
            }
            read(element, out[i]);
        }
        return true;
    }

    // Reads a managed field that holds an engine object and turns it into a native reference.
    // Nothing is raised here for a field without an object, so prototypes may have empty slots.
    template<class T>
    PPtr<T> ReferenceField(MonoObject* element, const char* name)
    {
        return PPtr<T>(ScriptingObjectToObject<T>(GetScriptingObjectFieldByName(element, name)));
    }

    // The mirror of ReferenceField: takes an object that is already resolved and stores its
    // managed counterpart in the field.
    void SetReferenceField(MonoObject* element, const char* name, Object* object)
    {
        SetScriptingObjectFieldByName(element, name, GetScriptingObject(object));
    }

    // The field names are plain strings looked up at run time. They have to match the managed
    // class and the reader below; the compiler checks neither.
    void TreePrototypeToManaged(const TreePrototype& prototype, MonoObject* element)
    {
        SetReferenceField(element, "m_Prefab", prototype.prefab.Resolve());
        SetValueField(element, "m_BendFactor", prototype.bendFactor);
    }

    void TreePrototypeFromManaged(MonoObject* element, TreePrototype& prototype)
    {
        prototype.prefab = ReferenceField<Duroz::GameObject>(element, "m_Prefab");
        // The fallback of 0.0f also fixes T as float.
        prototype.bendFactor = ValueField(element, "m_BendFactor", 0.0f);
    }

    // Writes the same twelve fields that DetailPrototypeFromManaged reads. A field added to one of
    // the two must be added to the other, or it is lost when a script reads the prototypes and
    // assigns them back.
    void DetailPrototypeToManaged(const DetailPrototype& prototype, MonoObject* element)
    {
        SetReferenceField(element, "m_Prototype", prototype.prototype.Resolve());
        SetReferenceField(element, "m_PrototypeTexture", prototype.prototypeTexture.Resolve());
        SetValueField(element, "m_HealthyColor", prototype.healthyColor);
        SetValueField(element, "m_DryColor", prototype.dryColor);
        SetValueField(element, "m_MinWidth", prototype.minWidth);
        SetValueField(element, "m_MaxWidth", prototype.maxWidth);
        SetValueField(element, "m_MinHeight", prototype.minHeight);
        SetValueField(element, "m_MaxHeight", prototype.maxHeight);
        SetValueField(element, "m_NoiseSpread", prototype.noiseSpread);
        SetValueField(element, "m_BendFactor", prototype.bendFactor);
        // The value crosses in the native member's own type and size, so the managed field must
        // have the same width. The same goes for the mesh flag below.
        SetValueField(element, "m_RenderMode", prototype.renderMode);
        SetValueField(element, "m_UsePrototypeMesh", prototype.usePrototypeMesh);
    }

    void DetailPrototypeFromManaged(MonoObject* element, DetailPrototype& prototype)
    {
        // A default-built prototype supplies the fallbacks, so they follow the native defaults if
        // those change. It also gives each ValueField call its type.
        const DetailPrototype defaults;
        prototype.prototype = ReferenceField<Duroz::GameObject>(element, "m_Prototype");
        prototype.prototypeTexture = ReferenceField<Texture2D>(element, "m_PrototypeTexture");
        prototype.healthyColor = ValueField(element, "m_HealthyColor", defaults.healthyColor);
        prototype.dryColor = ValueField(element, "m_DryColor", defaults.dryColor);
        prototype.minWidth = ValueField(element, "m_MinWidth", defaults.minWidth);
        prototype.maxWidth = ValueField(element, "m_MaxWidth", defaults.maxWidth);
        prototype.minHeight = ValueField(element, "m_MinHeight", defaults.minHeight);
        prototype.maxHeight = ValueField(element, "m_MaxHeight", defaults.maxHeight);
        prototype.noiseSpread = ValueField(element, "m_NoiseSpread", defaults.noiseSpread);
        prototype.bendFactor = ValueField(element, "m_BendFactor", defaults.bendFactor);
        prototype.renderMode = ValueField(element, "m_RenderMode", defaults.renderMode);
        prototype.usePrototypeMesh = ValueField(element, "m_UsePrototypeMesh", defaults.usePrototypeMesh);
    }

    // The texture references are resolved to objects first, as the managed fields hold objects and
    // not references.
    void SplatPrototypeToManaged(const SplatPrototype& prototype, MonoObject* element)
    {
        SetReferenceField(element, "m_Texture", prototype.texture.Resolve());
        SetReferenceField(element, "m_NormalMap", prototype.normalMap.Resolve());
        SetValueField(element, "m_TileSize", prototype.tileSize);
        SetValueField(element, "m_TileOffset", prototype.tileOffset);
    }

    void SplatPrototypeFromManaged(MonoObject* element, SplatPrototype& prototype)
    {
        prototype.texture = ReferenceField<Texture2D>(element, "m_Texture");
        prototype.normalMap = ReferenceField<Texture2D>(element, "m_NormalMap");
        // The splat fallbacks are written out here instead of being taken from a default-built
        // prototype: tiles of 15 by 15 with no offset.
        prototype.tileSize = ValueField(element, "m_TileSize", Vector2f(15.0f, 15.0f));
        prototype.tileOffset = ValueField(element, "m_TileOffset", Vector2f(0.0f, 0.0f));
    }

    // The way from a managed receiver to its native terrain data. On null the exception is already
    // pending, so callers only have to return; the zeros and nulls they give back then are just
    // fillers.
    TerrainData* Data(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<TerrainData>(self);
    }

    // ---- TerrainData ----

    void TerrainData_Internal_Create(MonoObject* self)
    {
        // Creates the native half for a managed object that already exists. The binding is what
        // lets later calls find the native data from that object, so it has to be done before Data
        // is used on it.
        TerrainData* data = CreateTerrainDataFromCode();
        if (data != nullptr && self != nullptr)
            BindScriptingObject(self, data);
    }

    MonoBoolean TerrainData_HasUser(MonoObject* self, MonoObject* user)
    {
        TerrainData* data = Data(self);
        if (data == nullptr)
            return 0;
        // The receiver raises when it is bad, but the user does not: an argument without a native
        // game object simply is no user, and the answer is 0.
        Duroz::GameObject* gameObject = ScriptingObjectToObject<Duroz::GameObject>(user);
        return gameObject != nullptr && data->HasUser(*gameObject) ? 1 : 0;
    }

    void TerrainData_AddUser(MonoObject* self, MonoObject* user)
    {
        TerrainData* data = Data(self);
        // The game object is looked up only when the data was found. The single null test below
        // therefore covers both pointers, and data may be used after it.
        Duroz::GameObject* gameObject = data != nullptr ? ScriptingObjectToObject<Duroz::GameObject>(user) : nullptr;
        if (gameObject != nullptr)
            data->AddUser(*gameObject);
    }

    void TerrainData_RemoveUser(MonoObject* self, MonoObject* user)
    {
        TerrainData* data = Data(self);
        // The same guard as in AddUser: a game object here implies that the data is there too.
        Duroz::GameObject* gameObject = data != nullptr ? ScriptingObjectToObject<Duroz::GameObject>(user) : nullptr;
        if (gameObject != nullptr)
            data->RemoveUser(*gameObject);
    }

    // The material is kept by the heightmap, so both accessors go through it.
    MonoObject* TerrainData_get_physicMaterial(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? GetScriptingObject(data->GetHeightmap().GetPhysicMaterial().Resolve()) : nullptr;
    }

    void TerrainData_set_physicMaterial(MonoObject* self, MonoObject* material)
    {
        if (TerrainData* data = Data(self))
            data->GetHeightmap().SetPhysicMaterial(PPtr<PhysicMaterial>(ScriptingObjectToObject<PhysicMaterial>(material)));
    }

    // Also registered as get_heightmapResolution, so a change here changes two managed properties.
    int TerrainData_get_heightmapWidth(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetHeightmap().GetWidth() : 0;
    }

    int TerrainData_get_heightmapHeight(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetHeightmap().GetHeight() : 0;
    }

    // The requested number goes to the heightmap as given; GetAdjustedSize is the call that tells
    // a script which size a request turns into.
    void TerrainData_set_heightmapResolution(MonoObject* self, int resolution)
    {
        if (TerrainData* data = Data(self))
            data->GetHeightmap().SetResolution(resolution);
    }

    // Returns by value, and the table wraps it in ScriptingResultOut. The size accessors below
    // take a pointer themselves and are registered directly.
    Vector3f TerrainData_get_heightmapScale(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetHeightmap().GetScale() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // The vector is written only when the receiver is good; otherwise the caller's value stays as
    // it was.
    void TerrainData_INTERNAL_get_size(MonoObject* self, Vector3f* value)
    {
        if (TerrainData* data = Data(self))
            *value = data->GetHeightmap().GetSize();
    }

    void TerrainData_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
    {
        if (TerrainData* data = Data(self))
            data->GetHeightmap().SetSize(*value);
    }

    // Takes whole sample indices, in contrast to the interpolated form below, which takes floats.
    float TerrainData_GetHeight(MonoObject* self, int x, int y)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetHeightmap().GetHeight(x, y) : 0.0f;
    }

    float TerrainData_GetInterpolatedHeight(MonoObject* self, float x, float y)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetHeightmap().GetInterpolatedHeight(x, y) : 0.0f;
    }

    // Copies a block of heights into a new managed array. The arguments are checked in two stages,
    // the part that needs no terrain first.
    MonoArray* TerrainData_GetHeights(MonoObject* self, int xBase, int yBase, int width, int height)
    {
        // The bounds come before the receiver, as callers rely on.
        if (xBase < 0 || yBase < 0 || (int64_t)xBase + width < 0 || (int64_t)yBase + height < 0)
        {
            RaiseArgumentException("%s", kHeightsOutOfBounds);
            return nullptr;
        }
        TerrainData* data = Data(self);
        if (data == nullptr)
            return nullptr;
        const Heightmap& map = data->GetHeightmap();
        // The full check, now that the grid's size is known. From here on width and height are not
        // negative, which the casts to uintptr_t below depend on.
        if (!CheckBlock(xBase, yBase, width, height, map.GetWidth(), map.GetHeight(), kHeightsOutOfBounds))
            return nullptr;
        // The height is the first dimension, so a script indexes the result as [y, x] and each row
        // of samples lies together in memory.
        MonoArray* heights = CreateScriptingArray2D((uintptr_t)height, (uintptr_t)width, CommonScriptingClass(&CommonScriptingClasses::floatSingle));
        // An empty block gives an empty array rather than null, and the copy is skipped.
        if (heights != nullptr && width > 0 && height > 0)
            map.GetHeights(xBase, yBase, width, height, ScriptingArrayData<float>(heights));
        return heights;
    }

    // The common body of the two SetHeights calls. Everything is checked before the first sample
    // is written, so a refused call leaves the terrain unchanged.
    void SetHeightsBlock(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights, bool delayLOD)
    {
        TerrainData* data = Data(self);
        if (data == nullptr)
            return;
        Heightmap& map = data->GetHeightmap();
        // The block is checked first, so the product below is made from sizes that are not
        // negative. The cast makes it a 64-bit product.
        if (!CheckBlock(xBase, yBase, width, height, map.GetWidth(), map.GetHeight(), kHeightsOutOfBounds) ||
            !CheckArrayHolds(heights, (int64_t)width * height))
            return;
        // Comes after the checks, so even an empty block needs an array that is not null and holds
        // no elements.
        if (width == 0 || height == 0)
            return;
        map.SetHeights(xBase, yBase, width, height, ScriptingArrayData<float>(heights), delayLOD);
        // Trees stand on the ground, so their positions have to follow the new heights. With
        // delayLOD this is left out, which spares a script that writes many blocks from repeating
        // the work; it can call RecalculateTreePositions when it is done.
        if (!delayLOD)
            data->GetTreeDatabase().RecalculateTreePositions();
    }

    void TerrainData_Internal_SetHeights(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights)
    {
        SetHeightsBlock(self, xBase, yBase, width, height, heights, false);
    }

    // For many edits in a row. The terrain's Internal_ApplyDelayedHeightmapModification is the
    // call that goes with it, made once the edits are done.
    void TerrainData_Internal_SetHeightsDelayLOD(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights)
    {
        SetHeightsBlock(self, xBase, yBase, width, height, heights, true);
    }

    float TerrainData_GetSteepness(MonoObject* self, float x, float y)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetHeightmap().GetSteepness(x, y) : 0.0f;
    }

    Vector3f TerrainData_GetInterpolatedNormal(MonoObject* self, float x, float y)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetHeightmap().GetInterpolatedNormal(x, y) : Vector3f(0.0f, 0.0f, 0.0f);
    }

    int TerrainData_GetAdjustedSize(MonoObject* self, int size)
    {
        // The calculation is static and uses nothing of this terrain. The receiver is looked up
        // only so that a bad one raises, as in the other calls.
        return Data(self) != nullptr ? Heightmap::GetAdjustedSize(size) : 0;
    }

// Defines a getter and a setter for one float of the detail database. With wavingGrassSpeed as the
// name it makes TerrainData_get_wavingGrassSpeed and TerrainData_set_wavingGrassSpeed, the names
// that DUROZ_TERRAIN_DATA_PAIR looks for in the table.
#define DUROZ_DETAIL_FLOAT(name, getter, setter)                                     \
    float TerrainData_get_##name(MonoObject* self)                                   \
    {                                                                                \
        TerrainData* data = Data(self);                                              \
        return data != nullptr ? data->GetDetailDatabase().getter() : 0.0f;          \
    }                                                                                \
    void TerrainData_set_##name(MonoObject* self, float value)                       \
    {                                                                                \
        if (TerrainData* data = Data(self))                                          \
            data->GetDetailDatabase().setter(value);                                 \
    }
    // The names of these functions exist only through the macro, so a text search for a whole
    // function name does not find its definition.
    DUROZ_DETAIL_FLOAT(wavingGrassStrength, GetWavingGrassStrength, SetWavingGrassStrength)
    DUROZ_DETAIL_FLOAT(wavingGrassAmount, GetWavingGrassAmount, SetWavingGrassAmount)
    DUROZ_DETAIL_FLOAT(wavingGrassSpeed, GetWavingGrassSpeed, SetWavingGrassSpeed)
#undef DUROZ_DETAIL_FLOAT

    void TerrainData_INTERNAL_get_wavingGrassTint(MonoObject* self, ColorRGBAf* value)
    {
        // The tint crosses through a pointer, like the terrain size, and is left unwritten when
        // the receiver is bad.
        if (TerrainData* data = Data(self))
            *value = data->GetDetailDatabase().GetWavingGrassTint();
    }

    void TerrainData_INTERNAL_set_wavingGrassTint(MonoObject* self, const ColorRGBAf* value)
    {
        if (TerrainData* data = Data(self))
            data->GetDetailDatabase().SetWavingGrassTint(*value);
    }

    // Registered under three managed names: detailResolution, detailWidth and detailHeight. The
    // detail grid is square, so one number answers all three.
    int TerrainData_get_detailResolution(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetDetailDatabase().GetResolution() : 0;
    }

    int TerrainData_get_detailResolutionPerPatch(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetDetailDatabase().GetPatchSamples() : 0;
    }

    void TerrainData_SetDetailResolution(MonoObject* self, int resolution, int perPatch)
    {
        // Both numbers are set in one call, so the resolution and the patch size change together.
        if (TerrainData* data = Data(self))
            data->GetDetailDatabase().SetDetailResolution(resolution, perPatch);
    }

    void TerrainData_ResetDirtyDetails(MonoObject* self)
    {
        if (TerrainData* data = Data(self))
            data->GetDetailDatabase().ResetDirtyDetails();
    }

    // Refreshes the detail and the tree prototypes; the splat prototypes are not part of it.
    void TerrainData_RefreshPrototypes(MonoObject* self)
    {
        if (TerrainData* data = Data(self))
        {
            data->GetDetailDatabase().RefreshPrototypes();
            data->GetTreeDatabase().RefreshPrototypes();
        }
    }

    // The script gets new objects filled with copies. Changing one of them does nothing to the
    // terrain until the whole array is assigned back.
    MonoArray* TerrainData_get_detailPrototypes(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? PrototypesToManaged(data->GetDetailDatabase().GetDetailPrototypes(), &CommonScriptingClasses::detailPrototype, DetailPrototypeToManaged)
                               : nullptr;
    }

    // Replaces the whole list. A null array clears it, while an array with a null element raises
    // and changes nothing.
    void TerrainData_set_detailPrototypes(MonoObject* self, MonoArray* array)
    {
        TerrainData* data = Data(self);
        // A temporary list that is gone when the function returns, so SetDetailPrototypes must
        // take what it needs during the call and not keep the pointer.
        dynamic_array<DetailPrototype> prototypes(kMemTempAlloc);
        // The && keeps the order: with a bad receiver the array is never read, so there is only
        // one exception.
        if (data != nullptr && PrototypesFromManaged(array, prototypes, DetailPrototypeFromManaged))
            data->GetDetailDatabase().SetDetailPrototypes(prototypes.data(), (int)prototypes.size());
    }

    // The detail grid's side; 0, with the error logged, for a terrain without detail resolution.
    bool DetailBlock(TerrainData& data, int x, int y, int width, int height)
    {
        // One resolution serves as both width and height, as the grid is square. The result is
        // true for a block that fits, and false with the argument exception pending for one that
        // does not.
        const int resolution = data.GetDetailDatabase().GetResolution();
        return CheckBlock(x, y, width, height, resolution, resolution, "The block lies outside the terrain's detail resolution.");
    }

    MonoArray* TerrainData_GetSupportedLayers(MonoObject* self, int xBase, int yBase, int width, int height)
    {
        TerrainData* data = Data(self);
        if (data == nullptr)
            return nullptr;
        DetailDatabase& details = data->GetDetailDatabase();
        MonoClass* intClass = CommonScriptingClass(&CommonScriptingClasses::int32);
        // The number of prototypes gives the size of the buffer: room for one entry per layer.
        const int layerCount = (int)details.GetDetailPrototypes().size();
        dynamic_array<int> layers(kMemTempAlloc);
        // At least one entry is kept, so that data() points at real storage even for a terrain
        // without detail prototypes.
        layers.resize_initialized(layerCount > 0 ? layerCount : 1);
        const int found = details.GetSupportedLayers(xBase, yBase, width, height, layers.data());
        // The result is cut to the number found, and a negative count is treated as none. With 5
        // prototypes of which 2 occur in the block, the buffer has 5 entries and the managed array
        // 2.
        MonoArray* array = CreateScriptingArray(intClass, (uintptr_t)(found > 0 ? found : 0));
        if (found > 0)
            std::memcpy(ScriptingArrayData<int>(array), layers.data(), sizeof(int) * found);
        return array;
    }

    // Returns the counts of one detail layer for a block, indexed [y, x] like the heights.
    MonoArray* TerrainData_GetDetailLayer(MonoObject* self, int xBase, int yBase, int width, int height, int layer)
    {
        TerrainData* data = Data(self);
        if (data == nullptr)
            return nullptr;
        DetailDatabase& details = data->GetDetailDatabase();
        // The block is compared with the grid only when the terrain has detail patches. Without
        // them a script gets an array of the size it asked for instead of an exception.
        if (details.GetPatchCount() > 0 && !DetailBlock(*data, xBase, yBase, width, height))
            return nullptr;
        // Since the check above can be skipped, negative sizes may arrive here. They are raised to
        // 0 because a negative int cast to uintptr_t would become an enormous length.
        MonoArray* array = CreateScriptingArray2D((uintptr_t)(height > 0 ? height : 0), (uintptr_t)(width > 0 ? width : 0), CommonScriptingClass(&CommonScriptingClasses::int32));
        if (array != nullptr && width > 0 && height > 0)
            details.GetLayer(xBase, yBase, width, height, layer, ScriptingArrayData<int>(array));
        return array;
    }

    void TerrainData_Internal_SetDetailLayer(MonoObject* self, int xBase, int yBase, int width, int height, int layer, MonoArray* counts)
    {
        TerrainData* data = Data(self);
        if (data == nullptr)
            return;
        DetailDatabase& details = data->GetDetailDatabase();
        // The block test comes before the array test, so the product is made from sizes known not
        // to be negative. Both are skipped when there are no patches.
        if (details.GetPatchCount() > 0 && (!DetailBlock(*data, xBase, yBase, width, height) || !CheckArrayHolds(counts, (int64_t)width * height)))
            return;
        // A null pointer can be passed on only for a terrain without patches, since
        // CheckArrayHolds refuses a null array in the other case.
        details.SetLayer(xBase, yBase, width, height, layer, counts != nullptr ? ScriptingArrayData<int>(counts) : nullptr);
    }

    MonoArray* TerrainData_get_treeInstances(MonoObject* self)
    {
        TerrainData* data = Data(self);
        // The managed struct's class is needed to create the array; without it the result is null,
        // as for a bad receiver.
        MonoClass* klass = CommonScriptingClass(&CommonScriptingClasses::treeInstance);
        if (data == nullptr || klass == nullptr)
            return nullptr;
        const dynamic_array<TreeInstance>& instances = data->GetTreeDatabase().GetInstances();
        MonoArray* array = CreateScriptingArray(klass, instances.size());
        // The structs are copied as one block, which the size assertion at the top allows. For a
        // terrain without trees the copy is skipped and the array is empty.
        if (!instances.empty())
            std::memcpy(ScriptingArrayData<TreeInstance>(array), instances.data(), sizeof(TreeInstance) * instances.size());
        return array;
    }

    void TerrainData_set_treeInstances(MonoObject* self, MonoArray* array)
    {
        // The array is tested before the receiver, so null raises even on a destroyed terrain.
        // This differs from the prototype setters, where null means an empty list; trees are
        // cleared with an empty array.
        if (array == nullptr)
        {
            RaiseNullException("(null)");
            return;
        }
        TerrainData* data = Data(self);
        if (data == nullptr)
            return;
        TreeDatabase& trees = data->GetTreeDatabase();
        const uintptr_t count = GetScriptingArrayLength(array);
        // A reference to the database's own list, which is overwritten in place and not swapped
        // for a new one.
        dynamic_array<TreeInstance>& instances = trees.GetInstances();
        // The new entries need no initial values, because the copy below overwrites all of them.
        instances.resize_uninitialized(count);
        if (count > 0)
            std::memcpy(instances.data(), ScriptingArrayData<TreeInstance>(array), sizeof(TreeInstance) * count);
        // The list was changed directly, without the database's knowledge, so it has to be told to
        // bring what it derives from the trees up to date. This runs for an empty array too, which
        // is how removing all trees takes effect.
        trees.UpdateTreeInstances();
    }

    // Copies again: a script has to assign the array back for a change to reach the terrain.
    MonoArray* TerrainData_get_treePrototypes(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? PrototypesToManaged(data->GetTreeDatabase().GetTreePrototypes(), &CommonScriptingClasses::treePrototype, TreePrototypeToManaged)
                               : nullptr;
    }

    // Tree instances refer to prototypes by index, so the order of this array matters to the trees
    // already placed.
    void TerrainData_set_treePrototypes(MonoObject* self, MonoArray* array)
    {
        TerrainData* data = Data(self);
        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        if (data != nullptr && PrototypesFromManaged(array, prototypes, TreePrototypeFromManaged))
            data->GetTreeDatabase().SetTreePrototypes(prototypes.data(), (int)prototypes.size());
    }

    // A live receiver only gets the message logged, and nothing is removed. The index is unnamed
    // because it is not used, but it must stay in the signature for the managed call to match.
    void TerrainData_RemoveTreePrototype(MonoObject* self, int)
    {
        if (Data(self) != nullptr)
            ErrorString("only implemented in editor");
    }

    void TerrainData_RemoveDetailPrototype(MonoObject* self, int)
    {
        if (Data(self) != nullptr)
            ErrorString("only implemented in editor");
    }

    // For scripts that changed the heights with the delayed call, which does not move the trees
    // itself.
    void TerrainData_RecalculateTreePositions(MonoObject* self)
    {
        if (TerrainData* data = Data(self))
            data->GetTreeDatabase().RecalculateTreePositions();
    }

    // The number of layers is the depth of the splat database. It is also the third dimension of
    // the arrays that the alphamap calls exchange.
    int TerrainData_get_alphamapLayers(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetSplatDatabase().GetDepth() : 0;
    }

    bool AlphamapBlock(TerrainData& data, int x, int y, int width, int height)
    {
        // The alphamaps are square, so the one resolution bounds both directions. False means that
        // the exception is already pending.
        const int resolution = data.GetSplatDatabase().GetAlphamapResolution();
        return CheckBlock(x, y, width, height, resolution, resolution, "The block lies outside the terrain's alphamaps.");
    }

    // Copies a block of blend weights for all layers into a new three-dimensional array.
    MonoArray* TerrainData_GetAlphamaps(MonoObject* self, int x, int y, int width, int height)
    {
        // Negative arguments are refused before the receiver is looked at and with a text of their
        // own. What is left for AlphamapBlock is whether the block's far edges lie within the
        // maps.
        if (x < 0 || y < 0 || width < 0 || height < 0)
        {
            RaiseArgumentException("Invalid argument for GetAlphaMaps");
            return nullptr;
        }
        TerrainData* data = Data(self);
        if (data == nullptr || !AlphamapBlock(*data, x, y, width, height))
            return nullptr;
        SplatDatabase& splats = data->GetSplatDatabase();
        const int layers = splats.GetDepth();
        // The order is [y, x, layer], so the weights of one point lie next to each other. A block
        // 64 wide and 32 high with 4 layers makes 32 * 64 * 4 = 8192 floats.
        MonoArray* array = CreateScriptingArray3D((uintptr_t)height, (uintptr_t)width, (uintptr_t)layers, CommonScriptingClass(&CommonScriptingClasses::floatSingle));
        // If any dimension is zero there is nothing to copy and the empty array is returned as it
        // is.
        if (array != nullptr && width > 0 && height > 0 && layers > 0)
            splats.GetAlphamaps(x, y, width, height, ScriptingArrayData<float>(array));
        return array;
    }

    void TerrainData_Internal_SetAlphamaps(MonoObject* self, int x, int y, int width, int height, MonoArray* map)
    {
        // The block is checked first, so neither size is negative when the element count is worked
        // out below.
        TerrainData* data = Data(self);
        if (data == nullptr || !AlphamapBlock(*data, x, y, width, height))
            return;
        SplatDatabase& splats = data->GetSplatDatabase();
        // The array must hold a weight for each layer at each point, so a script cannot set a
        // single layer alone. The cast applies to the first factor, which makes the whole product
        // 64-bit.
        if (!CheckArrayHolds(map, (int64_t)width * height * splats.GetDepth()))
            return;
        if (width > 0 && height > 0 && splats.GetDepth() > 0)
            splats.SetAlphamaps(x, y, width, height, ScriptingArrayData<float>(map));
    }

    // Also registered as get_alphamapWidth and get_alphamapHeight, since the maps are square.
    int TerrainData_get_alphamapResolution(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetSplatDatabase().GetAlphamapResolution() : 0;
    }

    void TerrainData_set_alphamapResolution(MonoObject* self, int resolution)
    {
        if (TerrainData* data = Data(self))
            data->GetSplatDatabase().SetAlphamapResolution(resolution);
    }

    // The base map has a resolution of its own, set apart from that of the alphamaps.
    int TerrainData_get_baseMapResolution(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetSplatDatabase().GetBaseMapResolution() : 0;
    }

    void TerrainData_set_baseMapResolution(MonoObject* self, int resolution)
    {
        if (TerrainData* data = Data(self))
            data->GetSplatDatabase().SetBaseMapResolution(resolution);
    }

    // Whether there is work to do is decided by the splat database through its dirty mark, which
    // SetBasemapDirty below sets or clears.
    void TerrainData_RecalculateBasemapIfDirty(MonoObject* self)
    {
        if (TerrainData* data = Data(self))
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
    }

    void TerrainData_SetBasemapDirty(MonoObject* self, MonoBoolean dirty)
    {
        // The comparison turns the managed boolean, a number on this side, into a C++ bool.
        if (TerrainData* data = Data(self))
            data->GetSplatDatabase().SetBasemapDirty(dirty != 0);
    }

    MonoObject* TerrainData_GetAlphamapTexture(MonoObject* self, int index)
    {
        TerrainData* data = Data(self);
        if (data == nullptr)
            return nullptr;
        SplatDatabase& splats = data->GetSplatDatabase();
        // Valid indices run from 0 to the count minus 1: with 2 textures, 0 and 1 pass while 2
        // raises. The message names both the index and the count.
        if (index < 0 || index >= splats.GetAlphamapTextureCount())
        {
            RaiseArgumentException("Alphamap texture %d does not exist: the terrain has %d.", index, splats.GetAlphamapTextureCount());
            return nullptr;
        }
        return GetScriptingObject(splats.GetAlphamapTexture(index));
    }

    int TerrainData_get_alphamapTextureCount(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? data->GetSplatDatabase().GetAlphamapTextureCount() : 0;
    }

    // The third user of the shared converter; the class member and the fill function are all that
    // differ from the detail and tree getters.
    MonoArray* TerrainData_get_splatPrototypes(MonoObject* self)
    {
        TerrainData* data = Data(self);
        return data != nullptr ? PrototypesToManaged(data->GetSplatDatabase().GetSplatPrototypes(), &CommonScriptingClasses::splatPrototype, SplatPrototypeToManaged)
                               : nullptr;
    }

    // Reads all prototypes before installing any, so a null element leaves the terrain's textures
    // as they were.
    void TerrainData_set_splatPrototypes(MonoObject* self, MonoArray* array)
    {
        TerrainData* data = Data(self);
        dynamic_array<SplatPrototype> prototypes(kMemTempAlloc);
        if (data != nullptr && PrototypesFromManaged(array, prototypes, SplatPrototypeFromManaged))
            data->GetSplatDatabase().SetSplatPrototypes(prototypes.data(), (int)prototypes.size());
    }

    MonoBoolean TerrainData_HasTreeInstances(MonoObject* self)
    {
        TerrainData* data = Data(self);
        // Looks at the native list directly, which spares the copy that get_treeInstances would
        // make.
        return data != nullptr && !data->GetTreeDatabase().GetInstances().empty() ? 1 : 0;
    }

    // The tree arrives as a pointer to the managed struct, read with the same 36-byte layout as
    // the arrays. The database decides whether to accept it, and its answer is returned as 1 or 0.
    int TerrainData_AddTree(MonoObject* self, TreeInstance* tree)
    {
        TerrainData* data = Data(self);
        return data != nullptr && data->GetTreeDatabase().AddTree(*tree) ? 1 : 0;
    }

    int TerrainData_INTERNAL_CALL_RemoveTrees(MonoObject* self, const Vector2f* position, float radius, int prototypeIndex)
    {
        TerrainData* data = Data(self);
        // Returns what the database reports, or 0 beside the exception when the receiver is bad.
        return data != nullptr ? data->GetTreeDatabase().RemoveTrees(*position, radius, prototypeIndex) : 0;
    }

    // ---- Terrain ----
    // The managed terrain holds its runtime by address: the calls that take it are entered
    // through ScriptingInstanceCall, so an address that names no live runtime raises.

    // The managed terrain of a runtime's game object; null without one.
    MonoObject* TerrainScriptComponent(const TerrainRuntime* terrain)
    {
        // Finds the script object that managed code knows as the terrain, starting from the native
        // runtime. The null test on terrain lets callers pass on the manager's answer without
        // checking it.
        MonoClass* klass = CommonScriptingClass(&CommonScriptingClasses::terrain);
        if (terrain == nullptr || terrain->GetGameObject() == nullptr || klass == nullptr)
            return nullptr;
        return GetComponentByClass(*terrain->GetGameObject(), klass);
    }

    void Terrain_MakeSureObjectIsAlive(MonoObject* self)
    {
        // Called only for its exception; the returned pointer is not needed.
        ScriptingObjectToObjectOrRaise<MonoBehaviour>(self);
    }

    // Makes the native runtime for a managed terrain and returns its address, which the script
    // keeps and passes to the later calls. The runtime lives until Terrain_Cleanup is given that
    // address.
    void* Terrain_Construct(MonoObject* self)
    {
        MonoBehaviour* behaviour = ScriptingObjectToObjectOrRaise<MonoBehaviour>(self);
        if (behaviour == nullptr)
            return nullptr;
        // Allocated under the kMemTerrain label, which the DUROZ_DELETE in Terrain_Cleanup has to
        // repeat.
        TerrainRuntime* terrain = DUROZ_NEW(TerrainRuntime, kMemTerrain)(behaviour->GetGameObject());
        // Registering makes the address valid for ScriptingInstanceCall and for the lookups below.
        // Without it the managed terrain's next call would raise, and Cleanup would find nothing
        // to release.
        AddScriptingNativeInstance(terrain);
        return terrain;
    }

    // An address that names no live runtime (never made, released before) releases nothing.
    void Terrain_Cleanup(void* pointer)
    {
        // The address comes from managed code, so it is looked up among the registered runtimes
        // and not simply cast. This is why a second Cleanup with the same address does not delete
        // twice.
        TerrainRuntime* terrain = FindScriptingNativeInstance<TerrainRuntime>(pointer);
        if (terrain == nullptr)
            return;
        // Taken off the list before the delete, so that no lookup can return a runtime that is
        // already being destroyed.
        RemoveScriptingNativeInstance(terrain);
        DUROZ_DELETE(terrain, kMemTerrain);
    }

    // These functions take the runtime by reference: ScriptingInstanceCall has already turned the
    // address into a live object, so they need no null test.
    int Terrain_GetEditorRenderFlags(TerrainRuntime& terrain) { return terrain.GetEditorRenderFlags(); }
    void Terrain_SetEditorRenderFlags(TerrainRuntime& terrain, int flags) { terrain.SetEditorRenderFlags(flags); }
    MonoObject* Terrain_Internal_GetTerrainData(TerrainRuntime& terrain) { return GetScriptingObject(terrain.GetTerrainData()); }
    void Terrain_Internal_SetTerrainData(TerrainRuntime& terrain, MonoObject* data)
    {
        // Nothing is raised here for a data argument without a native object; the reference is
        // then built from null.
        terrain.SetTerrainData(PPtr<TerrainData>(ScriptingObjectToObject<TerrainData>(data)));
    }
    // The material is held as a reference and has to be resolved, whereas GetTerrainData above
    // gives something that can be wrapped directly.
    MonoObject* Terrain_Internal_GetMaterialTemplate(TerrainRuntime& terrain) { return GetScriptingObject(terrain.GetMaterialTemplate().Resolve()); }
    void Terrain_Internal_SetMaterialTemplate(TerrainRuntime& terrain, MonoObject* material)
    {
        terrain.SetMaterialTemplate(PPtr<Duroz::Material>(ScriptingObjectToObject<Duroz::Material>(material)));
    }

// Defines the getter and setter for one number of the runtime: TreeDistance gives
// Terrain_Internal_GetTreeDistance and Terrain_Internal_SetTreeDistance. The cast in the getter
// brings the runtime's own type to the one the managed side expects.
#define DUROZ_TERRAIN_SETTING(name, type)                                                                \
    type Terrain_Internal_Get##name(TerrainRuntime& terrain) { return (type)terrain.Get##name(); }       \
    void Terrain_Internal_Set##name(TerrainRuntime& terrain, type value) { terrain.Set##name(value); }
    // The type given here becomes part of the call's signature, so it must agree with the managed
    // declaration. Each line also needs its DUROZ_TERRAIN_PAIR entry in the table.
    DUROZ_TERRAIN_SETTING(TreeDistance, float)
    DUROZ_TERRAIN_SETTING(TreeBillboardDistance, float)
    DUROZ_TERRAIN_SETTING(TreeCrossFadeLength, float)
    DUROZ_TERRAIN_SETTING(TreeMaximumFullLODCount, int)
    DUROZ_TERRAIN_SETTING(DetailObjectDistance, float)
    DUROZ_TERRAIN_SETTING(DetailObjectDensity, float)
    DUROZ_TERRAIN_SETTING(HeightmapPixelError, float)
    DUROZ_TERRAIN_SETTING(HeightmapMaximumLOD, int)
    DUROZ_TERRAIN_SETTING(BasemapDistance, float)
    DUROZ_TERRAIN_SETTING(LightmapIndex, int)
    DUROZ_TERRAIN_SETTING(LightmapSize, int)
#undef DUROZ_TERRAIN_SETTING

#define DUROZ_TERRAIN_FLAG(name)                                                                                   \
    MonoBoolean Terrain_Internal_Get##name(TerrainRuntime& terrain) { return terrain.Get##name() ? 1 : 0; }         \
    void Terrain_Internal_Set##name(TerrainRuntime& terrain, MonoBoolean value) { terrain.Set##name(value != 0); }
    DUROZ_TERRAIN_FLAG(CastShadows)
    DUROZ_TERRAIN_FLAG(DrawTreesAndFoliage)
    DUROZ_TERRAIN_FLAG(CollectDetailPatches)
#undef DUROZ_TERRAIN_FLAG

    float Terrain_INTERNAL_CALL_Internal_SampleHeight(MonoObject*, TerrainRuntime& terrain, const Vector3f* position) { return terrain.SampleHeight(*position); }
    // Finishes what SetHeightsDelayLOD put off; it is called on the terrain, while the edits go
    // through the terrain data.
    void Terrain_Internal_ApplyDelayedHeightmapModification(TerrainRuntime& terrain) { terrain.ApplyDelayedHeightmapModification(); }
    // The leading MonoObject is the managed receiver, which is not used: the runtime's address
    // follows it as a separate argument.
    void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(MonoObject*, TerrainRuntime& terrain, const TreeInstance* tree) { terrain.AddTreeInstance(*tree); }
    // A neighbour's address that names no live runtime is no neighbour, as zero is.
    void Terrain_Internal_SetNeighbors(TerrainRuntime& terrain, void* left, void* top, void* right, void* bottom)
    {
        // The neighbours are looked up by hand because they may be absent, whereas
        // ScriptingInstanceCall would raise for them. A terrain at the edge of a grid passes zero
        // for the missing sides.
        terrain.SetNeighbors(FindScriptingNativeInstance<TerrainRuntime>(left), FindScriptingNativeInstance<TerrainRuntime>(top),
                             FindScriptingNativeInstance<TerrainRuntime>(right), FindScriptingNativeInstance<TerrainRuntime>(bottom));
    }
    // The table nests two wrappers around this one: ScriptingInstanceCall supplies the runtime,
    // and ScriptingResultOut deals with the returned vector.
    Vector3f Terrain_Internal_GetPosition(TerrainRuntime& terrain) { return terrain.GetPosition(); }
    void Terrain_Internal_Flush(TerrainRuntime& terrain) { terrain.Flush(); }
    void Terrain_INTERNAL_CALL_Internal_RemoveTrees(MonoObject*, TerrainRuntime& terrain, const Vector2f* position, float radius, int prototypeIndex)
    {
        // Unlike the call of the same name on the terrain data, this one reports no count.
        terrain.RemoveTrees(*position, radius, prototypeIndex);
    }
    // Forwarded with the flags as they are; the runtime decides what each change calls for.
    void Terrain_Internal_OnTerrainChanged(TerrainRuntime& terrain, int flags) { terrain.OnTerrainChanged(flags); }
    // The managed terrain passes its enabling and disabling on through these two calls, so the
    // runtime must have been constructed before the first and not yet cleaned up at the last.
    void Terrain_Internal_OnEnable(TerrainRuntime& terrain) { terrain.OnEnable(); }
    void Terrain_Internal_OnDisable(TerrainRuntime& terrain) { terrain.OnDisable(); }

    MonoObject* Terrain_get_activeTerrain()
    {
        // The manager belongs to an optional module and may be missing; there is then no active
        // terrain, and null is returned without an exception.
        ITerrainManager* manager = GetITerrainManager();
        return manager != nullptr ? TerrainScriptComponent(manager->GetActiveTerrain()) : nullptr;
    }

    MonoArray* Terrain_get_activeTerrains()
    {
        ITerrainManager* manager = GetITerrainManager();
        MonoClass* klass = CommonScriptingClass(&CommonScriptingClasses::terrain);
        if (klass == nullptr)
            return nullptr;
        // The terrains are gathered into a list first, because the managed array needs its length
        // when it is created.
        dynamic_array<TerrainRuntime*> terrains(kMemTempAlloc);
        // Without a manager the list stays empty, so a script gets an array of length 0 and can
        // loop over it without a null test.
        if (manager != nullptr)
        {
            for (TerrainRuntime* terrain : manager->GetActiveTerrains())
                terrains.push_back(terrain);
        }
        MonoArray* array = CreateScriptingArray(klass, terrains.size());
        // An element is null when the runtime's game object has no managed terrain component. The
        // entry is kept, so the array is as long as the manager's list.
        for (size_t i = 0; i < terrains.size(); i++)
            ScriptingArraySetObject(array, i, TerrainScriptComponent(terrains[i]));
        return array;
    }

    // ---- Tree ----

    MonoObject* Tree_get_data(MonoObject* self)
    {
        // Only the exception for a bad receiver matters here; the answer is null in either case.
        ScriptingObjectToObjectOrRaise<Tree>(self);
        return nullptr;
    }

    void Tree_set_data(MonoObject* self, MonoObject* data)
    {
        if (ScriptingObjectToObjectOrRaise<Tree>(self) != nullptr)
            ScriptingObjectToObject<Object>(data);
    }

// Builds the managed name and the function name from one word, so GetHeight becomes
// "RivizAdudiv.TerrainData::GetHeight" and TerrainData_GetHeight.
#define DUROZ_TERRAIN_DATA_CALL(method) { "RivizAdudiv.TerrainData::" #method, &TerrainData_##method }
// Makes two entries from a property name, so it fits only where both a get_ and a set_ function
// exist. It expands through the macro above, and both must stay defined until the table ends.
#define DUROZ_TERRAIN_DATA_PAIR(name) DUROZ_TERRAIN_DATA_CALL(get_##name), DUROZ_TERRAIN_DATA_CALL(set_##name)
// For the terrain calls that do not start from a live runtime: making or releasing one, testing
// the script object, and listing the active terrains.
#define DUROZ_TERRAIN_CALL(method) { "RivizAdudiv.Terrain::" #method, &Terrain_##method }
// For the calls that take a TerrainRuntime by reference. The wrapper stands between the managed
// address and the function, so a call of that kind must not be registered with the plain macro
// above.
#define DUROZ_TERRAIN_INSTANCE_CALL(method) { "RivizAdudiv.Terrain::" #method, &ScriptingInstanceCall<&Terrain_##method>::Call }
// Pairs Internal_Get and Internal_Set, the prefixes that the setting and flag macros give their
// functions.
#define DUROZ_TERRAIN_PAIR(name) DUROZ_TERRAIN_INSTANCE_CALL(Internal_Get##name), DUROZ_TERRAIN_INSTANCE_CALL(Internal_Set##name)

    // Several managed names share one function: get_heightmapResolution is the width getter, and
    // the detail and alphamap widths and heights are their resolutions. The vector results written
    // out in full need ScriptingResultOut, which the short macros do not add.
    const ScriptingInternalCall kTerrainBindings[] = {
        DUROZ_TERRAIN_DATA_CALL(Internal_Create),
        DUROZ_TERRAIN_DATA_CALL(HasUser),
        DUROZ_TERRAIN_DATA_CALL(AddUser),
        DUROZ_TERRAIN_DATA_CALL(RemoveUser),
        DUROZ_TERRAIN_DATA_PAIR(physicMaterial),
        DUROZ_TERRAIN_DATA_CALL(get_heightmapWidth),
        DUROZ_TERRAIN_DATA_CALL(get_heightmapHeight),
        { "RivizAdudiv.TerrainData::get_heightmapResolution", &TerrainData_get_heightmapWidth },
        DUROZ_TERRAIN_DATA_CALL(set_heightmapResolution),
        { "RivizAdudiv.TerrainData::INTERNAL_get_heightmapScale", ScriptingResultOut<&TerrainData_get_heightmapScale> },
        DUROZ_TERRAIN_DATA_CALL(INTERNAL_get_size),
        DUROZ_TERRAIN_DATA_CALL(INTERNAL_set_size),
        DUROZ_TERRAIN_DATA_CALL(GetHeight),
        DUROZ_TERRAIN_DATA_CALL(GetInterpolatedHeight),
        DUROZ_TERRAIN_DATA_CALL(GetHeights),
        DUROZ_TERRAIN_DATA_CALL(Internal_SetHeights),
        DUROZ_TERRAIN_DATA_CALL(Internal_SetHeightsDelayLOD),
        DUROZ_TERRAIN_DATA_CALL(GetSteepness),
        { "RivizAdudiv.TerrainData::INTERNAL_CALL_GetInterpolatedNormal", ScriptingResultOut<&TerrainData_GetInterpolatedNormal> },
        DUROZ_TERRAIN_DATA_CALL(GetAdjustedSize),
        DUROZ_TERRAIN_DATA_PAIR(wavingGrassStrength),
        DUROZ_TERRAIN_DATA_PAIR(wavingGrassAmount),
        DUROZ_TERRAIN_DATA_PAIR(wavingGrassSpeed),
        DUROZ_TERRAIN_DATA_CALL(INTERNAL_get_wavingGrassTint),
        DUROZ_TERRAIN_DATA_CALL(INTERNAL_set_wavingGrassTint),
        { "RivizAdudiv.TerrainData::get_detailWidth", &TerrainData_get_detailResolution },
        { "RivizAdudiv.TerrainData::get_detailHeight", &TerrainData_get_detailResolution },
        DUROZ_TERRAIN_DATA_CALL(get_detailResolution),
        DUROZ_TERRAIN_DATA_CALL(get_detailResolutionPerPatch),
        DUROZ_TERRAIN_DATA_CALL(SetDetailResolution),
        DUROZ_TERRAIN_DATA_CALL(ResetDirtyDetails),
        DUROZ_TERRAIN_DATA_CALL(RefreshPrototypes),
        DUROZ_TERRAIN_DATA_PAIR(detailPrototypes),
        DUROZ_TERRAIN_DATA_CALL(GetSupportedLayers),
        DUROZ_TERRAIN_DATA_CALL(GetDetailLayer),
        DUROZ_TERRAIN_DATA_CALL(Internal_SetDetailLayer),
        DUROZ_TERRAIN_DATA_PAIR(treeInstances),
        DUROZ_TERRAIN_DATA_PAIR(treePrototypes),
        DUROZ_TERRAIN_DATA_CALL(RemoveTreePrototype),
        DUROZ_TERRAIN_DATA_CALL(RecalculateTreePositions),
        DUROZ_TERRAIN_DATA_CALL(RemoveDetailPrototype),
        DUROZ_TERRAIN_DATA_CALL(get_alphamapLayers),
        DUROZ_TERRAIN_DATA_CALL(GetAlphamaps),
        DUROZ_TERRAIN_DATA_PAIR(alphamapResolution),
        { "RivizAdudiv.TerrainData::get_alphamapWidth", &TerrainData_get_alphamapResolution },
        { "RivizAdudiv.TerrainData::get_alphamapHeight", &TerrainData_get_alphamapResolution },
        DUROZ_TERRAIN_DATA_PAIR(baseMapResolution),
        DUROZ_TERRAIN_DATA_CALL(Internal_SetAlphamaps),
        DUROZ_TERRAIN_DATA_CALL(RecalculateBasemapIfDirty),
        DUROZ_TERRAIN_DATA_CALL(SetBasemapDirty),
        DUROZ_TERRAIN_DATA_CALL(GetAlphamapTexture),
        DUROZ_TERRAIN_DATA_CALL(get_alphamapTextureCount),
        DUROZ_TERRAIN_DATA_PAIR(splatPrototypes),
        DUROZ_TERRAIN_DATA_CALL(HasTreeInstances),
        DUROZ_TERRAIN_DATA_CALL(AddTree),
        DUROZ_TERRAIN_DATA_CALL(INTERNAL_CALL_RemoveTrees),

        DUROZ_TERRAIN_CALL(MakeSureObjectIsAlive),
        DUROZ_TERRAIN_CALL(Cleanup),
        DUROZ_TERRAIN_INSTANCE_CALL(GetEditorRenderFlags),
        DUROZ_TERRAIN_INSTANCE_CALL(SetEditorRenderFlags),
        DUROZ_TERRAIN_PAIR(TerrainData),
        DUROZ_TERRAIN_PAIR(TreeDistance),
        DUROZ_TERRAIN_PAIR(TreeBillboardDistance),
        DUROZ_TERRAIN_PAIR(TreeCrossFadeLength),
        DUROZ_TERRAIN_PAIR(TreeMaximumFullLODCount),
        DUROZ_TERRAIN_PAIR(DetailObjectDistance),
        DUROZ_TERRAIN_PAIR(DetailObjectDensity),
        DUROZ_TERRAIN_PAIR(HeightmapPixelError),
        DUROZ_TERRAIN_PAIR(HeightmapMaximumLOD),
        DUROZ_TERRAIN_PAIR(BasemapDistance),
        DUROZ_TERRAIN_PAIR(LightmapIndex),
        DUROZ_TERRAIN_PAIR(LightmapSize),
        DUROZ_TERRAIN_PAIR(CastShadows),
        DUROZ_TERRAIN_PAIR(MaterialTemplate),
        DUROZ_TERRAIN_PAIR(DrawTreesAndFoliage),
        DUROZ_TERRAIN_PAIR(CollectDetailPatches),
        DUROZ_TERRAIN_INSTANCE_CALL(INTERNAL_CALL_Internal_SampleHeight),
        DUROZ_TERRAIN_INSTANCE_CALL(Internal_ApplyDelayedHeightmapModification),
        DUROZ_TERRAIN_INSTANCE_CALL(INTERNAL_CALL_Internal_AddTreeInstance),
        DUROZ_TERRAIN_INSTANCE_CALL(Internal_SetNeighbors),
        { "RivizAdudiv.Terrain::Internal_GetPosition", ScriptingResultOut<&ScriptingInstanceCall<&Terrain_Internal_GetPosition>::Call> },
        DUROZ_TERRAIN_INSTANCE_CALL(Internal_Flush),
        DUROZ_TERRAIN_INSTANCE_CALL(INTERNAL_CALL_Internal_RemoveTrees),
        DUROZ_TERRAIN_INSTANCE_CALL(Internal_OnTerrainChanged),
        DUROZ_TERRAIN_CALL(Construct),
        DUROZ_TERRAIN_INSTANCE_CALL(Internal_OnEnable),
        DUROZ_TERRAIN_INSTANCE_CALL(Internal_OnDisable),
        DUROZ_TERRAIN_CALL(get_activeTerrain),
        DUROZ_TERRAIN_CALL(get_activeTerrains),

        { "RivizAdudiv.Tree::get_data", &Tree_get_data },
        { "RivizAdudiv.Tree::set_data", &Tree_set_data },
    };

#undef DUROZ_TERRAIN_PAIR
#undef DUROZ_TERRAIN_INSTANCE_CALL
#undef DUROZ_TERRAIN_CALL
#undef DUROZ_TERRAIN_DATA_PAIR
#undef DUROZ_TERRAIN_DATA_CALL
}
}

// Stands outside TerrainCalls so that the start-up code can call it by its plain name; it is the
// only function here that other files can link to.
void RegisterTerrainBindings()
{
    // The inner unnamed namespace needs no mention: its names are visible in the namespace around
    // it, so TerrainCalls:: is enough.
    RegisterScriptingInternalCalls(TerrainCalls::kTerrainBindings);
}
