#include "animation/AnimationTick.h"

#include "animation/GlobalTime.h"

#include <utility>

namespace wexaAnimation {

TransitionRegistry<FloatTransition>& floatTransitions() {
    static TransitionRegistry<FloatTransition> registry;
    return registry;
}

TransitionRegistry<VectorTransition>& vectorTransitions() {
    static TransitionRegistry<VectorTransition> registry;
    return registry;
}

TransitionRegistry<OnOffFade>& fades() {
    static TransitionRegistry<OnOffFade> registry;
    return registry;
}

namespace {
std::function<void()>& timelineStep() {
    static std::function<void()> step;
    return step;
}
} // namespace

void setTimelineStep(std::function<void()> step) {
    timelineStep() = std::move(step);
}

bool animationTick() {
    bool moved = false;
    GlobalTime* clock = GlobalTime::instance();
    clock->update();
    const double dt = clock->getDt();
    moved = fades().step(dt) || moved;
    moved = floatTransitions().step(dt) || moved;
    moved = vectorTransitions().step(dt) || moved;
    // A copy: the step runs scripts, and a script that starts another engine installs the
    // step anew while this one runs.
    const std::function<void()> step = timelineStep();
    if (step)
        step();
    return moved;
}

} // namespace wexaAnimation
