#pragma once
// The hand-off of the Sliced view to the projector-correction compositor (libtovk): finds
// this host's correction files in the "correction" folder beside the program, sets the
// compositor up on the first Sliced frame and brackets every Sliced frame with the
// compositor's calls. GUI thread only, with the view's GL context current.
#include <string>

class ProjectorCorrection {
public:
    // What the correction supplies to a frame begun by beginFrame(): for each matrix it does
    // not supply, the frame sets its own.
    struct Frame {
        bool offscreen = false;  // rendered into the compositor, drawn corrected by endFrame
        bool projection = false; // the projection matrix comes from the correction
        bool modelView = false;  // the model-view matrix comes from the correction
    };

    ProjectorCorrection() = default;
    // Deletes the compositor (the GL context it was set up in must be current).
    ~ProjectorCorrection();
    ProjectorCorrection(const ProjectorCorrection&) = delete;
    ProjectorCorrection& operator=(const ProjectorCorrection&) = delete;

    // The program's folder, holding the "correction" folder. Read at set-up and whenever the
    // correction is loaded again.
    void setProgramFolder(const std::string& folder) { programFolder_ = folder; }
    const std::string& programFolder() const { return programFolder_; }

    // Before the set-up the name is only stored; afterwards that host's correction is loaded
    // into the compositor and the stored name stays as it was.
    void setHostName(const std::string& name);
    const std::string& hostName() const { return hostName_; }

    // The correction files of a host.
    std::string distortionMapPath(const std::string& host) const;
    std::string blendMapPath(const std::string& host) const;
    std::string cameraFilePath(const std::string& host) const;

    // Creates and configures the compositor on the first call, then loads the stored host's
    // correction; later calls do nothing.
    void setUp();
    bool isReady() const { return ready_; }
    // The compositor's id in the library (meaningful once ready).
    unsigned int compositorId() const { return id_; }

    // Starts a Sliced frame: with a distortion map the frame is rendered off-screen into the
    // compositor; otherwise it is drawn directly, under the correction's matrices where the
    // camera file gives them (each pushed on its stack). Sets the compositor up if needed.
    Frame beginFrame();
    // Ends the frame begun by beginFrame: draws the corrected picture into the window, or
    // pops the matrices that were pushed.
    void endFrame(const Frame& frame);

private:
    void loadCorrection(const std::string& host);
    std::string correctionFile(const char* pattern, const std::string& host) const;

    std::string programFolder_;
    std::string hostName_;
    bool ready_ = false;
    unsigned int id_ = 0;
};
