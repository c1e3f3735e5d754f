// The image and movie output option dialogs on real X windows: their controls, the alpha
// rule of the VFAPI encoder, the format and codec lists read from FFmpeg, and the exchange
// with the settings' option records. Choices are made with keys on the combo boxes, which
// activate items as a user does.
#include "app/QImageOptionDialog.h"
#include "app/QMovieOptionDialog.h"
#include "ui_QImageOptionDialog.h"
#include "ui_QMovieOptionDialog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks a spin box's range, step and current value in one call, so each size or bit-rate control
// is described by one line of four numbers.
void expectSpinBox(const QSpinBox* box, int min, int max, int step, int value) {
    EXPECT_EQ(box->minimum(), min);
    EXPECT_EQ(box->maximum(), max);
    EXPECT_EQ(box->singleStep(), step);
    EXPECT_EQ(box->value(), value);
}

// Collects the item texts of a combo box in index order, so a whole list can be compared with one
// QStringList; an empty box gives an empty list.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Chooses an item with the keys a user would press: Home for the first, End for the last,
// Down from the first otherwise.
void choose(QComboBox* box, int index) {
    // The last item is reached with End alone, so Home, and with it item 0, is never activated on
    // the way there.
    if (index == box->count() - 1) {
        QTest::keyClick(box, Qt::Key_End);
        return;
    }
    // Home puts the box at item 0 whatever it showed, so the Down presses count from there; index
    // 2 means Home and then Down twice, activating items 0, 1 and 2 in turn.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

// Checks the image dialog's default controls, the round trip through setOption and option, and
// that each button closes the dialog with its own result.
TEST(QImageOptionDialogTest, ControlsButtonsAndOption) {
    QImageOptionDialog dialog;
    Ui::QImageOptionDialog& ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Image Options"));
    expectSpinBox(ui.widthSpinBox, 256, 4096, 8, 512);
    expectSpinBox(ui.heightSpinBox, 256, 4096, 8, 512);
    EXPECT_EQ(ui.alphaCheckBox->text(), QStringLiteral("With Alpha Channel"));
    EXPECT_FALSE(ui.alphaCheckBox->isChecked());
    EXPECT_EQ(ui.okButton->text(), QStringLiteral("&OK"));
    EXPECT_EQ(ui.cancelButton->text(), QStringLiteral("&Cancel"));

    // A width of 1024 lies inside 256 to 4096 and is a multiple of the step 8, so it comes back
    // unchanged.
    ImageOption option;
    option.width = 1024;
    option.height = 100000; // clamped to the range
    option.withAlpha = true;
    dialog.setOption(option);
    const ImageOption shown = dialog.option();
    EXPECT_EQ(shown.width, 1024);
    EXPECT_EQ(shown.height, 4096);
    EXPECT_TRUE(shown.withAlpha);

    // The same dialog is shown twice: first OK must give Accepted, then Cancel must give Rejected,
    // and each click hides the window.
    for (const bool ok : {true, false}) {
        dialog.show();
        // Clicks reach the buttons only once the window is exposed on the display, so the test
        // waits for that before clicking.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(ok ? ui.okButton : ui.cancelButton, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Shows a fresh movie dialog before each test, so key presses and clicks in the tests go to an
// exposed window.
class QMovieOptionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // The generated form, through which every test reaches the dialog's child widgets.
    Ui::QMovieOptionDialog& ui() { return dialog.form(); }
    QMovieOptionDialog dialog;
};

TEST_F(QMovieOptionDialogTest, FormHoldsTheControlsAndPages) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Movie Options"));
    expectSpinBox(ui().widthSpinBox, 256, 4096, 8, 512);
    expectSpinBox(ui().heightSpinBox, 256, 4096, 8, 512);
    expectSpinBox(ui().bitRateSpinBox, 4000000, 40000000, 100000, 4000000);
    EXPECT_FALSE(ui().alphaCheckBox->isChecked());
    // This order fixes the indices the later tests choose: 0 FFMpeg, 1 Video For Windows, 2 VFAPI,
    // 3 Image Sequence.
    EXPECT_EQ(items(ui().encoderTypeComboBox), (QStringList{"FFMpeg", "Video For Windows", "VFAPI", "Image Sequence"}));
    EXPECT_EQ(items(ui().frameRateComboBox), (QStringList{"10", "15", "23.97", "29.97", "30"}));
    EXPECT_EQ(ui().frameRateComboBox->currentText(), QStringLiteral("30"));
    // Four pages, one per encoder, with page 0 matching the default encoder FFMpeg.
    EXPECT_EQ(ui().stackedWidget->count(), 4);
    EXPECT_EQ(ui().stackedWidget->currentIndex(), 0);
    EXPECT_TRUE(ui().vfapiLabel->wordWrap());
    EXPECT_TRUE(ui().vfapiLabel->text().startsWith("Output file must have extention 'afs'."));
    EXPECT_EQ(ui().showOptionCheckBox->text(), QStringLiteral("Show Option"));
    EXPECT_TRUE(ui().showOptionCheckBox->isChecked());
    // The codec text starts disabled because Show Option starts checked.
    EXPECT_FALSE(ui().videoCodecEdit->isEnabled());
    EXPECT_EQ(ui().okButton->text(), QStringLiteral("&OK"));
    EXPECT_EQ(ui().cancelButton->text(), QStringLiteral("&Cancel"));
}

TEST_F(QMovieOptionDialogTest, VfapiTakesAwayTheAlphaChannelAndOtherEncodersGiveItBack) {
    QComboBox* encoder = ui().encoderTypeComboBox;
    QCheckBox* alpha = ui().alphaCheckBox;
    // Each pass first sets the alpha box under FFMpeg, so the state VFAPI must later give back is
    // known: checked in the first pass, unchecked in the second.
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        choose(encoder, 0);
        alpha->setChecked(checked);

        // Going from FFMpeg to VFAPI activates Video For Windows on the way, then VFAPI, whose
        // page is index 2.
        choose(encoder, 2);
        EXPECT_EQ(ui().stackedWidget->currentIndex(), 2);
        EXPECT_FALSE(alpha->isChecked());
        EXPECT_FALSE(alpha->isEnabled());
        // Choosing VFAPI again (picked anew in the list) keeps the state it found first.
        dialog.on_encoderTypeComboBox_activated(2);
        EXPECT_FALSE(alpha->isChecked());
        // Home activates FFMpeg again, which must bring back the box's state from before the first
        // VFAPI choice, not the unchecked state VFAPI forced.
        choose(encoder, 0);
        EXPECT_EQ(ui().stackedWidget->currentIndex(), 0);
        EXPECT_EQ(alpha->isChecked(), checked);
        EXPECT_TRUE(alpha->isEnabled());

        // Image Sequence straight after FFMpeg leaves the box as it was.
        choose(encoder, 3);
        // End jumped from FFMpeg straight to Image Sequence without activating VFAPI, so nothing
        // changed the alpha box.
        EXPECT_EQ(ui().stackedWidget->currentIndex(), 3);
        EXPECT_EQ(alpha->isChecked(), checked);
        EXPECT_TRUE(alpha->isEnabled());
    }
}

