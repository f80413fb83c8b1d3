// Linking of procedural packages, the on-disk cache of generated outputs and the folder it uses.
// The link and the cache run on the procedural-texture system's worker.
#pragma once

#include <vector>
#include "Runtime/Textures/Procedural/SubstanceTypes.h"

class ProceduralMaterial;

using ProceduralMaterialList = std::vector<ProceduralMaterial*, stl_allocator<ProceduralMaterial*, kMemSubstance>>;

// Links the packages of the materials into one block and gives them one shared kit handle;
// materials that fail are marked broken.
void PackSubstances(const ProceduralMaterialList& materials);
// Shuffled outputs for each texture; 0 or the kit's error code.
int ShuffleOutputs(SubstanceKit::LinkerHandle* handle, ProceduralMaterial& material);

// The cache folder of the material: the 16 hash bytes in decimal, without separators.
core::string SubstanceCacheFolderName(const Hash128& hash);
// For loading behaviours 4 and 5: true when every output came from the cache (their UIDs go
// into cached).
bool LoadCachedOutputs(ProceduralMaterial& material, SubstanceUIDSet& cached);
void SaveCachedOutputs(ProceduralMaterial& material, const SubstanceResults& computed, const SubstanceUIDSet& cached);
