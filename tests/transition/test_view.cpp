#include "transition/transitionview.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace
{

const QRgb Red = qRgb(230, 20, 20);
const QRgb Blue = qRgb(20, 20, 230);
const QRgb Back = qRgb(0, 90, 0);

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Red across, blue down: every pixel differs from its neighbours, so any
// change of framing changes the frame, and none is the backdrop's green.
QImage gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), 0, 40 + y * 215 / size.height()));
    return image;
}

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(100, 100);
        view.setBackgroundColor(QColor(Back));
        view.setStep(100); // a cut
        view.setDelay(0);
    }

    // Brings `picture` in and waits until it has stood its time.
    bool play(const QImage& picture, int effect = 1)
    {
        QSignalSpy over(&view, &TransitionView::standingOver);
        view.bringIn(picture, effect);
        return over.wait(5000) && over.count() == 1;
    }

    QRgb at(int x, int y) const { return view.frame().pixel(x, y); }

    TransitionView view;
};

TEST_F(ViewTest, BringsInThePictureCentredOnTheBackgroundColour)
{
    ASSERT_TRUE(play(solid({ 40, 20 }, Red)));
    EXPECT_EQ(view.frame().size(), QSize(100, 100));
    EXPECT_EQ(at(50, 50), Red);
    EXPECT_EQ(at(31, 41), Red);
    EXPECT_EQ(at(29, 50), Back);
    EXPECT_EQ(at(50, 39), Back);
    EXPECT_EQ(view.phase(), TransitionView::Phase::Still);
}

TEST_F(ViewTest, ANullPictureBringsInTheBareBackdrop)
{
    ASSERT_TRUE(play(solid({ 40, 20 }, Red)));
    ASSERT_TRUE(play(QImage()));
    EXPECT_EQ(at(50, 50), Back);
}

TEST_F(ViewTest, PlacementStretchesOrKeepsThePictureAtTheTopLeft)
{
    const struct {
        Scene::Placement placement;
        QPoint red;
        QPoint back;
    } cases[] = {
        { { true, false, true }, { 1, 98 }, { -1, -1 } }, // fills the view
        { { false, true, false }, { 39, 19 }, { 41, 21 } }, // its own size, top left
        { { true, true, true }, { 50, 30 }, { 50, 20 } }, // 100 x 50 in the middle
    };
    for (const auto& c : cases) {
        view.setPlacement(c.placement);
        ASSERT_TRUE(play(solid({ 40, 20 }, Red)));
        EXPECT_EQ(at(c.red.x(), c.red.y()), Red) << c.red.x();
        if (c.back.x() >= 0) {
            EXPECT_EQ(at(c.back.x(), c.back.y()), Back) << c.back.x();
        }
    }
}

TEST_F(ViewTest, ACutIsOnScreenAtOnceAndItsSignalsComeFromTheEventLoopInTurn)
{
    QSignalSpy landed(&view, &TransitionView::courseFinished);
    QSignalSpy over(&view, &TransitionView::standingOver);
    QStringList order;
    QObject::connect(&view, &TransitionView::courseFinished, [&] { order << "course"; });
    QObject::connect(&view, &TransitionView::standingOver, [&] { order << "standing"; });
    view.bringIn(solid({ 100, 100 }, Blue), 1);
    // The first frame is drawn by bringIn itself; nothing is told yet.
    EXPECT_EQ(at(50, 50), Blue);
    EXPECT_EQ(landed.count(), 0);
    EXPECT_EQ(over.count(), 0);
    ASSERT_TRUE(over.wait(5000));
    EXPECT_EQ(order, QStringList({ "course", "standing" }));
}

TEST_F(ViewTest, APictureStandsForTheDelay)
{
    view.setDelay(1000); // a hundred seconds
    QSignalSpy landed(&view, &TransitionView::courseFinished);
    QSignalSpy over(&view, &TransitionView::standingOver);
    view.bringIn(solid({ 40, 20 }, Red), 1);
    ASSERT_TRUE(landed.wait(5000));
    EXPECT_EQ(view.phase(), TransitionView::Phase::Standing);
    EXPECT_FALSE(over.wait(300));
    EXPECT_DOUBLE_EQ(view.showingMs(), 100000);
}

