#pragma once
// The slide list editor's tree of file paths: items move by drag and drop inside the tree,
// and files dropped from elsewhere (the file manager) are appended, one item per URL.
#include <QStringList>
#include <QTreeWidget>

class QSlideListWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit QSlideListWidget(QWidget* parent = nullptr);

    // One item per path with the list's item flags (selectable, drag-enabled, enabled: no
    // item accepts a drop onto itself).
    void appendPaths(const QStringList& paths);
    void insertPaths(int row, const QStringList& paths);
    QStringList paths() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isOutsideDrag(const QDropEvent* event) const;
};
