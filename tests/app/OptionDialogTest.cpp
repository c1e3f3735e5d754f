// The option dialog on a real window: its controls, the command of each change, and changes
// that show in the GL view's picture at once.
#include "tests/app/AppTestSupport.h"
#include "app/QVarnelMainWindow.h"
#include "app/QVarnelOptionDialog.h"
#include "app/QDomeMasterCropWindow.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "view/ViewerSettings.h"
#include "ui_QVarnelMainWindow.h"
#include "ui_QVarnelOptionDialog.h"
#include "tests/app/MainWindowSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// A scene item: a white square straight ahead of the camera, a third of the way to the dome.
class SquareItem : public wexaMedia::LWSceneItem {
public:
    void setTime(double) override {}
    // The square is drawn in immediate-mode GL at z = -0.33, spanning x and y from -0.1 to 0.1, so
    // with the active camera looking straight ahead it lands in the middle of the picture.
    void draw() override {
        glColor3ub(255, 255, 255);
        glBegin(GL_QUADS);
        glVertex3f(-0.1f, -0.1f, -0.33f);
        glVertex3f(0.1f, -0.1f, -0.33f);
        glVertex3f(0.1f, 0.1f, -0.33f);
        glVertex3f(-0.1f, 0.1f, -0.33f);
        glEnd();
    }
};

// Each test starts from its own shown main window with the option dialog opened from the Tools
// menu; the dialog is always reached through the window, so TearDown's reset ends both.
class OptionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(apptest::openMainWindow(window));
        // A quiet picture: background only, the flat layout.
        DomeRenderer& r = renderer();
        DomeOverlay& o = r.overlay();
        o.setScreenVisible(false);
        o.setWorldVisible(false);
        o.setHorizonVisible(false);
        o.setSafeAreaVisible(false);
        o.setMaskVisible(false);
        r.setShowInfo(false);
        r.setRenderMode(RenderMode::DomeMaster);
        // The dialog is opened through the menu action, as a user would open it; the wait makes
        // sure it is on screen before any test touches its controls.
        window->form().actionToolsOption->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog()));
    }
    void TearDown() override { window.reset(); }

    DomeRenderer& renderer() { return window->renderer(); }
    QVarnelOptionDialog& dialog() { return window->optionDialog(); }
    Ui::QVarnelOptionDialog& ui() { return dialog().form(); }
    QImage picture() { return window->view()->grabFramebuffer(); }
    // This samples the middle pixel of the grabbed picture, at (width / 2, height / 2), for
    // example (100, 80) in a 200 x 160 picture.
    QColor centre() {
        const QImage p = picture();
        return p.pixelColor(p.width() / 2, p.height() / 2);
    }

    // Clicks the button while answering the colour dialog with `colour` (or cancelling it
    // when the colour is invalid); the colour the dialog opened with.
    QColor chooseColour(QPushButton* button, QColor colour) {
        // The colour dialog is answered from a timer started before the click, because click() is
        // expected to return only once the dialog has closed; that is why answered is checked
        // straight after it.
        bool answered = false;
        QColor initial;
        // poll is declared before it is assigned so that the lambda can capture it and schedule
        // itself again by name.
        std::function<void()> poll;
        poll = [&] {
            if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                answered = true;
                // The dialog's starting colour is recorded before anything changes it; this is the
                // value the method returns.
                initial = d->currentColor();
                // A default-constructed QColor is invalid and means cancel: reject() closes the
                // dialog without choosing a colour.
                if (colour.isValid()) {
                    d->setCurrentColor(colour);
                    d->accept();
                } else {
                    d->reject();
                }
                return;
            }
            // The dialog is not up yet, so poll tries again 10 ms later and keeps doing so until a
            // QColorDialog is the active modal widget.
            QTimer::singleShot(10, poll);
        };
        QTimer::singleShot(10, poll);
        button->click();
        EXPECT_TRUE(answered);
        return initial;
    }

    std::unique_ptr<QVarnelMainWindow> window;
};

