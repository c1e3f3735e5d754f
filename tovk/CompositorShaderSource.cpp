/*
 * Builds the GLSL texts the compositor compiles. The vertex text passes on the fixed-function
 * position and texture unit 0's coordinates. The fragment text is assembled from fixed pieces in
 * this order: uniform declarations that match the chosen options, then one sampling body, then
 * optional exposure and gamma, then an optional colour matrix. The sampling body is a distortion
 * lookup (plain or antialiased) or a direct 2D or cube-map read. Each uniform is declared only
 * when a later piece reads it, so a mode without HDR has no exposure or gamma uniform to set.
 */
#include "tovk/CompositorShaderSource.h"

#include "tovk/tovk.h"

namespace tovk {

namespace {

// Looks up the distortion map at the flipped coordinate and turns its colour into an image
// coordinate. The red channel, read as a byte, gives a whole-number cell: its value mod 16 for s
// and its value over 16, floored, for t. Blue and green add the fraction, and dividing by 16
// brings the result into 0..1. Example: a red byte of 35 and blue 0.5 give s = (0.5 + 3) / 16 =
// 0.21875. A pure black map texel yields opaque black.
const char* const plainDistortionBody =
    "    vec4 texCoord;\n"
    "    vec4 distColor;\n"
    "    vec4 tmp = gl_TexCoord[0];\n"
    "    tmp.t = 1.0 - tmp.t\n"
    ";    distColor = texture2D(textureDistortion, tmp.st);\n"
    "\n"
    "    texCoord.s = (distColor.b + mod(floor(distColor.r * 255.5), 16.0)) / 16.0;\n"
    "    texCoord.t = 1.0 - (distColor.g + floor(floor(distColor.r * 255.5) / 16.0)) / 16.0;\n"
    "\n"
    "    if (distColor.r == 0.0 && distColor.g == 0.0 && distColor.b == 0.0)\n"
    "       gl_FragColor = vec4(0.0,0.0,0.0,1.0);\n"
    "   else\n"
    "       gl_FragColor = texture2D(textureImage,  texCoord.st);\n";

// Decodes like the plain body, then mixes the centre sample with its four edge neighbours. Each is
// weighted by its share of their summed r+g+b, so brighter samples count more; alpha is forced to
// 1.
const char* const antialiasedDistortionBody =
    "    vec4 flagColor;\n"
    "    vec4 texCoord;\n"
    "    vec4 distColor;\n"
    "    vec4 tmp = gl_TexCoord[0];\n"
    "    tmp.t = 1.0 - tmp.t\n"
    ";    distColor = texture2D(textureDistortion, tmp.st);\n"
    "\n"
    "    texCoord.s = (distColor.b + mod(floor(distColor.r * 255.5), 16.0)) / 16.0;\n"
    "    texCoord.t = 1.0 - (distColor.g + floor(floor(distColor.r * 255.5) / 16.0)) / 16.0;\n"
    "\n"
    "   if(floor(distColor.r * 255.0) >= 240.0){\n"
    "       texCoord.s = (distColor.b + mod(floor(distColor.r * 255.0), 16.0)) / 16.0;\n"
    "       texCoord.t = 1.0 - (distColor.g + floor(floor(distColor.r * 255.0) / 16.0)) / 16.0;\n"
    "   }\n"
    "   // Bilinear interpolation\n"
    "   float div = 1.0/2048.0;\n"
    "   //\n"
    "   vec4 colorOrg = texture2D(textureImage,  texCoord.st);\n"
    "   vec4 colorL = texture2D(textureImage,  texCoord.st + vec2(-div,0));\n"
    "   vec4 colorR = texture2D(textureImage,  texCoord.st + vec2(div,0));\n"
    "   vec4 colorT = texture2D(textureImage,  texCoord.st + vec2(0,div));\n"
    "   vec4 colorB = texture2D(textureImage,  texCoord.st + vec2(0,-div));\n"
    "   vec4 colorLT = texture2D(textureImage,  texCoord.st + vec2(-div,div));\n"
    "   vec4 colorLB = texture2D(textureImage,  texCoord.st + vec2(-div,-div));\n"
    "   vec4 colorRT = texture2D(textureImage,  texCoord.st + vec2(div,div));\n"
    "   vec4 colorRB = texture2D(textureImage,  texCoord.st + vec2(div,-div));\n"
    "   float sumOrg = colorOrg.r + colorOrg.g + colorOrg.b;\n"
    "   float sumL = colorL.r + colorL.g + colorL.b;\n"
    "   float sumR = colorR.r + colorR.g + colorR.b;\n"
    "   float sumT = colorT.r + colorT.g + colorT.b;\n"
    "   float sumB = colorB.r + colorB.g + colorB.b;\n"
    "   float sumLT = colorLT.r + colorLT.g + colorLT.b;\n"
    "   float sumLB = colorLB.r + colorLB.g + colorLB.b;\n"
    "   float sumRT = colorRT.r + colorRT.g + colorRT.b;\n"
    "   float sumRB = colorRB.r + colorRB.g + colorRB.b;\n"
    "\n"
    "   float sumAll =\n"
    "       sumL+sumR+sumT+sumB+\n"
    "       sumOrg;\n"
    "   vec4 hokann =\n"
    "       colorL*(sumL/sumAll) +\n"
    "       colorR*(sumR/sumAll) +\n"
    "       colorT*(sumT/sumAll) +\n"
    "       colorB*(sumB/sumAll) +\n"
    "       colorOrg*(sumOrg/sumAll);\n"
    "   if (distColor.r == 0.0 && distColor.g == 0.0 && distColor.b == 0.0)\n"
    "       flagColor = vec4(0.0,0.0,0.0,1.0);\n"
    "   else\n"
    "       flagColor = hokann;\n"
    "   flagColor.a = 1.0;\n"
    "   gl_FragColor = flagColor;\n";

} // namespace

const char* compositorVertexSource() {
    return "void main()\n{\ngl_Position = ftransform();\ngl_TexCoord[0] = gl_MultiTexCoord0;\n}\n";
}

std::string compositorFragmentSource(unsigned int effectMode, bool shaderDistortion, bool antialias, bool texture2D) {
    const bool hdr = (effectMode & TOVK_EFFECT_HDR) != 0;
    const bool colorMatrix = (effectMode & TOVK_EFFECT_COLORMATRIX) != 0;
    // A target that is not 2D is read as a cube map, sampled with three coordinates below.
    std::string source = texture2D ? "uniform sampler2D textureImage;\n" : "uniform samplerCube textureImage;\n";
    if (hdr)
        source += "uniform vec4 exposure;\nuniform vec4 gamma;\n";
    if (shaderDistortion)
        source += "uniform sampler2D textureDistortion;\n";
    if (colorMatrix)
        source += "uniform mat4 colorMatrix;\n";
    source += "void main()\n{\n";
    if (shaderDistortion)
        source += antialias ? antialiasedDistortionBody : plainDistortionBody;
    else if (texture2D)
        source += "    gl_FragColor = texture2D(textureImage, gl_TexCoord[0].st);\n";
    else
        source += "    gl_FragColor = textureCube(textureImage, gl_TexCoord[0].stp);\n";
    // Exposure scales each channel before gamma raises it to a power; the colour matrix then acts
    // on that result.
    if (hdr)
        source += "    gl_FragColor = gl_FragColor * exposure;\n    gl_FragColor = pow(gl_FragColor, gamma);\n";
    if (colorMatrix)
        source += "    gl_FragColor = colorMatrix * gl_FragColor;\n";
    source += "}\n";
    return source;
}

} // namespace tovk