TEST_F(QMovieOptionDialogTest, FormatAndCodecDescriptionsFollowTheChoice) {
    QComboBox* format = ui().formatComboBox;
    // At least one entry besides Auto is needed, because item 1 is used below.
    ASSERT_GT(format->count(), 1);
    EXPECT_EQ(format->itemText(0), QStringLiteral("Auto"));
    choose(format, 1);
    // The expected description is FFmpeg's long name for the muxer that item 1 names; a muxer
    // without a long name compares as an empty text.
    const AVOutputFormat* first = av_guess_format(format->itemText(1).toUtf8().constData(), nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ui().formatDescLabel->text(), QString::fromUtf8(first->long_name ? first->long_name : ""));
    // Auto names no format, so going back to it empties the description.
    choose(format, 0);
    EXPECT_TRUE(ui().formatDescLabel->text().isEmpty());

    QComboBox* codec = ui().videoCodecComboBox;
    ASSERT_GT(codec->count(), 1);
    EXPECT_EQ(codec->itemText(0), QStringLiteral("Auto"));
    choose(codec, 1);
    // The codec description is checked the same way, against the encoder's long name.
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec->itemText(1).toUtf8().constData());
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(ui().videoCodecDescLabel->text(), QString::fromUtf8(encoder->long_name));
    choose(codec, 0);
    EXPECT_TRUE(ui().videoCodecDescLabel->text().isEmpty());
}

