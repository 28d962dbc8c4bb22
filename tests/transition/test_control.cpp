/*
 * Tests the transition control end to end: pictures are loaded through decodes that report back on
 * the event loop, prefetched one or two ahead, and played to a completion signal, with failed
 * loads keeping the old scene on screen. ControlTest gives a 100 x 100 control set to a cut with
 * no standing time, and writes picture files into a temporary folder. play() starts a course and
 * waits for exactly one completion. Tests then probe frame pixels, using near() where JPEG loss
 * shifts colours. Holding the whole decode budget stalls reads, which lets tests check what was
 * started apart from what finished. The last tests cover the picture header check, decoding at the
 * shown size and the background styles.
 */
#include "base/pathcodec.h"
#include "picture/decodebudget.h"
#include "picture/picturedecoder.h"
#include "picture/picturefile.h"
#include "support/hostilefixtures.h"
#include "support/jpegfixtures.h"
#include "transition/transitioncontrol.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// Red and blue lie far apart, so near() still tells them apart after JPEG loss. Back is only
// painted, never decoded, so tests compare it exactly.
const QRgb Red = qRgb(230, 20, 20);
const QRgb Blue = qRgb(20, 20, 230);
const QRgb Back = qRgb(0, 90, 0);

// Left half red, right half blue: shows which way a picture was turned.
QImage halves(QSize size)
{
    // With width 40, blue starts at x = 20. With an odd width such as 41, blue gets the extra
    // column (20 red, 21 blue).
    QImage image(size, QImage::Format_RGB32);
    image.fill(Red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, Blue);
    return image;
}

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Offset of the byte after a JPEG marker (0xFF, marker).
qsizetype markerEnd(const QByteArray& jpeg, uchar marker)
{
    // Takes the first 0xFF-marker pair found. For SOF0 the result points at the segment's two
    // length bytes, then one precision byte, so the height sits at +3 and the width at +5.
    const qsizetype at = jpeg.indexOf(QByteArray("\xff") + char(marker));
    return at < 0 ? -1 : at + 2;
}

bool near(QRgb a, QRgb b, int tolerance = 40)
{
    // All three channels must lie within the tolerance; one channel out is enough to fail.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every pixel probe below assumes this 100 x 100 area.
        control.resize(100, 100);
        control.setBackColor(QColor(Back));
        control.setTransitionStep(100); // a cut
        control.setTransitionDelay(0);
        control.setEffectNumber(1);
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        // A failed open is recorded but the path is still returned, so the test carries on and the
        // load under test meets whatever is or is not on disk.
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Runs a transition to the loaded picture and waits for its end.
    bool play()
    {
        // The spy is attached before the start so no completion can slip past it. A count of
        // exactly one also catches a course that completes twice.
        QSignalSpy completed(&control, &TransitionControl::TransitionCompleted);
        control.StartTransition();
        return completed.wait(5000) && completed.count() == 1;
    }

    QRgb at(int x, int y) const { return control.frame().pixel(x, y); }

    QTemporaryDir dir;
    TransitionControl control;
};

TEST_F(ControlTest, BringsInThePictureCentredOnTheBackColour)
{
    // 40 x 20 is not enlarged, so it sits centred at x 30..69 and y 40..59. (31,41) lies just
    // inside; (29,50) and (50,39) lie just outside.
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)))));
    ASSERT_TRUE(play());
    EXPECT_EQ(control.frame().size(), QSize(100, 100));
    EXPECT_TRUE(near(at(50, 50), Red));
    EXPECT_TRUE(near(at(31, 41), Red));
    EXPECT_EQ(at(29, 50), Back);
    EXPECT_EQ(at(50, 39), Back);
}

TEST_F(ControlTest, TheEmptyPathClears)
{
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)))));
    ASSERT_TRUE(play());
    // An empty path is a successful load, and the next course shows the back colour alone.
    EXPECT_TRUE(control.LoadImageFile(QString()));
    ASSERT_TRUE(play());
    EXPECT_EQ(at(50, 50), Back);
}

