#pragma once
// Progress reporting for long operations: a base with plain bookkeeping that the GUI
// overrides with a progress dialog, and the one process-wide progress object.
#include <string>

namespace wexaUtil {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(int maximum);
    virtual void setLabel(const std::string& text);
    virtual void setProgress(int value, int maximum);
    virtual void finish();
    virtual void cancel();
    virtual bool isCanceled();
    virtual void setMinimumDuration(int ms);
    virtual int minimumDuration();

    // The process-wide progress object (null until one is registered; not owned).
    static Progress* instance();
    static void setInstance(Progress* progress);

protected:
    int value = 0;
    int maximum = 100;
    bool canceled = false;
    int minimumDuration_ = 200;
    std::string label = "Processing...";
};

} // namespace wexaUtil
