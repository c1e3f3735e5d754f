// Fuzzes the projector matrix-file reader through the library's compositor, which needs no
// GL context for its matrices.
#include "tests/fuzz/FuzzFile.h"
#include "tovk/Compositor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = varnelFuzz::writeInput("matrix.cfg", data, size);
    tovk::Compositor compositor;
    compositor.loadMatrixFile(path.c_str());
    float frustum[6];
    compositor.getProjectionFrustum(frustum);
    float x, y, z, w;
    compositor.getModelViewQuatenion(x, y, z, w);
    compositor.getModelViewTranslation(x, y, z);
    return 0;
}