TEST_F(ControlTest, UnreadableFilesCompleteAtOnceAndKeepTheSceneOnScreen)
{
    const QByteArray good = testsupport::jpegBytes(solid({ 40, 20 }, Red));
    const qsizetype sof = markerEnd(good, 0xc0);
    ASSERT_GT(sof, 0);
    // The same picture with its header claiming another size (height, width).
    auto claiming = [&](int width, int height) {
        QByteArray bytes = good;
        // The bytes follow frame-header order: height high and low, then width high and low. For
        // example, 60000 is 0xEA 0x60.
        const char size[4] = { char(height >> 8), char(height & 0xff), char(width >> 8), char(width & 0xff) };
        bytes.replace(sof + 3, 4, QByteArray(size, 4));
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty.jpg", QByteArray() },
        { "text.jpg", QByteArray("these are not the pixels you are looking for\n") },
        { "header-cut.jpg", good.left(sof) },
        { "claims-65535.jpg", claiming(65535, 65535) },
        { "claims-60000.jpg", claiming(60000, 60000) },
        { "claims-zero.jpg", claiming(0, 0) },
        { "soi-only.jpg", QByteArray("\xff\xd8", 2) },
    };
    QStringList paths;
    for (const auto& c : cases)
        paths << write(c.name, c.bytes);
    paths << dir.filePath("missing.jpg") << dir.path(); // and a folder

    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", good)));
    ASSERT_TRUE(play());
    // A picture that did load stands for the whole delay; one that did not
    // completes at once instead.
    control.setTransitionDelay(1000);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Nothing is judged here: the verdict comes from the decode.
        EXPECT_TRUE(control.LoadImageFile(path));
        EXPECT_TRUE(control.isDecoding());
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(play());
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(control.imageLoadFailed());
        EXPECT_FALSE(control.imageLoadError().isEmpty());
        // The red scene from before stays on screen after each failed load.
        EXPECT_TRUE(near(at(50, 50), Red));
    }

    // A size within reason over a body far too short: the header passes, the
    // decode ends with what little there is, and the show goes on.
    control.setTransitionDelay(0);
    EXPECT_TRUE(control.LoadImageFile(write("claims-big.jpg", claiming(20000, 10000))));
    EXPECT_TRUE(play());
    // A short body alone does not count as a failed load.
    EXPECT_FALSE(control.imageLoadFailed());
}

TEST_F(ControlTest, APictureWhoseBodyFailsKeepsTheOldSceneAndTheShowMovesOn)
{
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)))));
    ASSERT_TRUE(play());
    // A sound header and a proper end, with the scan's entropy-coded data
    // replaced by a bogus marker in between.
    QByteArray broken = testsupport::jpegBytes(solid({ 40, 20 }, Blue));
    const qsizetype sos = markerEnd(broken, 0xda);
    ASSERT_GT(sos, 0);
    broken.truncate(sos + 10);
    broken += QByteArray("\xff\x01\x00\x00\xff\xc8\x00\x02\xff\xd9", 10);
    const QString path = write("broken.jpg", broken);
    // The header must still pass inspection, so any failure here comes from decoding the body.
    ASSERT_TRUE(PictureFile::inspect(path).ok());
    // Where the reader returns a picture for this body anyway, there is no failure to observe.
    if (!PictureDecoder::decode(path, { 100, 100 }, {}).image.isNull())
        GTEST_SKIP() << "this reader shows a damaged body as grey";
    EXPECT_TRUE(control.LoadImageFile(path));
    ASSERT_TRUE(play());
    EXPECT_TRUE(control.imageLoadFailed());
    EXPECT_TRUE(near(at(50, 50), Red));
}

TEST_F(ControlTest, APrefetchedPictureLoadsFromItsDecode)
{
    const QString path = write("blue.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Blue)));
    control.PrefetchImageFile(path);
    // The prefetch's decode counts as the only decode started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.isPrefetchReady(); }, 5000));
    EXPECT_EQ(control.decodesStarted(), 1);
    // The file is gone: only the finished decode can answer now.
    ASSERT_TRUE(QFile::remove(path));
    // The load is answered from the finished prefetch, so no new decode starts and isDecoding is
    // false at once.
    EXPECT_TRUE(control.LoadImageFile(path));
    EXPECT_FALSE(control.isDecoding());
    control.StartTransition();
    // Ready at once: the first frame is drawn by StartTransition itself.
    EXPECT_TRUE(near(at(50, 50), Blue));
    EXPECT_EQ(control.decodesStarted(), 1);
}

TEST_F(ControlTest, OnlyTheLatestPrefetchIsKept)
{
    const QString first = write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)));
    const QString second = write("blue.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Blue)));
    // The second prefetch replaces the first, so only blue's decode is kept once both files are
    // removed.
    control.PrefetchImageFile(first);
    control.PrefetchImageFile(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.isPrefetchReady(); }, 5000));
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(QFile::remove(second));
    // Dropped: only the file could answer, and it is gone.
    EXPECT_TRUE(control.LoadImageFile(first));
    ASSERT_TRUE(play());
    EXPECT_TRUE(control.imageLoadFailed());
    EXPECT_TRUE(control.LoadImageFile(second));
    ASSERT_TRUE(play());
    EXPECT_TRUE(near(at(50, 50), Blue));
}