TEST_F(QMovieOptionDialogTest, ListsAreSortedAndHoldEveryVideoEncoderAndMuxer) {
    std::set<std::string> encoders;
    // av_codec_iterate takes an opaque cursor that must start null and walks FFmpeg's codecs, of
    // which only video encoders are kept.
    void* it = nullptr;
    while (const AVCodec* c = av_codec_iterate(&it))
        if (c->type == AVMEDIA_TYPE_VIDEO && av_codec_is_encoder(c))
            encoders.insert(c->name);
    std::set<std::string> muxers;
    // The cursor is reset so that the muxer walk starts from the first muxer.
    it = nullptr;
    while (const AVOutputFormat* f = av_muxer_iterate(&it))
        muxers.insert(f->name);

    // Pairs each combo box with the set it must match so that one loop checks both lists; the sets
    // are held by reference to the locals above.
    const struct {
        QComboBox* box;
        const std::set<std::string>& expected;
    } lists[] = {{ui().videoCodecComboBox, encoders}, {ui().formatComboBox, muxers}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.box->objectName().toStdString());
        std::vector<std::string> names;
        // Starts at 1 to skip Auto, which is not an FFmpeg name.
        for (int i = 1; i < list.box->count(); ++i)
            names.push_back(list.box->itemText(i).toStdString());
        // Ascending byte order, each once: exactly the set FFmpeg offers.
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        // Equal sizes of the set and the vector mean no name appears twice.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), list.expected);
    }
    // Every codec listed can encode video.
    for (int i = 1; i < ui().videoCodecComboBox->count(); ++i) {
        // Each listed name, looked up as an encoder, must give a video codec.
        const AVCodec* c = avcodec_find_encoder_by_name(ui().videoCodecComboBox->itemText(i).toUtf8().constData());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, AVMEDIA_TYPE_VIDEO);
    }
}

TEST_F(QMovieOptionDialogTest, ShowOptionDisablesTheCodecText) {
    // Video For Windows shows the page holding Show Option, and the box must be visible for the
    // clicks to reach it.
    choose(ui().encoderTypeComboBox, 1);
    QCheckBox* show = ui().showOptionCheckBox;
    ASSERT_TRUE(show->isVisible());
    // The click lands 4 pixels from the left edge at half the height, inside the box; unchecking
    // it enables the codec text.
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(4, show->height() / 2));
    EXPECT_FALSE(show->isChecked());
    EXPECT_TRUE(ui().videoCodecEdit->isEnabled());
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(4, show->height() / 2));
    EXPECT_TRUE(show->isChecked());
    EXPECT_FALSE(ui().videoCodecEdit->isEnabled());
}

TEST_F(QMovieOptionDialogTest, OptionRecordsRoundTrip) {
    MovieOption option;
    option.width = 1920;
    option.height = 1080;
    option.withAlpha = true;
    option.encoder = "Image Sequence";
    option.format = "mp4";
    option.videoCodec = "mpeg4";
    // 1001/30000 is a frame duration, the inverse of 30000/1001 or about 29.97 frames per second,
    // which the rate list shows as "29.97".
    option.frameRateNum = 1001;
    option.frameRateDen = 30000;
    option.bitRate = 8000000;
    option.showOption = false;
    // Image Sequence keeps the alpha request, so withAlpha comes back true.
    dialog.setOption(option);
    MovieOption shown = dialog.option();
    EXPECT_EQ(shown.width, 1920);
    EXPECT_EQ(shown.height, 1080);
    EXPECT_TRUE(shown.withAlpha);
    EXPECT_EQ(shown.encoder, "Image Sequence");
    EXPECT_EQ(shown.format, "mp4");
    EXPECT_EQ(shown.videoCodec, "mpeg4");
    EXPECT_EQ(ui().frameRateComboBox->currentText(), QStringLiteral("29.97"));
    EXPECT_EQ(shown.frameRateNum, 1001);
    EXPECT_EQ(shown.frameRateDen, 30000);
    EXPECT_EQ(shown.bitRate, 8000000);
    EXPECT_FALSE(shown.showOption);
    // A showOption of false leaves the codec text enabled, just as unchecking the box does.
    EXPECT_TRUE(ui().videoCodecEdit->isEnabled());

    // VFAPI shows no alpha; names the lists do not hold show "Auto" (an empty name).
    option.encoder = "VFAPI";
    // Neither this format nor the empty codec is in the lists, so both boxes fall back to Auto.
    option.format = "no-such-format";
    option.videoCodec = "";
    option.frameRateNum = 1;
    option.frameRateDen = 0; // no rate: the default 30
    dialog.setOption(option);
    shown = dialog.option();
    // VFAPI selects page 2 and turns alpha off and disables it, even though the record asks for
    // alpha.
    EXPECT_EQ(ui().stackedWidget->currentIndex(), 2);
    EXPECT_FALSE(shown.withAlpha);
    EXPECT_FALSE(ui().alphaCheckBox->isEnabled());
    EXPECT_TRUE(shown.format.empty());
    EXPECT_TRUE(shown.videoCodec.empty());
    // The default rate of 30 comes back as the duration 1/30, in the same
    // numerator-over-denominator form as 1001/30000.
    EXPECT_EQ(shown.frameRateDen, 30);
    // Leaving VFAPI gives back the alpha the record asked for.
    choose(ui().encoderTypeComboBox, 0);
    // The box is checked again because the record's withAlpha was true when VFAPI took the alpha
    // away.
    EXPECT_TRUE(ui().alphaCheckBox->isChecked());
}

} // namespace
