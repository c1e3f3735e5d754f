/*
 * Holds one program clock in a singleton slot: a new GlobalTime publishes itself there,
 * destruction withdraws it, and instance() returns what the slot holds. update() either adds 1/fps
 * or reads the 64-bit extended millisecond clock minus origin_, which setTime() places.
 */
#include "animation/GlobalTime.h"

#include "animation/SingletonSlot.h"
#include "util/SystemClock.h"

#include <memory>

namespace wexaAnimation {

namespace {
SingletonSlot<GlobalTime>& slot() {
    // Never destroyed: objects that scripts own may still go when the program ends.
    static SingletonSlot<GlobalTime>* instances = new SingletonSlot<GlobalTime>;
    return *instances;
}
} // namespace

GlobalTime* GlobalTime::instance() {
    return slot().instance();
}

GlobalTime::GlobalTime() {
    slot().publish(this);
}

GlobalTime::~GlobalTime() {
    slot().withdraw(this);
}

double GlobalTime::clockSeconds() {
    const std::uint32_t now = wexaUtil::clockMilliseconds();
    if (!clockStarted_) {
        clockMs_ = now;
        clockStarted_ = true;
    } else {
        // Unsigned difference: correct across the 32-bit wrap of the millisecond clock.
        clockMs_ += static_cast<std::uint32_t>(now - lastClockMs_);
    }
    // Kept for the next difference: last 4294967290 and now 5 adds 11 ms.
    lastClockMs_ = now;
    return static_cast<double>(clockMs_) * 0.001;
}

void GlobalTime::update() {
    // dt_ stays untouched here; getDt() reports 1/fps instead, about 0.0333 s at 30 fps.
    if (constantInterval_) {
        time_ += 1.0 / fps_;
        return;
    }
    const double t = clockSeconds() - origin_;
    dt_ = t - time_;
    // A negative step is stored as zero, so transitions never step backwards.
    if (dt_ < 0.0)
        dt_ = 0.0;
    time_ = t;
}

void GlobalTime::setFps(float fps) {
    fps_ = fps > 0.0f ? fps : 30.0f;
}
float GlobalTime::getFps() const {
    return fps_;
}
void GlobalTime::setConstantInterval(bool constant) {
    constantInterval_ = constant;
}
bool GlobalTime::getConstantInterval() const {
    return constantInterval_;
}
void GlobalTime::setDt(double dt) {
    dt_ = dt;
}
double GlobalTime::getDt() const {
    return constantInterval_ ? 1.0 / fps_ : dt_;
}

void GlobalTime::setTime(double seconds) {
    // Later updates then read seconds plus the time elapsed since this call.
    origin_ = clockSeconds() - seconds;
    time_ = seconds;
}

double GlobalTime::getTime() const {
    return time_;
}

} // namespace wexaAnimation