TEST_F(ControlTest, APrefetchThatFailedToDecodeFailsTheLoad)
{
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)))));
    ASSERT_TRUE(play());
    // 300 bytes of 'x' pass no header, so the prefetch finishes as a failed decode.
    const QString path = write("garbage.jpg", QByteArray(300, 'x'));
    control.PrefetchImageFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.isPrefetchReady(); }, 5000));
    // A plain load returns true and fails later. A load answered by a failed prefetch instead
    // returns false at once, with the error already set.
    EXPECT_FALSE(control.LoadImageFile(path));
    EXPECT_TRUE(control.imageLoadFailed());
    EXPECT_EQ(control.imageLoadError(), QStringLiteral("Not a picture"));
    ASSERT_TRUE(play());
    // The failed picture never replaces the red scene.
    EXPECT_TRUE(near(at(50, 50), Red));
}

TEST_F(ControlTest, AStartWhileDecodingWaitsForThePicture)
{
    // At 1200 x 600, the decode is still running when play() starts the course.
    ASSERT_TRUE(control.LoadImageFile(write("big.jpg", testsupport::jpegBytes(halves({ 1200, 600 })))));
    // The decode reports back through the event loop, which has not run yet.
    EXPECT_TRUE(control.isDecoding());
    ASSERT_TRUE(play());
    // Shrunk to fit 100 x 100 keeping its aspect: 100 x 50 in the middle.
    EXPECT_TRUE(near(at(10, 50), Red));
    EXPECT_TRUE(near(at(90, 50), Blue));
    // The 100 x 50 picture covers y 25..74, so y 20 and y 80 are back colour.
    EXPECT_EQ(at(50, 20), Back);
    EXPECT_EQ(at(50, 80), Back);
}

TEST_F(ControlTest, ExifOrientationIsApplied)
{
    // Orientation 6: the stored picture is shown turned a quarter clockwise,
    // so its left (red) half ends up on top.
    const QString path = write(
        "turned.jpg", testsupport::withExifOrientation(testsupport::jpegBytes(halves({ 40, 20 })), 6));
    // Inspection reports the shown size, after the quarter turn.
    EXPECT_EQ(PictureFile::inspect(path).size, QSize(20, 40));
    ASSERT_TRUE(control.LoadImageFile(path));
    ASSERT_TRUE(play());
    // The shown 20 x 40 is centred at x 40..59 and y 30..69. Red covers its top half (y 30..49),
    // so y 35 is red, y 65 is blue, and x 35 and x 65 fall outside.
    EXPECT_TRUE(near(at(50, 35), Red));
    EXPECT_TRUE(near(at(50, 65), Blue));
    EXPECT_EQ(at(35, 50), Back);
    EXPECT_EQ(at(65, 50), Back);
}

TEST_F(ControlTest, ATurnedPictureIsShrunkAsShown)
{
    // 400 x 200 stored, 200 x 400 shown: it fits 100 x 100 as 50 x 100.
    const QString path = write(
        "turned-big.jpg", testsupport::withExifOrientation(testsupport::jpegBytes(halves({ 400, 200 })), 6));
    // 200 x 400 scaled by 0.25 gives 50 x 100, spanning x 25..74 with red in the top 50 rows.
    EXPECT_EQ(PictureDecoder::decode(path, { 100, 100 }, {}).image.size(), QSize(50, 100));
    ASSERT_TRUE(control.LoadImageFile(path));
    ASSERT_TRUE(play());
    EXPECT_TRUE(near(at(50, 10), Red));
    EXPECT_TRUE(near(at(50, 90), Blue));
    EXPECT_EQ(at(20, 50), Back);
    EXPECT_EQ(at(80, 50), Back);
}

