#pragma once
// How the dome view presents its content: from the camera inside the dome, through the
// per-host projector correction, as one cube face, as the flat dome master, or as the
// panorama background.

enum class RenderMode : int {
    Camera = 0,     // perspective view from the virtual camera inside the dome
    Sliced = 1,     // view through the render compositor with the host's correction
    CubeFace = 2,   // one 90-degree face of a cube around the viewer (see CubeFace)
    DomeMaster = 3, // the flat fisheye-disc layout
    Panorama = 4,   // the background colour only
};
