#pragma once
// The once-per-frame step of everything animated: the global clock, the three registries of
// value transitions and the timeline. The view widget calls animationTick() on every tick.
#include "animation/OnOffFade.h"
#include "animation/TransitionRegistry.h"
#include "animation/ValueTransition.h"

#include <functional>

namespace wexaAnimation {

// The registries of animated values, stepped by animationTick().
TransitionRegistry<FloatTransition>& floatTransitions();
TransitionRegistry<VectorTransition>& vectorTransitions();
TransitionRegistry<OnOffFade>& fades();

// The step of the keyframe timeline, run last in every tick. The timeline lives with the
// script engine, which installs this step when it starts; until then a tick moves the clock
// and the value transitions only. An empty function removes the step.
void setTimelineStep(std::function<void()> step);

// Updates the global clock, steps the fades, the float and the vector transitions, then
// runs the timeline step. Returns whether a value transition moved.
bool animationTick();

} // namespace wexaAnimation
