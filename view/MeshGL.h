#pragma once
// Draws a mesh's plain vertex data with fixed-function GL, the one place where sky geometry
// meets GL: called while a display list compiles, it records the mesh in the list.
#include "view/DomeMesh.h"

namespace wexaMedia {

void emitMesh(const DomeMesh::MeshData& mesh);

} // namespace wexaMedia
