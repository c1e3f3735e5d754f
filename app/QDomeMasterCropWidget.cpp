/*
 * Shows a picture and lets the user mark a crop region on it. The picture, zoom, pan, cross-hair
 * point and drag region are all held in picture fractions and mapped to widget pixels through
 * displaySize, imageToWidget and widgetToImage. Mouse presses, moves and releases carry the region
 * through NoRegion, Dragging and RegionSet, while the wheel and zoomAt change the zoom about the
 * mouse point. paintEvent draws the picture, the cross-hair and the region's ellipse from this
 * state, using a cached, smoothly scaled pixmap while the picture is shown no larger than its own
 * size.
 */
#include "app/QDomeMasterCropWidget.h"

#include "app/WaitCursor.h"
#include "media/ImageFile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The picture shown when there is none, or when a file cannot be read.
constexpr int BlankSide = 480;
// Larger pictures are shown scaled down to this side: the region is kept in fractions of the
// picture, so the scale does not change what is marked.
constexpr unsigned MaxPictureSide = 4096;
// The two factors multiply to 1 (1.25 × 0.8), so one step in and one step out return to the same
// zoom.
constexpr float ZoomInFactor = 1.25f;
constexpr float ZoomOutFactor = 0.8f;
// The picture is never shown smaller than its fitted size: zooming out from 1 gives 0.8, which is
// clamped back to 1.
constexpr float MinZoom = 1.0f;
// Beyond this one picture pixel covers dozens of screen pixels; without a bound, held
// zoom-in keys would overflow the zoom and leave nothing drawable.
constexpr float MaxZoom = 256.0f;

