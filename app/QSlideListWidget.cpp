/*
 * Holds the slide paths as top-level items of a one-column tree. Drags that start inside the tree
 * go to QTreeWidget's own handling, which reorders items. Drags from anywhere else are accepted at
 * enter, move and drop, and the local files among their URLs become appended items. paths() reads
 * the item texts back in row order.
 */
#include "app/QSlideListWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

QSlideListWidget::QSlideListWidget(QWidget* parent) : QTreeWidget(parent) {
    setAcceptDrops(true);
}

void QSlideListWidget::insertPaths(int row, const QStringList& paths) {
    // Out-of-range rows are pulled into range: with 3 items, row 7 becomes 3 (append) and row -1
    // becomes 0.
    row = std::clamp(row, 0, topLevelItemCount());
    for (const QString& path : paths) {
        auto* item = new QTreeWidgetItem(QStringList{path}); // owned by the tree once inserted
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
        // The post-increment keeps the given order: inserting [P, Q] at row 1 puts P at 1 and Q at
        // 2.
        insertTopLevelItem(row++, item);
    }
}

void QSlideListWidget::appendPaths(const QStringList& paths) {
    insertPaths(topLevelItemCount(), paths);
}

QStringList QSlideListWidget::paths() const {
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        out << topLevelItem(i)->text(0);
    return out;
}

bool QSlideListWidget::isOutsideDrag(const QDropEvent* event) const {
    // A drag from another application has no source widget, so it also counts as outside.
    return event->source() != this;
}

void QSlideListWidget::dragEnterEvent(QDragEnterEvent* event) {
    // The tree's internal-move mode refuses anything from outside; files are welcome.
    if (isOutsideDrag(event)) {
        event->acceptProposedAction();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
}

void QSlideListWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (isOutsideDrag(event)) {
        event->acceptProposedAction();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
}

void QSlideListWidget::dropEvent(QDropEvent* event) {
    if (!isOutsideDrag(event)) {
        QTreeWidget::dropEvent(event);
        return;
    }
    if (event->mimeData()->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : event->mimeData()->urls()) {
            // Non-local URLs are skipped. A drop with no local files is still accepted but appends
            // nothing.
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
        appendPaths(paths);
    }
    event->acceptProposedAction();
}
