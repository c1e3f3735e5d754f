// Reads a projector's matrix file: keyword commands (Offset, Translate, Rotate, Scale, Lens,
// Frustum) that build a compositor's model-view and projection correction matrices.
#ifndef TOVK_MATRIXFILE_H
#define TOVK_MATRIXFILE_H

namespace tovk {

class Compositor;

class MatrixFile {
public:
    // False when the file cannot be opened (nothing is changed then); true otherwise.
    static bool load(const char* path, Compositor& compositor);
};

} // namespace tovk

#endif
