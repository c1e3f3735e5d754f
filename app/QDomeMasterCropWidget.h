#pragma once
// The drawing area of the dome-master crop tool: shows a picture fitted into the widget,
// lets the user drag the bounding rectangle of the picture's dome circle with the mouse
// (drawn as the inscribed ellipse), zoom with the wheel and pan with the middle button.
// Positions and the region are kept in fractions of the picture: (0, 0) is its top-left
// corner, (1, 1) its bottom-right corner.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QDomeMasterCropWidget : public QWidget {
    Q_OBJECT

public:
    // Region states: no region, the far corner follows the mouse, region set.
    enum RegionState { NoRegion = 0, Dragging = 1, RegionSet = 2 };

    explicit QDomeMasterCropWidget(QWidget* parent = nullptr);

    // Shows the picture file (wait cursor meanwhile). A file that cannot be read shows a
    // 480 x 480 black picture, empties the file name and gives false.
    bool loadImage(const QString& fileName);
    // Exactly (0, 0, 1, 1) means no region; anything else becomes the set region.
    void setCropRegion(float x, float y, float width, float height);
    // The region to crop to, corners in order; the whole picture (0, 0, 1, 1) when the region
    // has no area.
    void getCropRegion(float& x, float& y, float& width, float& height) const;
    void clearRegion();

    // Zoom one step in (delta > 0) or out (delta < 0) about the widget point pos, as the
    // wheel does.
    void zoomAt(QPointF pos, int delta);
    void resetZoom();

    const QString& fileName() const { return fileName_; }
    const QImage& image() const { return image_; }
    float zoom() const { return zoom_; }
    QPointF pan() const { return pan_; }
    QPointF cursorPoint() const { return cursorPoint_; }
    int regionState() const { return regionState_; }
    // The region as dragged: its size is negative when dragged up or to the left.
    QRectF cropRect() const { return cropRect_; }
    QColor color() const { return color_; }

    // Displayed size of the whole picture at zoom 1 (fitted to the widget's height or width).
    QSize displaySize() const;
    // Picture fractions to widget pixels and back; exact inverses of each other.
    QPointF imageToWidget(QPointF point) const;
    QPointF widgetToImage(QPointF pos) const;
    // A size in picture fractions as widget pixels.
    QSizeF imageSizeToWidget(QSizeF size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The picture point under pos; with squared on, its y is moved so that the region from
    // its top-left corner is square in picture fractions.
    QPointF regionCorner(QPointF pos, bool squared) const;
    // The picture drawn at this size: a smoothly scaled copy when shrunk, the picture itself
    // when enlarged (drawn without smoothing).
    const QPixmap& scaledPicture(QSize size);

    QString fileName_;
    QImage image_;
    QPixmap scaled_;
    float zoom_ = 1.0f;
    QPointF pan_;
    QPointF panStart_;
    QPoint pressPos_;
    QPointF cursorPoint_;
    int regionState_ = NoRegion;
    QColor color_{255, 0, 0, 255};
    QRectF cropRect_{0.0, 0.0, 0.0, 0.0};
};