TEST_F(ControlTest, ANameThatIsNotUtf8StillOpens)
{
    // The name holds a Latin-1 0xE9 and a 0xFF byte, which is not valid UTF-8. It is written
    // through open and write so those bytes reach the file system as they are.
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9-\xff.jpg";
    const QByteArray bytes = testsupport::jpegBytes(solid({ 40, 20 }, Red));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    // The control gets the name as PathCodec decodes it, and must still open the same file.
    const bool loaded = control.LoadImageFile(PathCodec::decode(name));
    const bool played = loaded && play();
    // Results are taken before the unlink and checked after, so the file is removed whatever they
    // show.
    const QRgb middle = at(50, 50);
    ::unlink(name.constData());
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(played);
    EXPECT_TRUE(near(middle, Red));
}

TEST_F(ControlTest, StopFreezesUntilStartRunsTheTransitionAgain)
{
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)))));
    QSignalSpy completed(&control, &TransitionControl::TransitionCompleted);
    control.StartTransition();
    // A stop straight after the start freezes the course, so no completion arrives in the next 150
    // ms.
    control.StopTransition();
    QTest::qWait(150);
    EXPECT_EQ(completed.count(), 0);
    // Starting again runs the course to its single completion.
    ASSERT_TRUE(play());
    EXPECT_EQ(completed.count(), 1);
    QTest::qWait(100);
    EXPECT_EQ(completed.count(), 1); // once per transition
}

TEST_F(ControlTest, AStopMidCourseHoldsTheIncomingPictureWhole)
{
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 100, 100 }, Red)))));
    ASSERT_TRUE(play());
    control.setTransitionStep(1); // two seconds
    control.setEffectNumber(1); // rolls in from the right: half of each at mid-course
    ASSERT_TRUE(control.LoadImageFile(write("blue.jpg", testsupport::jpegBytes(solid({ 100, 100 }, Blue)))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.isDecoding(); }, 5000));
    QSignalSpy completed(&control, &TransitionControl::TransitionCompleted);
    control.StartTransition();
    // 600 ms into a course of about two seconds, blue has covered only part of the frame.
    QTest::qWait(600);
    ASSERT_FALSE(near(at(5, 50), Blue)) << "the course should still be under way";
    control.StopTransition();
    // The stop shows the incoming picture whole at once, rather than freezing the partial frame.
    for (const QPoint p : { QPoint(5, 50), QPoint(50, 50), QPoint(95, 50) })
        EXPECT_TRUE(near(at(p.x(), p.y()), Blue)) << p.x();
    QTest::qWait(150);
    EXPECT_EQ(completed.count(), 0); // held until started again
    EXPECT_TRUE(near(at(5, 50), Blue));
}

TEST_F(ControlTest, CompletionComesAfterTheEventThatStartedIt)
{
    // With a cut and no standing time the course is over at once; the event
    // still arrives from the event loop, never inside StartTransition.
    QSignalSpy completed(&control, &TransitionControl::TransitionCompleted);
    control.StartTransition();
    // Even a course that is over at once raises its completion only later, from the event loop.
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(completed.wait(5000));
}