// The form's fixed layout is checked: title, tabs, spin-box ranges and texts, and the values
// refresh() put into the controls before any change was made.
TEST_F(OptionDialogTest, FormHoldsItsControlsWithTheirRangesAndTexts) {
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Option Settings"));
    EXPECT_FALSE(dialog().isModal());
    QStringList tabs;
    for (int i = 0; i < ui().tabWidget->count(); ++i)
        tabs << ui().tabWidget->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Option", "Movie", "Scene"}));
    // Range reads the bounds of both double and integer spin boxes as doubles, so one table can
    // check both kinds.
    struct Range {
        QAbstractSpinBox* box;
        double min, max;
    };
    auto dbl = [](QDoubleSpinBox* b) { return Range{b, b->minimum(), b->maximum()}; };
    auto in = [](QSpinBox* b) { return Range{b, double(b->minimum()), double(b->maximum())}; };
    const std::pair<Range, std::pair<double, double>> ranges[] = {
        {dbl(ui().viewOffsetAzimSpinBox), {-180, 180}},
        {dbl(ui().viewOffsetElevSpinBox), {-90, 90}},
        {in(ui().domeAzimResSpinBox), {4, 360}},
        {in(ui().domeElevResSpinBox), {1, 90}},
        {dbl(ui().domeTiltAngleSpinBox), {-90, 90}},
        {dbl(ui().domeAlphaSpinBox), {0, 1}},
        {dbl(ui().worldAlphaSpinBox), {0, 1}},
        {dbl(ui().safeAreaAzimSpinBox), {-90, 90}},
        {dbl(ui().safeAreaElevSpinBox), {-90, 90}},
        {dbl(ui().safeAreaWidthSpinBox), {-90, 90}},
        {dbl(ui().safeAreaHeightSpinBox), {-90, 90}},
        {dbl(ui().safeAreaAlphaSpinBox), {0, 1}},
        {in(ui().maskAzimSpinBox), {-180, 180}},
        {in(ui().maskElevSpinBox), {-180, 180}},
        {in(ui().maskWidthSpinBox), {1, 180}},
        {in(ui().maskHeightSpinBox), {1, 180}},
        {dbl(ui().bgAlphaSpinBox), {0, 1}},
        {dbl(ui().stereoSeparationSpinBox), {-100, 100}},
        {dbl(ui().stereoVergenceSpinBox), {-90, 90}},
    };
    for (const auto& [range, expected] : ranges) {
        SCOPED_TRACE(range.box->objectName().toStdString());
        EXPECT_EQ(range.min, expected.first);
        EXPECT_EQ(range.max, expected.second);
    }
    EXPECT_EQ(ui().domeColorButton->text(), QStringLiteral("Frame Color"));
    EXPECT_EQ(ui().closeButton->text(), QStringLiteral("&Close"));
    EXPECT_FALSE(ui().closeButton->isDefault());
    EXPECT_EQ(ui().movieDecoderComboBox->count(), 2);
    EXPECT_EQ(ui().movieDecoderComboBox->itemText(1), QStringLiteral("DirectShow"));
    EXPECT_EQ(ui().stereoGroupBox->title(), QStringLiteral("Stereo"));
    // Without a scene there are no cameras and no stereo to set.
    EXPECT_EQ(ui().activeCameraComboBox->count(), 0);
    EXPECT_FALSE(ui().stereoGroupBox->isEnabled());
    // Refresh showed the renderer's values (the first-run defaults), without a command.
    EXPECT_EQ(ui().domeAzimResSpinBox->value(), 36);
    EXPECT_EQ(ui().safeAreaElevSpinBox->value(), 45.0);
    EXPECT_EQ(ui().nearClipEdit->text(), QStringLiteral("0.01"));
    EXPECT_EQ(ui().farClipEdit->text(), QStringLiteral("10000"));
    EXPECT_EQ(ui().movieDecoderComboBox->currentText(), QStringLiteral("FFMpeg"));
    // Showing values does not count as a change: lastCommand stays empty until a control is
    // actually changed.
    EXPECT_TRUE(dialog().lastCommand().isEmpty());

    ui().closeButton->click();
    EXPECT_FALSE(dialog().isVisible());
}

