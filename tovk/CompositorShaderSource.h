// The compositor's GLSL texts, assembled from fixed fragments by effect mode, distortion
// options and the buffer's texture target.
#ifndef TOVK_COMPOSITORSHADERSOURCE_H
#define TOVK_COMPOSITORSHADERSOURCE_H

#include <string>

namespace tovk {

const char* compositorVertexSource();

// `shaderDistortion`: the DISTORTION bit is set and the distortion is not done by a mesh.
std::string compositorFragmentSource(unsigned int effectMode, bool shaderDistortion, bool antialias, bool texture2D);

} // namespace tovk

#endif