TEST_F(ControlTest, TheFirstFrameOfACourseIsTheSceneOnScreen)
{
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)))));
    ASSERT_TRUE(play());
    // Copied because the control keeps drawing into its frame.
    const QImage before = control.frame().copy();
    control.setTransitionStep(1); // two seconds
    ASSERT_TRUE(control.LoadImageFile(write("blue.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Blue)))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.isDecoding(); }, 5000));
    control.StartTransition();
    // Right after the start, the frame is still exactly the old scene.
    EXPECT_EQ(control.frame(), before);
    control.StopTransition();
}

TEST_F(ControlTest, WithNoStandingTimeThePictureAfterNextIsDecodedToo)
{
    const QRgb Green = qRgb(20, 200, 20);
    const QString red = write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)));
    const QString blue = write("blue.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Blue)));
    const QString green = write("green.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Green)));
    // With a standing time of 1 only one picture is decoded ahead; with 0, two are.
    for (const int delay : { 1, 0 }) {
        control.setTransitionDelay(delay);
        const int ahead = delay == 0 ? 2 : 1;
        ASSERT_TRUE(control.LoadImageFile(red));
        ASSERT_TRUE(play());
        // Counted after red has played, so red's own decode is left out.
        const int before = control.decodesStarted();
        control.PrefetchImageFile(blue);
        control.PrefetchLaterImageFile(green);
        EXPECT_EQ(control.picturesAhead(), ahead) << delay;
        EXPECT_EQ(control.decodesStarted() - before, ahead) << delay;

        ASSERT_TRUE(control.LoadImageFile(blue));
        ASSERT_TRUE(play());
        EXPECT_TRUE(near(at(50, 50), Blue)) << delay;
        // The next hint is the picture already decoding two ahead.
        control.PrefetchImageFile(green);
        ASSERT_TRUE(control.LoadImageFile(green));
        ASSERT_TRUE(play());
        EXPECT_TRUE(near(at(50, 50), Green)) << delay;
        // Two decodes in either case. With delay 1, blue is decoded on its hint and green on the
        // second hint. With delay 0, both start at once, and the repeated green hint reuses the
        // decode already running.
        EXPECT_EQ(control.decodesStarted() - before, 2) << delay;
    }
}

// Two ahead means three pictures held: only while the three fit in the
// supply's budget, each counted by the most it can take before it is read.
TEST_F(ControlTest, ThePictureAfterNextIsDecodedOnlyWhenThreeFit)
{
    const QString red = write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)));
    const QString blue = write("blue.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Blue)));
    // The third file holds the Back colour; only the number of decodes started is checked here.
    const QString green = write("green.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Back)));
    const struct {
        QSize screen;
        int ahead;
    } cases[] = { { { 1920, 1080 }, 2 }, { { 2560, 1600 }, 2 }, { { 3840, 2160 }, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        TransitionControl show;
        // These sizes match the cases in the AheadHints tests. Delay 0 makes every decode count as
        // outlasting the standing time.
        show.resize(c.screen);
        show.setTransitionDelay(0); // nothing stands: every decode outlasts it
        show.setTransitionStep(100);
        // Nothing is read while the whole decode budget is held here.
        const DecodeBudget::Share all = DecodeBudget::take(DecodeBudget::Bytes);
        ASSERT_TRUE(all.granted());
        ASSERT_TRUE(show.LoadImageFile(red));
        show.PrefetchImageFile(blue);
        show.PrefetchLaterImageFile(green);
        EXPECT_EQ(show.picturesAhead(), c.ahead);
        // One decode for red, plus one for each picture ahead.
        EXPECT_EQ(show.decodesStarted(), 1 + c.ahead);
    }
}

TEST_F(ControlTest, TheShowMovesOnWhenTheNextPictureIsDecodedNotBefore)
{
    const QString red = write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)));
    const QString blue = write("blue.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Blue)));
    ASSERT_TRUE(control.LoadImageFile(red));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.isDecoding(); }, 5000));
    QSignalSpy completed(&control, &TransitionControl::TransitionCompleted);
    {
        // The next picture's decode waits for memory held here.
        DecodeBudget::Share all = DecodeBudget::take(DecodeBudget::Bytes);
        ASSERT_TRUE(all.granted());
        control.StartTransition();
        control.PrefetchImageFile(blue);
        // A cut with no standing time would complete within a few frames.
        EXPECT_FALSE(completed.wait(400));
        EXPECT_TRUE(near(at(50, 50), Red));
    }
    ASSERT_TRUE(completed.wait(5000));
    EXPECT_EQ(completed.count(), 1);
    // The change can be shown at once.
    EXPECT_TRUE(control.isPrefetchReady());
    ASSERT_TRUE(control.LoadImageFile(blue));
    EXPECT_FALSE(control.isDecoding());

    // A stop drops a held completion: the decode ending later raises none.
    {
        DecodeBudget::Share all = DecodeBudget::take(DecodeBudget::Bytes);
        control.StartTransition();
        control.PrefetchImageFile(red);
        EXPECT_FALSE(completed.wait(200));
        // Stopped while the completion is held back by the undecoded red.
        control.StopTransition();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.isPrefetchReady(); }, 5000));
    // Red's decode then finishes without raising the dropped completion.
    EXPECT_FALSE(completed.wait(300));
    EXPECT_EQ(completed.count(), 1);
}