QImage blankImage() {
    QImage image(BlankSide, BlankSide, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage toQImage(const wexaMedia::DecodedImage& decoded) {
    // Three channels map to RGB888. Four channels map to RGBA8888 when alpha is set, and otherwise
    // to RGBX8888, which ignores the fourth byte.
    QImage::Format format = QImage::Format_RGB888;
    if (decoded.channels == 4)
        format = decoded.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    // The row stride is width times channels, so rows are taken as tightly packed. copy() gives
    // the result its own pixels, because this QImage only points into decoded's buffer.
    const QImage wrapped(decoded.pixels.data(), static_cast<int>(decoded.width), static_cast<int>(decoded.height),
                         static_cast<qsizetype>(decoded.width) * decoded.channels, format);
    return wrapped.copy();
}

} // namespace

QDomeMasterCropWidget::QDomeMasterCropWidget(QWidget* parent) : QWidget(parent), image_(blankImage()) {
    // Moves without a button held move the cross-hair.
    setMouseTracking(true);
    // paintEvent fills the whole widget black first, so Qt need not clear the background before
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool QDomeMasterCropWidget::loadImage(const QString& fileName) {
    const WaitCursor wait;
    wexaMedia::DecodedImage decoded;
    // Succeeds only with a non-empty name, a file read at no more than MaxPictureSide, and 3 or 4
    // channels; any other outcome shows the blank picture.
    const bool read = !fileName.isEmpty() &&
                      wexaMedia::readImageFile(fileName.toLocal8Bit().toStdString(), wexaMedia::CropRect{},
                                               MaxPictureSide, decoded) &&
                      (decoded.channels == 3 || decoded.channels == 4);
    if (read) {
        image_ = toQImage(decoded);
        fileName_ = fileName;
    } else {
        image_ = blankImage();
        fileName_.clear();
    }
    // The cache is compared by size alone, so it is dropped here to keep a same-sized new picture
    // from reusing the old pixmap.
    scaled_ = QPixmap();
    update();
    return read;
}

void QDomeMasterCropWidget::setCropRegion(float x, float y, float width, float height) {
    // The comparison is exact. Whole-picture values mean no region, which matches what
    // getCropRegion returns without one, so reading and writing back an empty region keeps it
    // empty.
    if (x == 0.0f && y == 0.0f && width == 1.0f && height == 1.0f) {
        regionState_ = NoRegion;
        cropRect_ = QRectF(0.0, 0.0, 0.0, 0.0);
    } else {
        cropRect_ = QRectF(x, y, width, height);
        regionState_ = RegionSet;
    }
    update();
}

void QDomeMasterCropWidget::getCropRegion(float& x, float& y, float& width, float& height) const {
    // A region dragged up or to the left has a negative size: it marks the same rectangle.
    const QRectF region = cropRect_.normalized();
    // A region without area gives the whole picture, for example a click that was never dragged,
    // as do sizes that are not finite.
    if (region.width() > 0.0 && region.height() > 0.0 && std::isfinite(region.width()) &&
        std::isfinite(region.height())) {
        x = static_cast<float>(region.x());
        y = static_cast<float>(region.y());
        width = static_cast<float>(region.width());
        height = static_cast<float>(region.height());
    } else {
        x = 0.0f;
        y = 0.0f;
        width = 1.0f;
        height = 1.0f;
    }
}

void QDomeMasterCropWidget::clearRegion() {
    cropRect_ = QRectF(0.0, 0.0, 0.0, 0.0);
    regionState_ = NoRegion;
    update();
}

// --- Fitting and conversions -------------------------------------------------------------

QSize QDomeMasterCropWidget::displaySize() const {
    // Fits the picture inside the widget and keeps its aspect. A 2000 × 1000 picture in a 400 ×
    // 300 widget has ratio 2, above 400/300, so it takes the width and shows at 400 × 200. With a
    // zero height it takes the width branch rather than divide by zero.
    const int w = width();
    const int h = height();
    const double pw = image_.width();
    const double ph = image_.height();
    int dispW = 0;
    int dispH = 0;
    if (h > 0 && pw / ph <= static_cast<double>(w) / h) {
        dispH = h;
        dispW = static_cast<int>(pw / ph * h);
    } else {
        dispW = w;
        dispH = static_cast<int>(ph / pw * w);
    }
    // A widget without area still converts without dividing by zero.
    return QSize(std::max(dispW, 1), std::max(dispH, 1));
}

QPointF QDomeMasterCropWidget::imageToWidget(QPointF point) const {
    const QSize disp = displaySize();
    // The fitted picture is centred, scaled by zoom and shifted by pan: at zoom 1 without pan, (0,
    // 0) lands on the centred picture's top-left corner. The halves use integer division, the same
    // ones widgetToImage undoes.
    const double x = width() / 2 - (disp.width() / 2) * zoom_ + disp.width() * zoom_ * (pan_.x() + point.x());
    const double y = height() / 2 - zoom_ * (disp.height() / 2) + zoom_ * (pan_.y() + point.y()) * disp.height();
    return QPointF(x, y);
}

QPointF QDomeMasterCropWidget::widgetToImage(QPointF pos) const {
    const QSize disp = displaySize();
    // Undoes imageToWidget step by step: it removes the centring offset, divides by the displayed
    // size and the zoom, then subtracts pan.
    const double u = ((pos.x() - width() / 2 + (disp.width() / 2) * zoom_) / disp.width()) * (1.0 / zoom_) - pan_.x();
    const double v =
        (1.0 / zoom_) * ((pos.y() - height() / 2 + zoom_ * (disp.height() / 2)) / disp.height()) - pan_.y();
    return QPointF(u, v);
}

QSizeF QDomeMasterCropWidget::imageSizeToWidget(QSizeF size) const {
    const QSize disp = displaySize();
    // Each fraction times the displayed size is truncated to whole pixels before zooming: 0.5 of
    // 401 pixels gives 200, and at zoom 2 that becomes 400.
    return QSizeF(std::trunc(disp.width() * size.width()) * zoom_, std::trunc(disp.height() * size.height()) * zoom_);
}

// --- Painting ------------------------------------------------------------------------------

const QPixmap& QDomeMasterCropWidget::scaledPicture(QSize size) {
    // The pixmap is rebuilt only when the requested size changes, so repaints at the same zoom
    // reuse it.
    if (scaled_.size() != size)
        scaled_ = QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return scaled_;
}

void QDomeMasterCropWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);

    const QSize disp = displaySize();
    const QSize shown(static_cast<int>(disp.width() * zoom_), static_cast<int>(disp.height() * zoom_));
    const QPointF origin = imageToWidget(QPointF(0.0, 0.0));
    if (!shown.isEmpty()) {
        // While the shown size fits within the picture's own pixels, the cached smooth pixmap is
        // drawn. Beyond that the picture is drawn straight into the rectangle, so no pixmap larger
        // than the picture is ever built.
        if (shown.width() <= image_.width() && shown.height() <= image_.height())
            painter.drawPixmap(origin, scaledPicture(shown));
        else
            painter.drawImage(QRectF(origin, QSizeF(shown)), image_);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, 1, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    // The cross-hair runs from -1 to 1 in picture fractions, so it reaches past the picture's
    // edges on both sides.
    painter.drawLine(imageToWidget(QPointF(-1.0, cursorPoint_.y())), imageToWidget(QPointF(1.0, cursorPoint_.y())));
    painter.drawLine(imageToWidget(QPointF(cursorPoint_.x(), 1.0)), imageToWidget(QPointF(cursorPoint_.x(), -1.0)));

    // The ellipse is drawn both while dragging and once the region is set.
    if (regionState_ != NoRegion) {
        QColor fill = color_;
        fill.setAlpha(128);
        painter.setBrush(fill);
        painter.setPen(QPen(color_, 1, Qt::SolidLine));
        // Both corners mapped as points, so the far edge sits under the mouse at any zoom.
        const QRectF region(imageToWidget(cropRect_.topLeft()), imageToWidget(cropRect_.bottomRight()));
        painter.drawEllipse(region.normalized());
    }
}

// --- Mouse and wheel -----------------------------------------------------------------------

QPointF QDomeMasterCropWidget::regionCorner(QPointF pos, bool squared) const {
    // Squaring works in picture fractions, not pixels, and always extends downwards: with the
    // anchor at (0.2, 0.3) and the mouse at x 0.5, y becomes 0.6.
    QPointF corner = widgetToImage(pos);
    if (squared) {
        // Square from the region's fixed corner, which stays put through zooms and pans.
        const QPointF anchor = cropRect_.topLeft();
        corner.setY(anchor.y() + std::abs(corner.x() - anchor.x()));
    }
    return corner;
}

void QDomeMasterCropWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // A left press starts a region only when there is none; once a region exists, it changes only
    // through the right button or clearRegion.
    if (event->button() == Qt::LeftButton && regionState_ == NoRegion) {
        cursorPoint_ = widgetToImage(pos);
        cropRect_ = QRectF(cursorPoint_, QSizeF(0.0, 0.0));
        regionState_ = Dragging;
        pressPos_ = pos.toPoint();
    } else if (event->button() == Qt::MiddleButton) {
        panStart_ = pan_;
        pressPos_ = pos.toPoint();
    }
    QWidget::mousePressEvent(event);
    update();
}

void QDomeMasterCropWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // Moving the mouse 50 pixels over a 400-pixel display at zoom 1 adds 0.125 to pan.x.
    if (event->buttons() & Qt::MiddleButton) {
        // The offset equals the mouse movement over the displayed picture size.
        pan_ = panStart_ + (widgetToImage(pos) - widgetToImage(QPointF(pressPos_)));
    } else {
        const bool dragging = regionState_ == Dragging;
        // The cross-hair follows the mouse in every state, and any held modifier squares the
        // region while dragging.
        cursorPoint_ = regionCorner(pos, dragging && event->modifiers() != Qt::NoModifier);
        if (dragging)
            cropRect_.setSize(QSizeF(cursorPoint_.x() - cropRect_.x(), cursorPoint_.y() - cropRect_.y()));
    }
    QWidget::mouseMoveEvent(event);
    update();
}

void QDomeMasterCropWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // The region is set only if the release is away from the start. A click without movement stays
    // in Dragging, so the far corner keeps following the mouse until a later release.
    if (event->button() == Qt::LeftButton && regionState_ == Dragging) {
        cursorPoint_ = regionCorner(pos, event->modifiers() != Qt::NoModifier);
        const QPointF start = cropRect_.topLeft();
        if (!qFuzzyCompare(cursorPoint_.x(), start.x()) || !qFuzzyCompare(cursorPoint_.y(), start.y())) {
            cropRect_.setSize(QSizeF(cursorPoint_.x() - start.x(), cursorPoint_.y() - start.y()));
            regionState_ = RegionSet;
        }
    } else if (event->button() == Qt::RightButton) {
        // The right button toggles the region: a set region resumes dragging, and a region being
        // dragged is discarded.
        if (regionState_ == RegionSet) {
            // The far corner follows the mouse again.
            regionState_ = Dragging;
            cropRect_.setSize(QSizeF(cursorPoint_.x() - cropRect_.x(), cursorPoint_.y() - cropRect_.y()));
        } else if (regionState_ == Dragging) {
            cropRect_ = QRectF(0.0, 0.0, 0.0, 0.0);
            regionState_ = NoRegion;
        }
    }
    QWidget::mouseReleaseEvent(event);
    update();
}

void QDomeMasterCropWidget::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    // The horizontal delta is used when there is no vertical one, so sideways scrolling zooms as
    // well.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Touchpads send events without movement where a scroll begins and ends: no zoom step.
    if (delta != 0)
        zoomAt(event->position(), delta);
    QWidget::wheelEvent(event);
}

void QDomeMasterCropWidget::zoomAt(QPointF pos, int delta) {
    const QPointF before = widgetToImage(pos);
    // Only the sign of delta matters: each call is one factor step, with the zoom held between 1
    // and 256.
    zoom_ = std::clamp(zoom_ * (delta >= 0 ? ZoomInFactor : ZoomOutFactor), MinZoom, MaxZoom);
    // Keep the picture point under the mouse where it is.
    pan_ += widgetToImage(pos) - before;
    update();
}

void QDomeMasterCropWidget::resetZoom() {
    zoom_ = 1.0f;
    pan_ = QPointF(0.0, 0.0);
    update();
}