// Each case changes one control, then checks the command text the dialog recorded and the value
// stored in the renderer, overlay or scene. Floats appear in commands with six decimals, integers
// bare and check boxes as 0 or 1. The cases run in order and build on each other: the far-clip
// case expects the near plane of 0.5 from the case before it.
TEST_F(OptionDialogTest, EachControlStoresItsValueAndPassesItsCommand) {
    DomeRenderer& r = renderer();
    const DomeOverlay& o = r.overlay();
    struct Case {
        std::function<void()> change;
        const char* command;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {[&] { ui().viewOffsetAzimSpinBox->setValue(-12.5); }, "offsetazim -12.500000",
         [&] { return r.viewOffsetAzimuth() == -12.5f; }},
        {[&] { ui().viewOffsetElevSpinBox->setValue(20); }, "offsetelev 20.000000",
         [&] { return r.viewOffsetElevation() == 20.0f; }},
        {[&] { ui().domeAzimResSpinBox->setValue(12); }, "domeazimres 12", [&] { return o.azimuthResolution() == 12; }},
        {[&] { ui().domeElevResSpinBox->setValue(3); }, "domeelevres 3", [&] { return o.elevationResolution() == 3; }},
        {[&] { ui().domeTiltAngleSpinBox->setValue(15); }, "dometilt 15.000000",
         [&] { return o.tiltAngle() == 15.0f; }},
        {[&] { ui().domeAlphaSpinBox->setValue(0.3); }, "domealpha 0.300000",
         [&] { return std::abs(o.screenColor()[3] - 0.3f) < 1e-6f; }},
        {[&] { ui().worldAlphaSpinBox->setValue(0.7); }, "worldalpha 0.700000",
         [&] { return std::abs(o.worldColor()[3] - 0.7f) < 1e-6f; }},
        {[&] { ui().safeAreaAzimSpinBox->setValue(-30); }, "safeareaazim -30.000000",
         [&] { return o.safeAreaAzimuth() == -30.0f; }},
        {[&] { ui().safeAreaElevSpinBox->setValue(10); }, "safeareaelev 10.000000",
         [&] { return o.safeAreaElevation() == 10.0f; }},
        {[&] { ui().safeAreaWidthSpinBox->setValue(50); }, "safeareawidth 50.000000",
         [&] { return o.safeAreaWidth() == 50.0f; }},
        {[&] { ui().safeAreaHeightSpinBox->setValue(40); }, "safeareaheight 40.000000",
         [&] { return o.safeAreaHeight() == 40.0f; }},
        {[&] { ui().safeAreaAlphaSpinBox->setValue(0.9); }, "safeaeraalpha 0.900000",
         [&] { return std::abs(o.safeAreaColor()[3] - 0.9f) < 1e-6f; }},
        {[&] { ui().maskAzimSpinBox->setValue(-4); }, "maskazim -4", [&] { return o.maskAzimuth() == -4.0f; }},
        {[&] { ui().maskElevSpinBox->setValue(3); }, "maskelev 3", [&] { return o.maskElevation() == 3.0f; }},
        {[&] { ui().maskWidthSpinBox->setValue(9); }, "maskwidth 9", [&] { return o.maskWidth() == 9.0f; }},
        {[&] { ui().maskHeightSpinBox->setValue(8); }, "maskheight 8", [&] { return o.maskHeight() == 8.0f; }},
        {[&] { ui().maskOnScreenCheckBox->setChecked(true); }, "maskonscreen 1", [&] { return o.maskOnScreen(); }},
        {[&] { ui().bgAlphaSpinBox->setValue(0.5); }, "bgalpha 0.500000", [&] { return r.backgroundAlpha() == 0.5f; }},
        {[&] { ui().infoCheckBox->setChecked(true); }, "info 1", [&] { return r.showInfo(); }},
        {[&] { ui().infoCheckBox->setChecked(false); }, "info 0", [&] { return !r.showInfo(); }},
        {[&] {
             // The dialog acts on editingFinished, which setText does not emit, so the test emits
             // the signal itself.
             ui().nearClipEdit->setText("0.5");
             emit ui().nearClipEdit->editingFinished();
         },
         "near 0.500000",
         [&] {
             float n, f;
             r.getClipPlanes(n, f);
             return n == 0.5f && f == 10000.0f;
         }},
        {[&] {
             ui().farClipEdit->setText("250");
             emit ui().farClipEdit->editingFinished();
         },
         "far 250.000000",
         [&] {
             float n, f;
             r.getClipPlanes(n, f);
             return n == 0.5f && f == 250.0f;
         }},
        {[&] {
             ui().moveSpeedEdit->setText("0.25");
             emit ui().moveSpeedEdit->editingFinished();
         },
         "movespeed 0.250000", [&] { return r.moveSpeed() == 0.25f; }},
        {[&] { emit ui().movieDecoderComboBox->activated(1); }, "moviedecoder DirectShow",
         [&] { return r.decoderType() == "DirectShow"; }},
        {[&] { ui().stereoGroupBox->setChecked(false); }, "stereo 0", [&] { return !r.scene().stereo(); }},
        {[&] { ui().stereoGroupBox->setChecked(true); }, "stereo 1", [&] { return r.scene().stereo(); }},
        {[&] { ui().stereoSeparationSpinBox->setValue(6.5); }, "stereosep 6.500000",
         [&] { return r.scene().eyeSeparation() == 6.5f; }},
        {[&] { ui().stereoVergenceSpinBox->setValue(-2); }, "stereover -2.000000",
         [&] { return r.scene().stereoVergence() == -2.0f; }},
        {[&] { emit ui().activeCameraComboBox->activated(0); }, "camera 0", [&] { return r.scene().camera() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        c.change();
        // lastCommand holds only the most recent command, so it is compared right after each
        // single change.
        EXPECT_EQ(dialog().lastCommand().toStdString(), c.command);
        EXPECT_TRUE(c.stored());
    }

    // Clip planes that give no perspective are refused and the edits show the planes again.
    for (const char* text : {"abc", "0", "-1", "300"}) {
        SCOPED_TRACE(text);
        ui().nearClipEdit->setText(QString::fromLatin1(text));
        emit ui().nearClipEdit->editingFinished();
        float n, f;
        r.getClipPlanes(n, f);
        EXPECT_EQ(n, 0.5f);
        EXPECT_EQ(ui().nearClipEdit->text(), QStringLiteral("0.5"));
    }
}

// For each colour button, the test sets a known colour, checks that the dialog opens with it,
// answers with a new colour, and checks both the command and the stored value; it then cancels and
// checks that nothing moved.
TEST_F(OptionDialogTest, ColourButtonsStartFromTheColourAndStoreTheChoice) {
    DomeRenderer& r = renderer();
    DomeOverlay& o = r.overlay();
    struct Case {
        QPushButton* button;
        const char* command;
        std::function<void(float, float, float)> set;
        std::function<std::array<float, 3>()> get;
    };
    // rgb drops the fourth component, the alpha that the alpha spin boxes set, so the comparisons
    // see only what the colour dialog chooses.
    const auto rgb = [](const DomeOverlay::Color& c) { return std::array<float, 3>{c[0], c[1], c[2]}; };
    const Case cases[] = {
        {ui().domeColorButton, "domecolor", [&](float a, float b, float c) { o.setScreenColor(a, b, c); },
         [&] { return rgb(o.screenColor()); }},
        {ui().worldColorButton, "worldcolor", [&](float a, float b, float c) { o.setWorldColor(a, b, c); },
         [&] { return rgb(o.worldColor()); }},
        {ui().safeAreaColorButton, "safeareacolor", [&](float a, float b, float c) { o.setSafeAreaColor(a, b, c); },
         [&] { return rgb(o.safeAreaColor()); }},
        {ui().bgColorButton, "bgcolor", [&](float a, float b, float c) { r.setBackgroundColor(a, b, c); },
         [&] {
             std::array<float, 3> c{};
             r.getBackgroundColor(c[0], c[1], c[2]);
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The dialog opens with the colour in use, each component x 255 truncated.
        c.set(0.5f, 0.25f, 1.0f);
        EXPECT_EQ(chooseColour(c.button, QColor(255, 128, 0)), QColor(127, 63, 255));
        // The answer (255, 128, 0) is passed on as each component / 255, and 128 / 255 = 0.501961
        // to six decimals.
        EXPECT_EQ(dialog().lastCommand().toStdString(), std::string(c.command) + " 1.000000 0.501961 0.000000");
        const std::array<float, 3> stored = c.get();
        EXPECT_FLOAT_EQ(stored[0], 1.0f);
        EXPECT_NEAR(stored[1], 128.0f / 255.0f, 1e-6f);
        EXPECT_FLOAT_EQ(stored[2], 0.0f);
        // Cancelled: the colour stays and no command is passed.
        const QString last = dialog().lastCommand();
        chooseColour(c.button, QColor());
        EXPECT_EQ(c.get(), stored);
        EXPECT_EQ(dialog().lastCommand(), last);
    }
}

TEST_F(OptionDialogTest, ColourAndValueChangesShowInThePicture) {
    DomeRenderer& r = renderer();
    // Background: the colour dialog's choice is the clear colour at once.
    ASSERT_EQ(centre(), QColor(0, 0, 0));
    chooseColour(ui().bgColorButton, QColor(0, 0, 255));
    EXPECT_EQ(dialog().lastCommand(), QStringLiteral("bgcolor 0.000000 0.000000 1.000000"));
    // The wait allows up to 5 s because the new colour shows only once the view has drawn again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == QColor(0, 0, 255); }, 5000)) << centre().name().toStdString();
    // Cancelling the colour dialog keeps the colour.
    chooseColour(ui().bgColorButton, QColor());
    float red, green, blue;
    r.getBackgroundColor(red, green, blue);
    EXPECT_EQ(blue, 1.0f);
    EXPECT_EQ(centre(), QColor(0, 0, 255));
    // The background goes back to black so the grid count that follows measures green against a
    // dark background.
    chooseColour(ui().bgColorButton, QColor(0, 0, 0));

    // The screen grid in the colour chosen, opaque.
    r.overlay().setScreenVisible(true);
    // An alpha of 1 makes the grid opaque, so its pixels reach the strict green thresholds.
    ui().domeAlphaSpinBox->setValue(1.0);
    chooseColour(ui().domeColorButton, QColor(0, 255, 0));
    // countGreen scans the whole picture for strongly green pixels (green > 200, red and blue <
    // 60) and for near-white ones; nothing white is drawn here, so white should stay 0.
    auto countGreen = [&] {
        const QImage p = picture();
        int n = 0, white = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const QColor c = p.pixelColor(x, y);
                n += c.green() > 200 && c.red() < 60 && c.blue() < 60;
                white += c.red() > 200 && c.green() > 200 && c.blue() > 200;
            }
        return std::pair<int, int>{n, white};
    };
    const auto [green1, white1] = countGreen();
    EXPECT_GT(green1, 100);
    EXPECT_EQ(white1, 0);
    // Fewer divisions, fewer grid pixels.
    ui().domeAzimResSpinBox->setValue(4);
    ui().domeElevResSpinBox->setValue(1);
    const auto [green2, white2] = countGreen();
    EXPECT_LT(green2, green1);
    (void)white2;
    r.overlay().setScreenVisible(false);

    // The view offset turns a dome master on the dome (the flat layout shows the picture as it
    // is): red top half, green bottom half; looking up at the front, half a turn shows the
    // other half.
    apptest::LowerCaseDir dir;
    // The test picture is 128 x 128: rows 0 to 63 are red and rows 64 to 127 are green.
    QImage halves(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            halves.setPixelColor(x, y, y < 64 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    const QString path = dir.filePath("halves.png");
    ASSERT_TRUE(halves.save(path));
    ASSERT_TRUE(window->loadDomeMaster(path));
    // The view offset applies in camera mode. Before the turn, the centre must fall clearly in one
    // of the two halves.
    r.setRenderMode(RenderMode::Camera);
    r.setCameraAngles(40, 0, 60);
    const QColor before = centre();
    ASSERT_TRUE(before.red() > 200 || before.green() > 200) << before.name().toStdString();
    // A 180-degree azimuth offset should swap the half seen at the centre, so both the red test
    // and the green test flip.
    ui().viewOffsetAzimSpinBox->setValue(180.0);
    const QColor after = centre();
    EXPECT_NE(after.red() > 200, before.red() > 200) << after.name().toStdString();
    EXPECT_NE(after.green() > 200, before.green() > 200) << after.name().toStdString();
    // On the flat dome master the offset does not apply.
    r.setRenderMode(RenderMode::DomeMaster);
    const QImage flat = picture();
    const QColor top = flat.pixelColor(flat.width() / 2, flat.height() / 4);
    ui().viewOffsetAzimSpinBox->setValue(90.0);
    EXPECT_EQ(picture().pixelColor(flat.width() / 2, flat.height() / 4), top);
}

TEST_F(OptionDialogTest, TheSceneTabShowsTheScenesCamerasAndStereo) {
    DomeRenderer& r = renderer();
    wexaMedia::LWScene& scene = r.scene();
    // The scene is built by hand: a record, a name, one SquareItem and two cameras, with the
    // second camera active. Eye separation 0 and vergence 1.5 give the dialog values to show.
    scene.setScene(std::make_unique<wexaMedia::LWSceneRecord>(), "show.lws", 10.0);
    scene.addItem(std::make_unique<SquareItem>());
    scene.addCamera("Camera");
    scene.addCamera("Dome Cam");
    scene.setCamera(1);
    scene.setEyeSeparation(0.0f);
    scene.setStereoVergence(1.5f);
    // With the sky hidden, the white test below should find only the square.
    r.setShowSky(false);
    r.setRenderMode(RenderMode::Camera);
    r.setCameraAngles(0, 0, 60);
    // The menu action is triggered again so the dialog refreshes now that a scene exists.
    window->form().actionToolsOption->trigger();

    // Refresh lists the cameras with the viewing one chosen, and the stereo settings.
    ASSERT_EQ(ui().activeCameraComboBox->count(), 2);
    EXPECT_EQ(ui().activeCameraComboBox->itemText(0), QStringLiteral("Camera"));
    EXPECT_EQ(ui().activeCameraComboBox->itemText(1), QStringLiteral("Dome Cam"));
    EXPECT_EQ(ui().activeCameraComboBox->currentIndex(), 1);
    EXPECT_TRUE(ui().activeCameraComboBox->isEnabled());
    EXPECT_TRUE(ui().stereoGroupBox->isEnabled());
    EXPECT_TRUE(ui().stereoGroupBox->isChecked());
    EXPECT_EQ(ui().stereoVergenceSpinBox->value(), 1.5);
    EXPECT_TRUE(dialog().lastCommand().isEmpty());

    // activated is emitted directly, as a user's choice would emit it; setCurrentIndex alone would
    // not emit activated.
    emit ui().activeCameraComboBox->activated(0);
    EXPECT_EQ(scene.camera(), 0);

    // The square straight ahead; the eye separation moves it sideways in the picture, and
    // stereo off puts it back.
    scene.setStereoVergence(0.0f);
    // whiteAt checks the middle row at a fraction fx of the width, for example x = 160 for fx 0.8
    // in a 200-pixel-wide picture.
    auto whiteAt = [&](double fx) {
        const QImage p = picture();
        const QColor c = p.pixelColor(static_cast<int>(p.width() * fx), p.height() / 2);
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return whiteAt(0.5); }, 5000));
    ui().stereoSeparationSpinBox->setValue(0.2);
    EXPECT_EQ(dialog().lastCommand(), QStringLiteral("stereosep 0.200000"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !whiteAt(0.5); }, 5000));
    // The square moves 0.3 of the width away from the centre, and the sign of eyeSign() picks the
    // side.
    EXPECT_TRUE(whiteAt(0.5 + 0.3 * scene.eyeSign()));
    ui().stereoGroupBox->setChecked(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return whiteAt(0.5); }, 5000));

    // A load empties the scene: the tab is empty and disabled again.
    apptest::LowerCaseDir dir;
    // Loading a picture empties the scene, so the dialog has no cameras or stereo to show.
    ASSERT_TRUE(window->loadDomeMaster(apptest::writeImage(dir.path(), QStringLiteral("grey.png"), Qt::gray)));
    // The dialog is opened again so it refreshes from the emptied scene.
    window->form().actionToolsOption->trigger();
    EXPECT_EQ(ui().activeCameraComboBox->count(), 0);
    EXPECT_FALSE(ui().activeCameraComboBox->isEnabled());
    EXPECT_FALSE(ui().stereoGroupBox->isEnabled());
}

