#pragma once
// One stored camera of the dome view (number keys 1 to 5): position, angles and zoom.

struct Viewpoint {
    float x = 0.0f; // position, dome units
    float y = 0.0f;
    float z = 0.0f;
    float angleX = 0.0f; // pitch, degrees
    float angleY = 0.0f; // yaw, degrees
    float zoom = 60.0f;  // vertical field of view, degrees
};