TEST_F(ControlTest, FramesOfACourseAreDrawnStraightIntoTheWindow)
{
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 100, 100 }, Red)))));
    ASSERT_TRUE(play());
    control.setTransitionStep(10); // 200 ms
    ASSERT_TRUE(control.LoadImageFile(write("blue.jpg", testsupport::jpegBytes(solid({ 100, 100 }, Blue)))));
    ASSERT_TRUE(play());
    // A course of 200 ms draws several frames, every one straight into the window and none through
    // a copy.
    EXPECT_GT(control.framesDrawnInPlace(), 3);
    EXPECT_EQ(control.framesCopied(), 0);
    // Painted elsewhere (a grab), the frame is the same.
    control.setTransitionStep(1);
    ASSERT_TRUE(control.LoadImageFile(write("red2.jpg", testsupport::jpegBytes(solid({ 100, 100 }, Red)))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.isDecoding(); }, 5000));
    control.StartTransition();
    // 700 ms into a course of about two seconds, the course is still under way.
    QTest::qWait(700);
    const QImage grabbed = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage frame = control.frame();
    EXPECT_EQ(grabbed, frame);
    // The incoming red has covered the right edge but not yet the left, which still shows blue.
    EXPECT_FALSE(near(frame.pixel(5, 50), Red));
    EXPECT_FALSE(near(frame.pixel(95, 50), Blue));
    control.StopTransition();
}

TEST_F(ControlTest, BackgroundPictureAndColourShowBeforeAnyPicture)
{
    EXPECT_EQ(at(0, 0), Back);
    control.setBackColorValue(0x00FF8040); // 0x00BBGGRR
    EXPECT_EQ(control.BackColor(), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(at(0, 0), qRgb(0x40, 0x80, 0xFF));

    // A missing background fails at once with false, unlike LoadImageFile.
    EXPECT_FALSE(control.LoadBackgroundFile(dir.filePath("missing.jpg")));
    control.setBackImageStyle(3);
    // In style 3, the 10 x 10 red picture ends up covering every probe from (0,0) to (99,99).
    ASSERT_TRUE(
        control.LoadBackgroundFile(write("tile.jpg", testsupport::jpegBytes(solid({ 10, 10 }, Red)))));
    // Decoded off the UI thread: the colour stands until it comes in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(at(55, 55), Red); }, 5000));
    for (const QPoint p : { QPoint(0, 0), QPoint(55, 55), QPoint(99, 99) })
        EXPECT_TRUE(near(at(p.x(), p.y()), Red)) << p.x();
    // Clearing with an empty path succeeds and brings back the set colour.
    EXPECT_TRUE(control.LoadBackgroundFile(QString()));
    EXPECT_EQ(at(55, 55), qRgb(0x40, 0x80, 0xFF));
}

TEST_F(ControlTest, ABackgroundPictureThatComesInLaterJoinsTheSceneOnScreen)
{
    ASSERT_TRUE(control.LoadImageFile(write("red.jpg", testsupport::jpegBytes(solid({ 40, 20 }, Red)))));
    ASSERT_TRUE(play());
    control.setBackImageStyle(3);
    ASSERT_TRUE(
        control.LoadBackgroundFile(write("tile.jpg", testsupport::jpegBytes(solid({ 10, 10 }, Blue)))));
    // The 40 x 20 picture spans x 30..69, so (5,5) shows the background while the centre stays
    // red.
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(at(5, 5), Blue); }, 5000));
    EXPECT_TRUE(near(at(50, 50), Red));
}

TEST_F(ControlTest, ClicksRaiseTheirEvents)
{
    QSignalSpy left(&control, &TransitionControl::LeftClick);
    QSignalSpy right(&control, &TransitionControl::RightClick);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(&control, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(20, 20));
    // Each button press raises only its own event.
    EXPECT_EQ(left.count(), 2);
    EXPECT_EQ(right.count(), 1);
}

TEST_F(ControlTest, PropertiesKeepWhatIsGivenWithinRange)
{
    TransitionControl fresh;
    // The defaults a fresh control starts with.
    EXPECT_EQ(fresh.TransitionStep(), 4);
    EXPECT_EQ(fresh.TransitionDelay(), 25);
    EXPECT_FALSE(fresh.StretchImage());
    EXPECT_TRUE(fresh.KeepAspect());
    EXPECT_TRUE(fresh.CenterImage());
    fresh.setTransitionStep(0);
    fresh.setTransitionDelay(99999);
    // Out-of-range values are clamped: 0 becomes 1, and 99999 becomes 1000.
    EXPECT_EQ(fresh.TransitionStep(), 1);
    EXPECT_EQ(fresh.TransitionDelay(), 1000);
    fresh.setEffectNumber(0);
    // Effect 0 is kept as given.
    EXPECT_EQ(fresh.EffectNumber(), 0);
}

