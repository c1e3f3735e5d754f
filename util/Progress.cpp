/*
 * A plain progress record (value, maximum, label, cancel flag) plus one process-wide pointer that
 * setInstance stores and instance() returns, null until it is set.
 */
#include "util/Progress.h"

namespace wexaUtil {

namespace {
Progress* current = nullptr;
}

void Progress::start(int max) {
    value = 0;
    maximum = max;
    canceled = false;
}

void Progress::setLabel(const std::string& text) {
    label = text;
}

void Progress::setProgress(int v, int max) {
    value = v;
    maximum = max;
    // Reaching or passing the maximum counts as done; cancel() also ends through finish().
    if (v >= max)
        finish();
}

void Progress::finish() {}

void Progress::cancel() {
    canceled = true;
    finish();
}

bool Progress::isCanceled() {
    return canceled;
}
void Progress::setMinimumDuration(int ms) {
    minimumDuration_ = ms;
}
int Progress::minimumDuration() {
    return minimumDuration_;
}

Progress* Progress::instance() {
    return current;
}
void Progress::setInstance(Progress* progress) {
    current = progress;
}

} // namespace wexaUtil
