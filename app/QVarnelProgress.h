#pragma once
// The GUI's process-wide progress object: forwards the progress operations to a
// "Loading Files" progress dialog and registers itself as wexaUtil::Progress::instance().
#include "util/Progress.h"

#include <QPointer>
#include <QProgressDialog>

class QWidget;

class QVarnelProgress : public wexaUtil::Progress {
public:
    explicit QVarnelProgress(QWidget* parent);
    ~QVarnelProgress() override;
    QVarnelProgress(const QVarnelProgress&) = delete;
    QVarnelProgress& operator=(const QVarnelProgress&) = delete;

    void start(int maximum) override;
    void setLabel(const std::string& text) override;
    void setProgress(int value, int maximum) override;
    void finish() override;
    void cancel() override;
    bool isCanceled() override;
    void setMinimumDuration(int ms) override;
    int minimumDuration() override;

    QProgressDialog* dialog() const { return dialog_; }

private:
    // Owned by the parent widget; the guard notices when the parent went first.
    QPointer<QProgressDialog> dialog_;
};