TEST(PictureHeader, OnlyJpegPicturesMayClaimCameraSizes)
{
    QTemporaryDir dir;
    const QByteArray jpeg = testsupport::jpegBytes(solid({ 8, 8 }, Red));
    const qsizetype sof = markerEnd(jpeg, 0xc0);
    ASSERT_GT(sof, 0);
    QByteArray bigJpeg = jpeg;
    // 0x2710 is 10000, written as height then width.
    bigJpeg.replace(sof + 3, 4, QByteArray("\x27\x10\x27\x10", 4)); // 10000 x 10000
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        QSize size;
    } cases[] = {
        { "png.jpg", testsupport::pngClaiming(4000, 3000), true, { 4000, 3000 } },
        { "big-png.jpg", testsupport::pngClaiming(10000, 10000), false, {} },
        { "big.jpg", bigJpeg, true, { 10000, 10000 } },
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const PictureFile::Inspection header = PictureFile::inspect(path);
        EXPECT_EQ(header.ok(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(header.size, c.size) << c.name;
        }
    }
}

// decoded is the size the decoder must return for a picture fitted into area.
struct DecodeCase {
    const char* name;
    QSize picture;
    QSize area;
    bool stretch;
    QSize decoded;
};

class ScaledDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(ScaledDecoding, DecodesAtTheSizeShown)
{
    const DecodeCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    // Saved through Qt at its default quality, so the file is a plain encoder JPEG.
    ASSERT_TRUE(halves(c.picture).save(path, "JPG"));
    const PictureDecoder::Decoded decoded = PictureDecoder::decode(path, c.area, { c.stretch, true, true });
    // 600 x 400 into 150 x 150 scales by min(0.25, 0.375) = 0.25, giving 150 x 100. 1200 x 800
    // into 480 x 270 scales by min(0.4, 0.3375), giving 405 x 270. Pictures smaller than the area,
    // stretched or not, keep their size.
    EXPECT_EQ(decoded.image.size(), c.decoded) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledDecoding,
    ::testing::Values(DecodeCase { "large shrinks", { 600, 400 }, { 150, 150 }, false, { 150, 100 } },
        DecodeCase { "small stays", { 60, 40 }, { 150, 150 }, false, { 60, 40 } },
        DecodeCase { "stretch never decodes larger", { 60, 40 }, { 150, 150 }, true, { 60, 40 } },
        DecodeCase { "shrinks to the height", { 1200, 800 }, { 480, 270 }, false, { 405, 270 } }));

struct BackgroundCase {
    int style;
    QSize decoded;
    QRgb left; // at a tenth of the width
    QRgb right; // at nine tenths
};

class BackgroundDecoding : public ::testing::TestWithParam<BackgroundCase>
{
};

TEST_P(BackgroundDecoding, ReadsOnlyThePartThatShows)
{
    const BackgroundCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("back.jpg");
    ASSERT_TRUE(halves({ 400, 300 }).save(path, "JPG", 95));
    // Each style must still return a 100 x 100 image for the 400 x 300 halves picture.
    const QImage image = PictureDecoder::decodeBackground(path, { 100, 100 }, c.style).image;
    ASSERT_EQ(image.size(), c.decoded) << c.style;
    const int y = image.height() / 2;
    EXPECT_TRUE(near(image.pixel(image.width() / 10, y), c.left)) << c.style;
    // Red on the left and blue on the right means both halves were read. Red on both sides means
    // only the left part was.
    EXPECT_TRUE(near(image.pixel(image.width() * 9 / 10, y), c.right)) << c.style;
}

INSTANTIATE_TEST_SUITE_P(Styles, BackgroundDecoding,
    ::testing::Values(BackgroundCase { 0, { 100, 100 }, Red, Blue }, // the middle
        BackgroundCase { 1, { 100, 100 }, Red, Blue },
        BackgroundCase { 2, { 100, 100 }, Red, Blue }, // all, shrunk
        BackgroundCase { 3, { 100, 100 }, Red, Red })); // the top left

} // namespace
