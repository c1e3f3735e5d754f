#pragma once
// Animated values stepped by the animation tick: a float or a three-component vector that
// moves linearly from a start to a target over a duration, and an on/off fade whose level
// rises or falls between 0 and 1.
#include <array>

namespace wexaAnimation {

constexpr double DefaultTransitionDuration = 1.0;

// A value of type T (float or Vector3) moving from a start to a target.
template <typename T>
class ValueTransition {
public:
    ValueTransition() : ValueTransition(T{}) {}
    explicit ValueTransition(T value) : value_(value), start_(value), target_(value) {}

    // Starts moving from the current value to `target` over `duration` seconds; a negative
    // duration means the default, 0 jumps at once. A target equal to the value does nothing.
    void setTarget(const T& target, double duration = -1.0) {
        if (target == value_)
            return;
        start_ = value_;
        target_ = target;
        duration_ = duration < 0.0 ? DefaultTransitionDuration : duration;
        progress_ = 0.0;
        moving_ = true;
        if (duration_ == 0.0)
            land();
    }
    // Sets the value at once and stops any movement.
    void setValue(const T& value) {
        value_ = start_ = target_ = value;
        moving_ = false;
    }
    const T& value() const { return value_; }
    const T& target() const { return target_; }
    bool isMoving() const { return moving_; }

    // Advances by dt seconds; returns whether the value moved.
    bool step(double dt) {
        if (!moving_)
            return false;
        progress_ += dt / duration_;
        if (progress_ >= 1.0)
            land();
        else
            value_ = start_ + (target_ - start_) * static_cast<float>(progress_);
        return true;
    }

private:
    void land() {
        value_ = target_;
        progress_ = 1.0;
        moving_ = false;
    }

    T value_, start_, target_;
    double duration_ = DefaultTransitionDuration;
    double progress_ = 1.0;
    bool moving_ = false;
};

// A three-component vector with the arithmetic the transitions need.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

using FloatTransition = ValueTransition<float>;
using VectorTransition = ValueTransition<Vector3>;

} // namespace wexaAnimation