TEST_F(OptionDialogTest, ClosingTheWindowKeepsTheChangesForTheNextStart) {
    const std::string folder = ViewerSettings::defaultFolder();
    const QString files[] = {QString::fromLocal8Bit(ViewerSettings::settingsFilePath(folder).c_str()),
                             QString::fromLocal8Bit(ViewerSettings::viewpointsFilePath(folder).c_str())};
    // The files this test writes go again at its end, so that later windows start afresh.
    struct Remove {
        const QString* files;
        ~Remove() {
            QFile::remove(files[0]);
            QFile::remove(files[1]);
        }
    } remove{files};
    // The files are also deleted up front, so a file left behind cannot make the exists() checks
    // pass.
    QFile::remove(files[0]);
    QFile::remove(files[1]);

    ui().domeAzimResSpinBox->setValue(12);
    ui().safeAreaElevSpinBox->setValue(30.0);
    emit ui().movieDecoderComboBox->activated(1);
    chooseColour(ui().bgColorButton, QColor(0, 0, 255));
    // Triggering a checkable action toggles it, so starting from unchecked leaves the mask on and
    // runs the action's handler, as a user's click would.
    window->form().actionViewMask->setChecked(false);
    window->form().actionViewMask->trigger();
    // The crop window is opened so the test can show that closing the main window closes it too.
    window->form().actionToolsCrop->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->cropWindow()));

    // Closing writes both files, then closes the tool windows.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFile::exists(files[0]));
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_FALSE(window->cropWindow().isVisible());
    // The old window is destroyed before the new one is made, so the new one can only have what
    // was written to the files.
    window.reset();

    // The next start has them, in the renderer and in the dialog.
    window = std::make_unique<QVarnelMainWindow>();
    // The values are read right after construction, before the window is shown, so the constructor
    // itself must restore them.
    const DomeRenderer& r = renderer();
    EXPECT_EQ(r.overlay().azimuthResolution(), 12);
    EXPECT_EQ(r.overlay().safeAreaElevation(), 30.0f);
    EXPECT_EQ(r.decoderType(), "DirectShow");
    EXPECT_TRUE(r.overlay().maskVisible());
    EXPECT_TRUE(window->form().actionViewMask->isChecked());
    float red, green, blue;
    r.getBackgroundColor(red, green, blue);
    EXPECT_EQ(blue, 1.0f);
    // Opening the dialog makes it refresh from the restored renderer.
    window->form().actionToolsOption->trigger();
    EXPECT_EQ(ui().domeAzimResSpinBox->value(), 12);
    EXPECT_EQ(ui().movieDecoderComboBox->currentText(), QStringLiteral("DirectShow"));
}

