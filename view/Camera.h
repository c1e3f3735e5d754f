#pragma once
// The dome view's virtual camera: position, pitch, yaw, field of view and clip planes. The
// renderer owns the one camera value; the view widget reads and writes it there.
#include "view/Viewpoint.h"

struct Camera {
    // The camera never sits exactly at the centre of the dome.
    static constexpr float RestZ = 0.000001f;

    float x = 0.0f; // position, dome units
    float y = 0.0f;
    float z = RestZ;
    float angleX = 0.0f; // pitch, degrees
    float angleY = 0.0f; // yaw, degrees
    float zoom = 60.0f;  // vertical field of view, degrees
    float nearClip = 0.01f;
    float farClip = 10000.0f;

    Viewpoint viewpoint() const { return Viewpoint{x, y, z, angleX, angleY, zoom}; }
    // Takes position, angles and zoom; a stored position of (0, 0, 0) puts the camera at
    // (0, 0, RestZ).
    void recall(const Viewpoint& v) {
        x = v.x;
        y = v.y;
        z = (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) ? RestZ : v.z;
        angleX = v.angleX;
        angleY = v.angleY;
        zoom = v.zoom;
    }
};
