// The GUI's progress object: registered process-wide and forwarding to its dialog.
#include "app/QVarnelProgress.h"

#include <QProgressDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Constructing the progress object makes it the process-wide instance and builds a hidden dialog
// titled Loading Files with a 4000 ms minimum duration. Each call on the object is checked against
// that dialog, and leaving the inner scope must clear the instance again.
TEST(QVarnelProgress, ForwardsToTheLoadingFilesDialog) {
    QWidget parent;
    {
        QVarnelProgress progress(&parent);
        EXPECT_EQ(wexaUtil::Progress::instance(), &progress);
        QProgressDialog* dialog = progress.dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Loading Files"));
        EXPECT_EQ(progress.minimumDuration(), 4000);
        EXPECT_FALSE(dialog->isVisible());

        progress.start(10);
        EXPECT_EQ(dialog->maximum(), 10);
        progress.setLabel("reading frames");
        EXPECT_EQ(dialog->labelText(), QStringLiteral("reading frames"));
        progress.setProgress(4, 20);
        EXPECT_EQ(dialog->value(), 4);
        EXPECT_EQ(dialog->maximum(), 20);
        EXPECT_FALSE(progress.isCanceled());
        progress.setMinimumDuration(100);
        EXPECT_EQ(dialog->minimumDuration(), 100);

        // Cancelling hides the dialog and sets the flag; the next start clears the flag, so one
        // cancelled load does not stop the next.
        progress.cancel();
        EXPECT_TRUE(progress.isCanceled());
        EXPECT_FALSE(dialog->isVisible());
        progress.start(5);
        EXPECT_FALSE(progress.isCanceled());
        progress.setProgress(5, 5); // reaching the maximum finishes
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(wexaUtil::Progress::instance(), nullptr);
}

} // namespace
