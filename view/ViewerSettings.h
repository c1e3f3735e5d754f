#pragma once
// The viewer's user settings between runs: "VarnelViewer/varnelviewer.ini" (overlays, view
// offset, background, decoder, render mode, export options, fade and slide duration) and
// "VarnelViewer/varnelviewer_view.ini" (the five viewpoints), both under the per-user data
// folder. Loading applies every value to a DomeRenderer, clamped to the ranges the option
// dialog offers; saving writes both files atomically and keeps the keys it does not own.
#include <optional>
#include <string>

#include "view/CubeFace.h"
#include "view/RenderMode.h"

class DomeRenderer;

class ViewerSettings {
public:
    struct ViewChoice {
        RenderMode mode;
        CubeFace face; // meaningful for CubeFace only
    };

    // The folder both files lie in: userDataFolder() + "VarnelViewer/" (created if missing).
    static std::string defaultFolder();
    static std::string settingsFilePath(const std::string& folder);
    static std::string viewpointsFilePath(const std::string& folder);

    // Reads both files of the folder (missing files or keys give the defaults) into renderer.
    static void load(DomeRenderer& renderer, const std::string& folder);
    static void load(DomeRenderer& renderer) { load(renderer, defaultFolder()); }
    // Writes both files of the folder. False when either could not be written; a file that
    // could not be written is left as it was.
    static bool save(const DomeRenderer& renderer, const std::string& folder);
    static bool save(const DomeRenderer& renderer) { return save(renderer, defaultFolder()); }

    // The "view" text of a render mode (and, for CubeFace, of the face): "Camera", "Sliced",
    // "CubeFront" .. "CubeBottom", "DomeMaster", "Panorama".
    static std::string viewText(RenderMode mode, CubeFace face);
    // The mode (and face) a "view" text stands for; none for an unknown text.
    static std::optional<ViewChoice> parseViewText(const std::string& text);
};
