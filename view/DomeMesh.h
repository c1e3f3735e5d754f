#pragma once
// The geometry of the six sky meshes: for each source layout (cube map, dome master,
// equirectangular panorama) a sphere mesh on the inside of the unit hemisphere and a disc
// mesh for the flat dome-master layout. Each function emits its mesh in immediate mode
// (to be compiled into a display list by the caller). n is the number of sectors in
// azimuth and of rings in elevation.

namespace wexaMedia::DomeMesh {

// Texture coordinate (s, t) of the dome-master sphere for the dome point at azimuth
// parameter phi and elevation theta (radians), turned by the view offset (degrees).
struct TexCoord {
    double s;
    double t;
};
TexCoord domeMasterTexCoord(double phi, double theta, float azimuthDeg, float elevationDeg);

void emitCubeSphere(int n);
void emitCubeDisc(int n);
void emitDomeMasterSphere(int n, float azimuthDeg, float elevationDeg);
void emitDomeMasterDisc(int n);
void emitPanoramaSphere(int n, float verticalScale, float verticalOffset);
void emitPanoramaDisc(int n, float verticalScale, float verticalOffset);

} // namespace wexaMedia::DomeMesh
