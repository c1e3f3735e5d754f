#pragma once
// The parts of a LightWave scene as the scene holder keeps them: the loaded-scene record with
// its frame rate, a scene item that follows the scene's time and draws itself, and a named
// camera. A scene reader makes them; the holder owns them.
#include <string>

namespace wexaMedia {

// The loaded scene as a whole.
struct LWSceneRecord {
    double framesPerSecond = 30.0;
};

// One drawable part of the scene (an object with its motion).
class LWSceneItem {
public:
    virtual ~LWSceneItem() = default;
    // Moves the item to the scene time, in seconds.
    virtual void setTime(double seconds) = 0;
    // Draws the item under the current matrices (GL context current).
    virtual void draw() = 0;
};

// A camera of the scene, listed by name for the choice of the viewing camera.
struct LWSceneCamera {
    std::string name;
};

} // namespace wexaMedia
