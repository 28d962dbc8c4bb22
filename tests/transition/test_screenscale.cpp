#include "transition/transitionview.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// A show looks the same at every display scale: the same pictures in the
// same places, only drawn with more pixels. The display scale is chosen when
// the program starts, so the show at a scale runs in a second process of
// this test program (QT_SCALE_FACTOR), which writes its frames for this one
// to compare with its own at 100 %.

namespace
{

const QSize ViewSize(80, 60); // in the view's own points
const QRgb Back = qRgb(0, 90, 0);
const char* FramesDirVariable = "VANTORA_SCALED_FRAMES";

// Four quarters of different colours: a picture drawn too big, moved or
// cropped shows the wrong colour somewhere.
QImage quarters(QSize size, QRgb a, QRgb b, QRgb c, QRgb d)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= size.width() / 2;
            const bool bottom = y >= size.height() / 2;
            image.setPixel(x, y, bottom ? (right ? d : c) : (right ? b : a));
        }
    return image;
}

// Larger than the view at any scale, each of its own shape, so each is
// shrunk to fit and placed differently from the one before.
QList<QImage> showPictures()
{
    return {
        quarters({ 400, 300 }, qRgb(230, 20, 20), qRgb(20, 20, 230), qRgb(240, 240, 40), qRgb(240, 240, 240)),
        quarters({ 480, 160 }, qRgb(20, 220, 220), qRgb(220, 20, 220), qRgb(20, 20, 20), qRgb(250, 140, 0)),
        quarters({ 200, 400 }, qRgb(240, 240, 240), qRgb(230, 20, 20), qRgb(20, 20, 230), qRgb(20, 220, 220))
    };
}

// Plays a show of the three pictures, each brought in by a course of
// `effect` at the size it takes in the view's device pixels, as the show
// decodes it, and returns each picture's frame once it stands, as the view
// paints it (a grab), in device pixels.
QList<QImage> playShow(TransitionView& view, int effect)
{
    view.resize(ViewSize);
    view.setBackgroundColor(QColor(Back));
    view.setDelay(0);
    view.setStep(25); // four ticks: a few frames drawn on screen
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    QList<QImage> frames;
    for (const QImage& picture : showPictures()) {
        const QRect placed = Scene::pictureRect(picture.size(), view.sceneSize(), view.placement());
        QSignalSpy over(&view, &TransitionView::standingOver);
        view.bringIn(picture.scaled(placed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), effect);
        EXPECT_TRUE(over.wait(5000));
        frames << view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

// Whether the pixels around `at` (in a frame at 100 %) are all alike, so
// that the same point at another scale must have their colour too.
bool uniformAround(const QImage& frame, QPoint at)
{
    const QRgb c = frame.pixel(at);
    for (const QPoint step : { QPoint(-2, 0), QPoint(2, 0), QPoint(0, -2), QPoint(0, 2) }) {
        const QPoint p = at + step;
        if (!frame.rect().contains(p))
            return false;
        const QRgb o = frame.pixel(p);
        if (std::abs(qRed(c) - qRed(o)) + std::abs(qGreen(c) - qGreen(o)) + std::abs(qBlue(c) - qBlue(o))
            > 30)
            return false;
    }
    return true;
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40
        && std::abs(qBlue(a) - qBlue(b)) <= 40;
}

// The show at this process's scale; with VANTORA_SCALED_FRAMES set, its
// frames are written there for the process that started it.
TEST(ScreenScale, FramesAreInDevicePixelsAndCourseFramesDrawnInPlace)
{
    TransitionView view;
    const QList<QImage> frames = playShow(view, 1);
    const qreal ratio = view.devicePixelRatioF();
    const QSize device(qRound(ViewSize.width() * ratio), qRound(ViewSize.height() * ratio));
    ASSERT_EQ(frames.size(), 3);
    for (const QImage& frame : frames)
        EXPECT_EQ(frame.size(), device);
    EXPECT_EQ(view.frame().size(), device);
    // The course is drawn into the window's own pixels at any scale.
    EXPECT_GT(view.framesDrawnInPlace(), 0);
    EXPECT_EQ(view.framesCopied(), 0);
    const QString out = qEnvironmentVariable(FramesDirVariable);
    for (int i = 0; i < frames.size() && !out.isEmpty(); ++i)
        ASSERT_TRUE(frames[i].save(out + QStringLiteral("/frame%1.png").arg(i)));
}

class ScaledShow : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ScaledShow, LooksLikeTheShowAtOneHundredPercent)
{
    TransitionView view;
    ASSERT_EQ(view.devicePixelRatioF(), 1.0);
    const QList<QImage> reference = playShow(view, 1);

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(GetParam()));
    env.insert(QString::fromLatin1(FramesDirVariable), out.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=ScreenScale.FramesAreInDevicePixelsAndCourseFramesDrawnInPlace") });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0);

    const qreal scale = QByteArray(GetParam()).toDouble();
    for (int i = 0; i < reference.size(); ++i) {
        const QImage scaled(out.path() + QStringLiteral("/frame%1.png").arg(i));
        ASSERT_FALSE(scaled.isNull()) << i;
        ASSERT_EQ(scaled.size(), (QSizeF(ViewSize) * scale).toSize()) << i;
        int compared = 0;
        int wrong = 0;
        for (int y = 1; y < ViewSize.height() - 1; ++y)
            for (int x = 1; x < ViewSize.width() - 1; ++x) {
                if (!uniformAround(reference[i], { x, y }))
                    continue;
                ++compared;
                const QPoint there(int((x + 0.5) * scale), int((y + 0.5) * scale));
                if (!near(scaled.pixel(there), reference[i].pixel(x, y)))
                    ++wrong;
            }
        EXPECT_GT(compared, ViewSize.width() * ViewSize.height() / 2) << i;
        EXPECT_EQ(wrong, 0) << "picture " << i + 1 << " at " << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledShow, ::testing::Values("1.25", "1.5", "2", "3"));

} // namespace
