#pragma once
// The OpenGL view of the dome: owns the DomeRenderer, drives it with a free-running tick,
// turns mouse drags and keys into camera changes, keeps the five number-key viewpoints,
// paints the information text and direction labels over the picture, and reports files
// dropped on it.
#include "view/DomeRenderer.h" // first: brings in the GL loader before Qt's GL headers

#include <QOpenGLWidget>
#include <QPainter>
#include <QStringList>
#include <QTimer>

class QVarnelWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit QVarnelWidget(QWidget* parent = nullptr);
    ~QVarnelWidget() override;

    // Makes a compatibility-profile context (2.1 or newer, depth buffer) the default for
    // every GL surface. Call before the application object is created.
    static void setDefaultSurfaceFormat();

    DomeRenderer& renderer() { return renderer_; }
    const DomeRenderer& renderer() const { return renderer_; }

    // Angles 0, 0, zoom 60, camera at (0, 0, 0.000001); redraws.
    void resetCamera();

    // The camera's pitch, yaw and field of view (degrees), as the renderer holds them.
    float angleX() const { return renderer_.camera().angleX; }
    float angleY() const { return renderer_.camera().angleY; }
    float zoom() const { return renderer_.camera().zoom; }
    QTimer& tickTimer() { return tickTimer_; }

signals:
    void fullScreenToggled(bool checked);
    void fileDropped(QString fileName);
    void filesDropped(QStringList fileNames);

public slots:
    void timeout();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Paints the direction labels and the information text over the GL picture.
    void paintTexts();
    void drawTexts(QPainter& painter, const std::vector<ScreenLabel>& labels, bool info);

    // Makes the current mouse position and camera the start of the drag in progress.
    void anchorDrag(QPoint position);

    DomeRenderer renderer_;
    float rotateSensitivity_ = 50.0f;
    float zoomSensitivity_ = 50.0f;
    // Where the drag started: the mouse position and the camera then.
    QPoint pressPosition_{-1, -1};
    QPoint lastMousePosition_{-1, -1};
    Camera pressCamera_;
    Qt::MouseButtons pressedButtons_;
    QTimer tickTimer_;
};
