#pragma once
// Save As Movie: the movie option dialog, then a file dialog; every frame of the shown
// sequence or movie (movies stepped frame by frame, apart from the view's own playback) is
// drawn off-screen in the view's render mode and encoded as a movie or written as a numbered
// image sequence, under a progress dialog with Cancel. A cancelled or failed export removes
// what it wrote and says why. The options are kept in the renderer and in the settings file's
// "MovieOption" group.
class QMovieOptionDialog;
class QVarnelWidget;
class QWidget;

// Runs the dialogs and the export over parent; true when a movie or sequence was written.
bool saveViewAsMovie(QWidget* parent, QMovieOptionDialog& optionDialog, QVarnelWidget& view);

// Whether the shown source has frames to export (a sequence or a movie).
bool viewHasFrames(const QVarnelWidget& view);