TEST_F(ViewTest, TheDelayCountsFromTheFirstPaintOfTheWholePicture)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setDelay(3);
    QElapsedTimer clock;
    qint64 landedAt = -1;
    QObject::connect(&view, &TransitionView::courseFinished, [&] { landedAt = clock.elapsed(); });
    QSignalSpy over(&view, &TransitionView::standingOver);
    clock.start();
    view.bringIn(solid({ 40, 20 }, Red), 1);
    // The program is busy: nothing reaches the screen for 400 ms, so the
    // 300 ms the picture stands cannot have begun before then.
    QThread::msleep(400);
    ASSERT_TRUE(over.wait(5000));
    EXPECT_GE(landedAt, 400);
    EXPECT_GE(clock.elapsed(), 700);
}

TEST_F(ViewTest, AStandingPictureZoomsSlowlyWithinItsRestingPlace)
{
    view.setSlowZoom(130);
    view.setDelay(10); // a second
    QSignalSpy landed(&view, &TransitionView::courseFinished);
    QSignalSpy over(&view, &TransitionView::standingOver);
    view.bringIn(gradient({ 40, 20 }), 1);
    ASSERT_TRUE(landed.wait(5000));
    QList<QImage> frames { view.frame().copy() };
    EXPECT_LT(view.motionProgress(), 0.1); // its first frame is due at the next refresh
    // Frames follow the display; on a busy machine they may come late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.motionProgress() > 0.1; }, 5000));
    const double midway = view.motionProgress();
    frames << view.frame().copy();
    ASSERT_TRUE(over.wait(5000));
    frames << view.frame().copy();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    EXPECT_EQ(view.motionProgress(), 1.0);
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    // The picture keeps its place of 40 x 20 in the middle: the backdrop
    // shows around it as at rest, and nowhere inside it.
    const QRect place(30, 40, 40, 20);
    for (const QImage& frame : frames) {
        int backdrop = 0, inside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool isBack = frame.pixel(x, y) == Back;
                backdrop += !place.contains(x, y) && isBack;
                inside += place.contains(x, y) && isBack;
            }
        EXPECT_EQ(backdrop, 100 * 100 - 40 * 20);
        EXPECT_EQ(inside, 0);
    }
}

// Each frame of the motion is drawn over the one before on screen: a
// picture that lets the backdrop through must not let that frame through.
TEST_F(ViewTest, ATranslucentPictureInMotionShowsOnlyTheBackdropThroughIt)
{
    QImage translucent(40, 20, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            translucent.setPixelColor(x, y, QColor(x * 6, 0, 200, 60 + x * 4));
    view.setSlowZoom(130);
    view.setDelay(10);
    QSignalSpy landed(&view, &TransitionView::courseFinished);
    view.bringIn(translucent, 1);
    ASSERT_TRUE(landed.wait(5000));
    // The first frame, as on screen; the next ones are drawn over it.
    QImage painted(view.size(), QImage::Format_RGB32);
    view.render(&painted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.motionProgress() > 0.1; }, 5000));
    view.render(&painted);
    QImage expected = view.frame();
    expected.setDevicePixelRatio(1);
    EXPECT_EQ(painted, expected);
}

TEST_F(ViewTest, TheNextCourseStartsFromTheZoomedFrameAndTheNextPictureZoomsOutFromThere)
{
    const QImage picture = gradient({ 100, 100 });
    view.setSlowZoom(130);
    view.setDelay(1);
    ASSERT_TRUE(play(picture));
    const QImage zoomed = view.frame().copy();
    EXPECT_NE(zoomed, picture); // it ended closer in
    view.setStep(1); // two seconds
    view.bringIn(picture, 1);
    EXPECT_EQ(view.frame(), zoomed); // the course's first frame is the one on screen
    // The picture coming in starts where the last one ended, and zooms out.
    view.stop();
    EXPECT_EQ(view.frame(), zoomed);
    // Then in again, from rest.
    view.setStep(100);
    ASSERT_TRUE(play(picture));
    EXPECT_EQ(view.frame(), zoomed);
}

