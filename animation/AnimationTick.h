#pragma once
// The once-per-frame step of everything animated: the global clock, the three registries of
// value transitions and the timeline. The view widget calls animationTick() on every tick.
#include "animation/OnOffFade.h"
#include "animation/TransitionRegistry.h"
#include "animation/ValueTransition.h"

namespace wexaAnimation {

// The registries of animated values, stepped by animationTick().
TransitionRegistry<FloatTransition>& floatTransitions();
TransitionRegistry<VectorTransition>& vectorTransitions();
TransitionRegistry<OnOffFade>& fades();

// Updates the global clock, steps the fades, the float and the vector transitions, then
// updates the timeline. Returns whether a value transition moved.
bool animationTick();

} // namespace wexaAnimation
