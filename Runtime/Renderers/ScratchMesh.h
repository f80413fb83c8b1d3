// Meshes the engine fills for its own drawing (text layouts): kept by instance ID, so a mesh
// destroyed elsewhere is made again instead of being used or destroyed twice.
#pragma once

class Mesh;

// The mesh whose instance ID `meshID` holds; when it is gone, a new hidden mesh that is never
// saved (hide flags 13), its ID stored back. Null only when no mesh can be made.
Mesh* FindOrCreateScratchMesh(int& meshID);