TEST_F(ViewTest, NothingMovesWithoutStandingTimeOrAmount)
{
    const QImage picture = gradient({ 100, 100 });
    for (const auto& [amount, delay] : { std::pair { 130, 0 }, std::pair { 100, 1 }, std::pair { 90, 1 } }) {
        view.setSlowZoom(amount);
        view.setDelay(delay);
        ASSERT_TRUE(play(picture)) << amount;
        EXPECT_EQ(view.frame(), picture) << amount << " " << delay;
    }
}

TEST_F(ViewTest, StopHoldsUntilTheNextPicture)
{
    QSignalSpy over(&view, &TransitionView::standingOver);
    view.bringIn(solid({ 40, 20 }, Red), 1);
    view.stop();
    EXPECT_EQ(view.phase(), TransitionView::Phase::Stopped);
    QTest::qWait(150);
    EXPECT_EQ(over.count(), 0);
    EXPECT_EQ(at(50, 50), Red);
    ASSERT_TRUE(play(solid({ 40, 20 }, Blue)));
    EXPECT_EQ(over.count(), 1);
    QTest::qWait(100);
    EXPECT_EQ(over.count(), 1); // once per picture
}

TEST_F(ViewTest, AStopMidCourseHoldsTheIncomingPictureWhole)
{
    ASSERT_TRUE(play(solid({ 100, 100 }, Red)));
    view.setStep(1); // two seconds
    QSignalSpy over(&view, &TransitionView::standingOver);
    QSignalSpy landed(&view, &TransitionView::courseFinished);
    view.bringIn(solid({ 100, 100 }, Blue), 1); // rolls in from the right: half of each at mid-course
    QTest::qWait(600);
    ASSERT_EQ(view.phase(), TransitionView::Phase::Course);
    ASSERT_NE(at(5, 50), Blue) << "the course should still be under way";
    view.stop();
    for (const QPoint p : { QPoint(5, 50), QPoint(50, 50), QPoint(95, 50) })
        EXPECT_EQ(at(p.x(), p.y()), Blue) << p.x();
    QTest::qWait(150);
    EXPECT_EQ(over.count(), 0); // held until the next picture
    EXPECT_EQ(landed.count(), 0);
    EXPECT_EQ(at(5, 50), Blue);
}

TEST_F(ViewTest, TheFirstFrameOfACourseIsTheSceneOnScreen)
{
    ASSERT_TRUE(play(solid({ 40, 20 }, Red)));
    const QImage before = view.frame().copy();
    view.setStep(1); // two seconds
    view.bringIn(solid({ 40, 20 }, Blue), 1);
    EXPECT_EQ(view.frame(), before);
    view.stop();
}

TEST_F(ViewTest, ANewPictureMidCourseStartsFromTheMixOnScreen)
{
    ASSERT_TRUE(play(solid({ 100, 100 }, Red)));
    view.setStep(1);
    view.bringIn(solid({ 100, 100 }, Blue), 1);
    QTest::qWait(600);
    const QImage mix = view.frame().copy();
    ASSERT_NE(mix.pixel(5, 50), mix.pixel(95, 50));
    // Another effect (from the left): the mix on screen is still where the
    // course starts.
    view.bringIn(solid({ 100, 100 }, Back), 2);
    EXPECT_EQ(view.frame(), mix);
    view.stop();
    EXPECT_EQ(at(50, 50), Back);
}

