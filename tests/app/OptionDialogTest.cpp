// The option dialog on a real window: its controls, the command of each change, and changes
// that show in the GL view's picture at once.
#include "tests/app/AppTestSupport.h"
#include "app/QVarnelMainWindow.h"
#include "app/QVarnelOptionDialog.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "ui_QVarnelMainWindow.h"
#include "ui_QVarnelOptionDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class OptionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QVarnelMainWindow>();
        window->resize(320, 260);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->view()->isValid());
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
        window->form().actionToolsOption->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog()));
    }
    void TearDown() override { window.reset(); }

    DomeRenderer& renderer() { return window->renderer(); }
    QVarnelOptionDialog& dialog() { return window->optionDialog(); }
    Ui::QVarnelOptionDialog& ui() { return dialog().form(); }
    QImage picture() { return window->view()->grabFramebuffer(); }
    QColor centre() {
        const QImage p = picture();
        return p.pixelColor(p.width() / 2, p.height() / 2);
    }

    // Clicks the button while answering the colour dialog with `colour` (or cancelling it
    // when the colour is invalid).
    void chooseColour(QPushButton* button, QColor colour) {
        bool answered = false;
        std::function<void()> poll;
        poll = [&] {
            if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                answered = true;
                if (colour.isValid()) {
                    d->setCurrentColor(colour);
                    d->accept();
                } else {
                    d->reject();
                }
                return;
            }
            QTimer::singleShot(10, poll);
        };
        QTimer::singleShot(10, poll);
        button->click();
        EXPECT_TRUE(answered);
    }

    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(OptionDialogTest, FormHoldsItsControlsWithTheirRangesAndTexts) {
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Option Settings"));
    EXPECT_FALSE(dialog().isModal());
    QStringList tabs;
    for (int i = 0; i < ui().tabWidget->count(); ++i)
        tabs << ui().tabWidget->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Option", "Movie", "Scene"}));
    struct Range {
        QAbstractSpinBox* box;
        double min, max;
    };
    auto dbl = [](QDoubleSpinBox* b) { return Range{b, b->minimum(), b->maximum()}; };
    auto in = [](QSpinBox* b) { return Range{b, double(b->minimum()), double(b->maximum())}; };
    const std::pair<Range, std::pair<double, double>> ranges[] = {
        {dbl(ui().viewOffsetAzimSpinBox), {-180, 180}},   {dbl(ui().viewOffsetElevSpinBox), {-90, 90}},
        {in(ui().domeAzimResSpinBox), {4, 360}},          {in(ui().domeElevResSpinBox), {1, 90}},
        {dbl(ui().domeTiltAngleSpinBox), {-90, 90}},      {dbl(ui().domeAlphaSpinBox), {0, 1}},
        {dbl(ui().worldAlphaSpinBox), {0, 1}},            {dbl(ui().safeAreaAzimSpinBox), {-90, 90}},
        {dbl(ui().safeAreaElevSpinBox), {-90, 90}},       {dbl(ui().safeAreaWidthSpinBox), {-90, 90}},
        {dbl(ui().safeAreaHeightSpinBox), {-90, 90}},     {dbl(ui().safeAreaAlphaSpinBox), {0, 1}},
        {in(ui().maskAzimSpinBox), {-180, 180}},          {in(ui().maskElevSpinBox), {-180, 180}},
        {in(ui().maskWidthSpinBox), {1, 180}},            {in(ui().maskHeightSpinBox), {1, 180}},
        {dbl(ui().bgAlphaSpinBox), {0, 1}},               {dbl(ui().stereoSeparationSpinBox), {-100, 100}},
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
    EXPECT_TRUE(dialog().lastCommand().isEmpty());

    ui().closeButton->click();
    EXPECT_FALSE(dialog().isVisible());
}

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
        {[&] { ui().domeTiltAngleSpinBox->setValue(15); }, "dometilt 15.000000", [&] { return o.tiltAngle() == 15.0f; }},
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
        {[&] { ui().stereoGroupBox->setChecked(true); }, "stereo 1", [] { return true; }},
        {[&] { ui().stereoSeparationSpinBox->setValue(6.5); }, "stereosep 6.500000", [] { return true; }},
        {[&] { ui().stereoVergenceSpinBox->setValue(-2); }, "stereover -2.000000", [] { return true; }},
        {[&] { emit ui().activeCameraComboBox->activated(0); }, "camera 0", [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        c.change();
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

TEST_F(OptionDialogTest, ColourAndValueChangesShowInThePicture) {
    DomeRenderer& r = renderer();
    // Background: the colour dialog's choice is the clear colour at once.
    ASSERT_EQ(centre(), QColor(0, 0, 0));
    chooseColour(ui().bgColorButton, QColor(0, 0, 255));
    EXPECT_EQ(dialog().lastCommand(), QStringLiteral("bgcolor 0.000000 0.000000 1.000000"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == QColor(0, 0, 255); }, 5000)) << centre().name().toStdString();
    // Cancelling the colour dialog keeps the colour.
    chooseColour(ui().bgColorButton, QColor());
    float red, green, blue;
    r.getBackgroundColor(red, green, blue);
    EXPECT_EQ(blue, 1.0f);
    EXPECT_EQ(centre(), QColor(0, 0, 255));
    chooseColour(ui().bgColorButton, QColor(0, 0, 0));

    // The screen grid in the colour chosen, opaque.
    r.overlay().setScreenVisible(true);
    ui().domeAlphaSpinBox->setValue(1.0);
    chooseColour(ui().domeColorButton, QColor(0, 255, 0));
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

    // The view offset turns a dome master in the flat layout: red top half, green bottom
    // half; half a turn swaps them.
    apptest::LowerCaseDir dir;
    QImage halves(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            halves.setPixelColor(x, y, y < 64 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    const QString path = dir.filePath("halves.png");
    ASSERT_TRUE(halves.save(path));
    ASSERT_TRUE(window->loadDomeMaster(path));
    const QImage before = picture();
    const QPoint top(before.width() / 2, before.height() / 2 - before.height() / 4);
    const QColor topBefore = before.pixelColor(top);
    ASSERT_TRUE(topBefore.red() > 200 || topBefore.green() > 200) << topBefore.name().toStdString();
    ui().viewOffsetAzimSpinBox->setValue(180.0);
    const QColor topAfter = picture().pixelColor(top);
    EXPECT_NE(topAfter.red() > 200, topBefore.red() > 200) << topAfter.name().toStdString();
}

TEST_F(OptionDialogTest, WithoutARendererNothingChanges) {
    QVarnelOptionDialog lonely;
    DomeRenderer& r = renderer();
    const int divisions = r.overlay().azimuthResolution();
    lonely.form().domeAzimResSpinBox->setValue(divisions == 100 ? 120 : 100);
    lonely.form().bgAlphaSpinBox->setValue(0.2);
    lonely.form().infoCheckBox->setChecked(true);
    lonely.form().nearClipEdit->setText("3");
    emit lonely.form().nearClipEdit->editingFinished();
    emit lonely.form().movieDecoderComboBox->activated(1);
    lonely.refresh();
    EXPECT_TRUE(lonely.lastCommand().isEmpty());
    EXPECT_EQ(r.overlay().azimuthResolution(), divisions);
    EXPECT_EQ(r.backgroundAlpha(), 1.0f);
    EXPECT_EQ(r.decoderType(), "FFMpeg");

    // Detached from the window's renderer, the window's dialog changes nothing either.
    dialog().setTargets(nullptr, nullptr);
    ui().domeAzimResSpinBox->setValue(divisions == 50 ? 60 : 50);
    EXPECT_EQ(r.overlay().azimuthResolution(), divisions);
}

} // namespace
