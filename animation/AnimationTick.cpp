#include "animation/AnimationTick.h"

#include "animation/GlobalTime.h"
#include "animation/Timeline.h"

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

bool animationTick() {
    bool moved = false;
    GlobalTime* clock = GlobalTime::instance();
    clock->update();
    const double dt = clock->getDt();
    moved = fades().step(dt) || moved;
    moved = floatTransitions().step(dt) || moved;
    moved = vectorTransitions().step(dt) || moved;
    Timeline::instance()->update();
    return moved;
}

} // namespace wexaAnimation