TEST_F(ViewTest, FramesOfACourseAreDrawnStraightIntoTheWindow)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(play(solid({ 100, 100 }, Red)));
    view.setStep(10); // 200 ms
    ASSERT_TRUE(play(solid({ 100, 100 }, Blue)));
    EXPECT_GT(view.framesDrawnInPlace(), 3);
    EXPECT_EQ(view.framesCopied(), 0);
    // Painted elsewhere (a grab), the frame is the same.
    view.setStep(1);
    view.bringIn(solid({ 100, 100 }, Red), 1);
    QTest::qWait(700);
    const QImage grabbed = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage frame = view.frame();
    EXPECT_EQ(grabbed, frame);
    EXPECT_NE(frame.pixel(5, 50), Red);
    EXPECT_NE(frame.pixel(95, 50), Blue);
    view.stop();
}

TEST_F(ViewTest, BackgroundPictureAndColourShowBeforeAnyPicture)
{
    EXPECT_EQ(at(0, 0), Back);
    view.setBackgroundColor(QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(at(0, 0), qRgb(0x40, 0x80, 0xFF));
    view.setBackgroundStyle(3); // tiled
    view.setBackgroundPicture(solid({ 10, 10 }, Red));
    for (const QPoint p : { QPoint(0, 0), QPoint(55, 55), QPoint(99, 99) })
        EXPECT_EQ(at(p.x(), p.y()), Red) << p.x();
    view.setBackgroundPicture(QImage());
    EXPECT_EQ(at(55, 55), qRgb(0x40, 0x80, 0xFF));
}

TEST_F(ViewTest, ABackgroundPictureThatComesInLaterJoinsTheSceneOnScreen)
{
    ASSERT_TRUE(play(solid({ 40, 20 }, Red)));
    view.setBackgroundStyle(3);
    view.setBackgroundPicture(solid({ 10, 10 }, Blue));
    EXPECT_EQ(at(5, 5), Blue);
    EXPECT_EQ(at(50, 50), Red);
}

TEST_F(ViewTest, ABackgroundPictureThatComesInMidCourseJoinsTheNextScene)
{
    ASSERT_TRUE(play(solid({ 40, 20 }, Red)));
    view.setStep(10); // 200 ms
    QSignalSpy landed(&view, &TransitionView::courseFinished);
    view.bringIn(solid({ 40, 20 }, Blue), 1);
    view.setBackgroundStyle(3);
    view.setBackgroundPicture(solid({ 10, 10 }, Red));
    EXPECT_EQ(view.phase(), TransitionView::Phase::Course);
    ASSERT_TRUE(landed.wait(5000));
    EXPECT_EQ(at(5, 5), Red);
    EXPECT_EQ(at(50, 50), Blue);
}

TEST_F(ViewTest, ClicksRaiseTheirSignals)
{
    QSignalSpy left(&view, &TransitionView::clicked);
    QSignalSpy right(&view, &TransitionView::rightClicked);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(left.count(), 2);
    EXPECT_EQ(right.count(), 1);
}

TEST_F(ViewTest, PropertiesKeepWhatIsGivenWithinRange)
{
    TransitionView fresh;
    EXPECT_EQ(fresh.step(), 4);
    EXPECT_EQ(fresh.delay(), 25);
    EXPECT_FALSE(fresh.placement().stretch);
    EXPECT_TRUE(fresh.placement().keepAspect);
    EXPECT_TRUE(fresh.placement().center);
    EXPECT_EQ(fresh.phase(), TransitionView::Phase::Still);
    fresh.setStep(0);
    fresh.setDelay(99999);
    EXPECT_EQ(fresh.step(), 1);
    EXPECT_EQ(fresh.delay(), 1000);
    EXPECT_EQ(fresh.property("step").toInt(), 1);
    fresh.setEffect(0);
    EXPECT_EQ(fresh.effect(), 0);
    fresh.bringIn(solid({ 4, 4 }, Red), 7);
    EXPECT_EQ(fresh.effect(), 7);
    fresh.stop();
}

} // namespace
