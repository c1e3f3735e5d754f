#pragma once
// The face of the cube around the viewer that the CubeFace render mode shows.

enum class CubeFace : int {
    Front = 0,
    Back = 1,
    Left = 2,
    Right = 3,
    Top = 4,
    Bottom = 5,
};
