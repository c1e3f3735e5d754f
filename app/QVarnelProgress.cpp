#include "app/QVarnelProgress.h"

#include <QCoreApplication>

QVarnelProgress::QVarnelProgress(QWidget* parent) : dialog_(new QProgressDialog(parent)) {
    dialog_->setWindowTitle(QCoreApplication::translate("QVarnelMainWindow", "Loading Files"));
    dialog_->setMinimumDuration(4000);
    // Nothing is in progress yet: stop the dialog's own show timer until start().
    dialog_->reset();
    dialog_->hide();
    wexaUtil::Progress::setInstance(this);
}

QVarnelProgress::~QVarnelProgress() {
    if (wexaUtil::Progress::instance() == this)
        wexaUtil::Progress::setInstance(nullptr);
}

void QVarnelProgress::start(int maximum) {
    Progress::start(maximum);
    if (!dialog_)
        return;
    dialog_->reset();
    dialog_->setMaximum(maximum);
    dialog_->setValue(0);
}

void QVarnelProgress::setLabel(const std::string& text) {
    Progress::setLabel(text);
    if (dialog_)
        dialog_->setLabelText(QString::fromLocal8Bit(text.c_str()));
}

void QVarnelProgress::setProgress(int value, int maximum) {
    // The base finishes when value reaches maximum; update the dialog first.
    if (dialog_) {
        dialog_->setMaximum(maximum);
        dialog_->setValue(value);
    }
    QCoreApplication::processEvents();
    Progress::setProgress(value, maximum);
}

void QVarnelProgress::finish() {
    Progress::finish();
    if (dialog_) {
        dialog_->reset();
        dialog_->close();
    }
}

void QVarnelProgress::cancel() {
    // The dialog's cancel hides it; a further reset would clear its cancelled mark.
    Progress::cancel();
    if (dialog_)
        dialog_->cancel();
}

bool QVarnelProgress::isCanceled() {
    // Cancelled from code (cancel) or by the user (the dialog's button).
    return canceled || (dialog_ && dialog_->wasCanceled());
}

void QVarnelProgress::setMinimumDuration(int ms) {
    Progress::setMinimumDuration(ms);
    if (dialog_)
        dialog_->setMinimumDuration(ms);
}

int QVarnelProgress::minimumDuration() {
    return dialog_ ? dialog_->minimumDuration() : Progress::minimumDuration();
}