TEST_F(OptionDialogTest, WithoutARendererNothingChanges) {
    // A dialog made on its own has no renderer: its changes record no command and leave the
    // window's renderer alone.
    QVarnelOptionDialog lonely;
    DomeRenderer& r = renderer();
    const int divisions = r.overlay().azimuthResolution();
    // The new value always differs from the current one: 120 if the resolution is already 100,
    // otherwise 100.
    lonely.form().domeAzimResSpinBox->setValue(divisions == 100 ? 120 : 100);
    lonely.form().bgAlphaSpinBox->setValue(0.2);
    lonely.form().infoCheckBox->setChecked(true);
    lonely.form().nearClipEdit->setText("3");
    emit lonely.form().nearClipEdit->editingFinished();
    emit lonely.form().movieDecoderComboBox->activated(1);
    lonely.refresh();
    EXPECT_TRUE(lonely.lastCommand().isEmpty());
    EXPECT_EQ(r.overlay().azimuthResolution(), divisions);
    // The background alpha is still 1.0, so the dialog's 0.2 went nowhere.
    EXPECT_EQ(r.backgroundAlpha(), 1.0f);
    EXPECT_EQ(r.decoderType(), "FFMpeg");

    // Detached from the window's renderer, the window's dialog changes nothing either.
    dialog().setTargets(nullptr, nullptr);
    ui().domeAzimResSpinBox->setValue(divisions == 50 ? 60 : 50);
    EXPECT_EQ(r.overlay().azimuthResolution(), divisions);
}

} // namespace
