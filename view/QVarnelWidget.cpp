#include "view/QVarnelWidget.h"

#include "animation/AnimationTick.h"
#include "util/SystemClock.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QUrl>

namespace {
constexpr float MaxPitch = 90.0f;
constexpr float MinZoom = 5.0f;
constexpr float MaxZoom = 120.0f;
// One arrow-key turn is this fraction of the rotate sensitivity (1.25 degrees).
constexpr float KeyTurnFraction = 0.025f;
} // namespace

void QVarnelWidget::setDefaultSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

QVarnelWidget::QVarnelWidget(QWidget* parent) : QOpenGLWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // The projector correction files lie in the "correction" folder beside the program.
    renderer_.setProgramFolder(QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());
    tickTimer_.setInterval(0);
    connect(&tickTimer_, &QTimer::timeout, this, &QVarnelWidget::timeout);
    // The tick starts with the GL context, in initializeGL.
}

QVarnelWidget::~QVarnelWidget() {
    tickTimer_.stop();
    // The renderer deletes its GL objects on destruction: give it the context.
    makeCurrent();
}

void QVarnelWidget::initializeGL() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    tickTimer_.start();
}

void QVarnelWidget::resizeGL(int width, int height) {
    // The widget's frame buffer is the logical size times the pixel ratio, rounded (as Qt
    // sizes it): with a fractional ratio a truncated size would leave its last row or
    // column undrawn.
    const qreal ratio = devicePixelRatioF();
    renderer_.resize(qRound(width * ratio), qRound(height * ratio));
}

void QVarnelWidget::paintGL() {
    // The text painter of the previous frame may have left its shader program and buffers
    // bound; the renderer draws with the fixed-function pipeline.
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    renderer_.draw(-1, -1);
    paintTexts();
}

void QVarnelWidget::paintTexts() {
    const std::vector<ScreenLabel>& labels = renderer_.screenLabels();
    const bool info = renderer_.showInfo();
    if (labels.empty() && !info)
        return;

    // The painter uploads its glyphs from 4-byte aligned image rows through the client
    // memory; the renderer's sources work with tight rows and pixel-buffer objects.
    GLint unpackBuffer = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    {
        QPainter painter(this);
        drawTexts(painter, labels, info);
    }
    glPopClientAttrib();
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
}

void QVarnelWidget::drawTexts(QPainter& painter, const std::vector<ScreenLabel>& labels, bool info) {
    painter.setPen(Qt::white);
    painter.setFont(font());
    const qreal ratio = devicePixelRatioF();
    for (const ScreenLabel& label : labels)
        painter.drawText(QPointF(label.x / ratio, label.y / ratio), QString::fromLocal8Bit(label.text.c_str()));
    if (info) {
        const QStringList lines = QString::fromLocal8Bit(renderer_.informationText().c_str()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPoint(16, 24 + 12 * i), lines.at(i));
    }
}

void QVarnelWidget::timeout() {
    wexaAnimation::animationTick();
    renderer_.update();
    // Drawn again only when the picture would change: a sequence's frames between decodes
    // cost no drawing.
    if (renderer_.needsRedraw())
        update();
    // Leaves the decoder threads processor time while the tick spins.
    wexaUtil::sleepMilliseconds(1);
}

void QVarnelWidget::resetCamera() {
    Camera camera = renderer_.camera();
    camera.angleX = 0.0f;
    camera.angleY = 0.0f;
    camera.zoom = Camera().zoom;
    camera.x = camera.y = 0.0f;
    camera.z = Camera::RestZ;
    renderer_.setCamera(camera);
    anchorDrag(lastMousePosition_);
    update();
}

void QVarnelWidget::anchorDrag(QPoint position) {
    pressPosition_ = position;
    pressCamera_ = renderer_.camera();
}

void QVarnelWidget::mousePressEvent(QMouseEvent* event) {
    lastMousePosition_ = event->position().toPoint();
    anchorDrag(lastMousePosition_);
    pressedButtons_ = event->buttons();
}

void QVarnelWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    lastMousePosition_ = pos;
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    Camera camera = renderer_.camera();
    if (pressedButtons_ == Qt::LeftButton && w > 0 && h > 0) {
        camera.angleY = pressCamera_.angleY + static_cast<float>(pos.x() - pressPosition_.x()) / w * rotateSensitivity_;
        camera.angleX = pressCamera_.angleX + static_cast<float>(pos.y() - pressPosition_.y()) / h * rotateSensitivity_;
        if (event->modifiers() == Qt::ControlModifier)
            camera.angleX = pressCamera_.angleX; // yaw only
        if (camera.angleX >= MaxPitch)
            camera.angleX = MaxPitch;
        else if (camera.angleX <= -MaxPitch)
            camera.angleX = -MaxPitch;
    } else if (pressedButtons_ == Qt::RightButton && h > 0) {
        camera.zoom = pressCamera_.zoom + static_cast<float>(pos.y() - pressPosition_.y()) / h * zoomSensitivity_;
        if (camera.zoom >= MaxZoom)
            camera.zoom = MaxZoom;
        else if (camera.zoom <= MinZoom)
            camera.zoom = MinZoom;
    }
    renderer_.setCamera(camera);
    update();
}

void QVarnelWidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Return only (the keypad's Enter is another key), with Alt and any other modifiers.
    if (window()->isFullScreen() && key == Qt::Key_Return && (mods & Qt::AltModifier))
        emit fullScreenToggled(false);

    Camera camera = renderer_.camera();
    const float speed = renderer_.moveSpeed();
    const float turn = rotateSensitivity_ * KeyTurnFraction;

    if (mods & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Up: camera.z -= speed; break;
        case Qt::Key_Down: camera.z += speed; break;
        case Qt::Key_Left: camera.x -= speed; break;
        case Qt::Key_Right: camera.x += speed; break;
        case Qt::Key_PageUp: camera.y += speed; break;
        case Qt::Key_PageDown: camera.y -= speed; break;
        default: break;
        }
    } else {
        switch (key) {
        case Qt::Key_Up: camera.angleX += turn; break;
        case Qt::Key_Down: camera.angleX -= turn; break;
        case Qt::Key_Left: camera.angleY += turn; break;
        case Qt::Key_Right: camera.angleY -= turn; break;
        default: break;
        }
    }
    renderer_.setCamera(camera);
    update();
}

void QVarnelWidget::keyReleaseEvent(QKeyEvent* event) {
    const int key = event->key();
    // Every release of 1 to 5 acts, auto-repeated ones included (storing or recalling the
    // same slot again changes nothing).
    if (key < Qt::Key_1 || key > Qt::Key_5) {
        QOpenGLWidget::keyReleaseEvent(event);
        return;
    }
    const int slot = key - Qt::Key_1;
    if (event->modifiers() == Qt::ControlModifier) {
        renderer_.storeViewpoint(slot);
    } else {
        renderer_.recallViewpoint(slot);
        // A drag in progress goes on from the recalled view, not from where it started.
        anchorDrag(lastMousePosition_);
    }
    update();
}

void QVarnelWidget::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

void QVarnelWidget::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void QVarnelWidget::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls())
        return;
    const QList<QUrl> urls = data->urls();
    if (urls.size() == 1) {
        const QString path = urls.first().toLocalFile();
        if (!path.isEmpty())
            emit fileDropped(path);
    } else if (urls.size() > 1) {
        QStringList paths;
        for (const QUrl& url : urls) {
            const QString path = url.toLocalFile();
            if (!path.isEmpty())
                paths << path;
        }
        if (!paths.isEmpty())
            emit filesDropped(paths);
    }
    event->acceptProposedAction();
}
