#include "base/pathcodec.h"
#include "picture/decodebudget.h"
#include "picture/picturedecoder.h"
#include "picture/picturefile.h"
#include "settings/settings.h"
#include "show/playback.h"
#include "show/showpictures.h"
#include "support/jpegfixtures.h"
#include "transition/transitionview.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace
{

const QRgb Red = qRgb(230, 20, 20);
const QRgb Blue = qRgb(20, 20, 230);
const QRgb Green = qRgb(20, 200, 20);
const QRgb Back = qRgb(0, 90, 0);

// Left half red, right half blue: shows which way a picture was turned.
QImage halves(QSize size)
{
    return testsupport::halves(size, Red, Blue);
}

QByteArray jpeg(QRgb colour, QSize size = { 40, 20 })
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return testsupport::jpegBytes(image);
}

// Offset of the byte after a JPEG marker (0xFF, marker).
qsizetype markerEnd(const QByteArray& bytes, uchar marker)
{
    const qsizetype at = bytes.indexOf(QByteArray("\xff") + char(marker));
    return at < 0 ? -1 : at + 2;
}

bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The show's pictures over a list of files written by the test, on a view
// of 100 x 100 showing each with a cut and no standing time.
class ShowPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view.resize(100, 100);
        view.setBackgroundColor(QColor(Back));
        view.setStep(100);
        view.setDelay(0);
    }

    // Writes the file and returns its position in the list.
    int add(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return addPath(path);
    }
    int addPath(const QString& path)
    {
        paths << path;
        return int(paths.size()) - 1;
    }

    // Shows the picture at `position` and waits until the show may move on.
    bool play(int position)
    {
        QSignalSpy done(&pictures, &ShowPictures::done);
        pictures.show(position, 1);
        return done.wait(5000) && done.count() == 1;
    }

    QRgb at(int x, int y) const { return view.frame().pixel(x, y); }

    QTemporaryDir dir;
    QStringList paths;
    TransitionView view;
    ShowPictures pictures { view, [this](int position) { return paths.value(position); } };
};

TEST_F(ShowPicturesTest, APositionComesInAsItsPictureDecodedForTheView)
{
    const int red = add("red.jpg", jpeg(Red));
    EXPECT_TRUE(pictures.show(red, 1));
    EXPECT_TRUE(pictures.isDecoding());
    EXPECT_EQ(pictures.phase(), ShowPictures::Phase::Decoding);
    QSignalSpy done(&pictures, &ShowPictures::done);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(pictures.failed());
    EXPECT_TRUE(near(at(50, 50), Red));
    EXPECT_EQ(at(29, 50), Back);
    // A position outside the list brings in the bare backdrop.
    ASSERT_TRUE(play(7));
    EXPECT_FALSE(pictures.failed());
    EXPECT_EQ(at(50, 50), Back);
}

TEST_F(ShowPicturesTest, UnreadableFilesAreReportedAtOnceAndKeepTheSceneOnScreen)
{
    const QByteArray good = jpeg(Red);
    const qsizetype sof = markerEnd(good, 0xc0);
    ASSERT_GT(sof, 0);
    // The same picture with its header claiming another size (height, width).
    auto claiming = [&](int width, int height) {
        QByteArray bytes = good;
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
    QList<int> bad;
    for (const auto& c : cases)
        bad << add(c.name, c.bytes);
    bad << addPath(dir.filePath("missing.jpg")) << addPath(dir.path()); // and a folder

    ASSERT_TRUE(play(add("red.jpg", good)));
    // A picture that did load stands for the whole delay; one that did not
    // is reported at once instead.
    view.setDelay(1000);
    for (const int position : bad) {
        SCOPED_TRACE(paths[position].toStdString());
        QSignalSpy done(&pictures, &ShowPictures::done);
        // Nothing is judged here: the verdict comes from the decode.
        EXPECT_TRUE(pictures.show(position, 1));
        EXPECT_TRUE(pictures.isDecoding());
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(done.wait(5000));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(pictures.failed());
        EXPECT_FALSE(pictures.error().isEmpty());
        EXPECT_TRUE(near(at(50, 50), Red));
        // Known now: asked for again, it is refused at once.
        EXPECT_FALSE(pictures.show(position, 1));
        EXPECT_TRUE(pictures.failed());
    }

    // A size within reason over a body far too short: the header passes, the
    // decode ends with what little there is, and the show goes on.
    view.setDelay(0);
    EXPECT_TRUE(play(add("claims-big.jpg", claiming(20000, 10000))));
    EXPECT_FALSE(pictures.failed());
}

TEST_F(ShowPicturesTest, APictureWhoseBodyFailsKeepsTheOldSceneAndTheShowMovesOn)
{
    ASSERT_TRUE(play(add("red.jpg", jpeg(Red))));
    // A sound header and a proper end, with the scan's entropy-coded data
    // replaced by a bogus marker in between.
    QByteArray broken = jpeg(Blue);
    const qsizetype sos = markerEnd(broken, 0xda);
    ASSERT_GT(sos, 0);
    broken.truncate(sos + 10);
    broken += QByteArray("\xff\x01\x00\x00\xff\xc8\x00\x02\xff\xd9", 10);
    const int position = add("broken.jpg", broken);
    ASSERT_TRUE(PictureFile::inspect(paths[position]).ok());
    if (!PictureDecoder::decode(paths[position], { 100, 100 }, {}).image.isNull())
        GTEST_SKIP() << "this reader shows a damaged body as grey";
    ASSERT_TRUE(play(position));
    EXPECT_TRUE(pictures.failed());
    EXPECT_TRUE(near(at(50, 50), Red));
}

TEST_F(ShowPicturesTest, ANextPictureComesInFromItsDecode)
{
    const int blue = add("blue.jpg", jpeg(Blue));
    pictures.comeNext({ blue });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.isNextReady(); }, 5000));
    EXPECT_EQ(pictures.supply().decodesStarted(), 1);
    // The file is gone: only the finished decode can answer now.
    ASSERT_TRUE(QFile::remove(paths[blue]));
    EXPECT_TRUE(pictures.show(blue, 1));
    EXPECT_FALSE(pictures.isDecoding());
    EXPECT_EQ(pictures.phase(), ShowPictures::Phase::OnScreen);
    // Ready at once: the first frame is drawn by show() itself.
    EXPECT_TRUE(near(at(50, 50), Blue));
    EXPECT_EQ(pictures.supply().decodesStarted(), 1);
}

TEST_F(ShowPicturesTest, OnlyTheLatestHintIsKept)
{
    const int red = add("red.jpg", jpeg(Red));
    const int blue = add("blue.jpg", jpeg(Blue));
    pictures.comeNext({ red });
    pictures.comeNext({ blue });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.isNextReady(); }, 5000));
    ASSERT_TRUE(QFile::remove(paths[red]));
    ASSERT_TRUE(QFile::remove(paths[blue]));
    // Dropped: only the file could answer, and it is gone.
    ASSERT_TRUE(play(red));
    EXPECT_TRUE(pictures.failed());
    ASSERT_TRUE(play(blue));
    EXPECT_FALSE(pictures.failed());
    EXPECT_TRUE(near(at(50, 50), Blue));
}

TEST_F(ShowPicturesTest, AHintThatFailedToDecodeIsRefusedAtOnce)
{
    ASSERT_TRUE(play(add("red.jpg", jpeg(Red))));
    const int garbage = add("garbage.jpg", QByteArray(300, 'x'));
    pictures.comeNext({ garbage });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.isNextReady(); }, 5000));
    EXPECT_FALSE(pictures.show(garbage, 1));
    EXPECT_TRUE(pictures.failed());
    EXPECT_EQ(pictures.error(), QStringLiteral("Not a picture"));
    // Passed over, it is reported at once and leaves the scene as it is.
    QSignalSpy done(&pictures, &ShowPictures::done);
    pictures.passOver();
    EXPECT_EQ(done.count(), 0);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_TRUE(near(at(50, 50), Red));
}

TEST_F(ShowPicturesTest, PicturesAreDecodedAsShown)
{
    const int big = add("big.jpg", testsupport::jpegBytes(halves({ 1200, 600 })));
    // Orientation 6: the stored picture is shown turned a quarter clockwise,
    // so its left (red) half ends up on top.
    const int turned
        = add("turned.jpg", testsupport::withExifOrientation(testsupport::jpegBytes(halves({ 40, 20 })), 6));
    // 400 x 200 stored, 200 x 400 shown: it fits 100 x 100 as 50 x 100.
    const int turnedBig = add(
        "turned-big.jpg", testsupport::withExifOrientation(testsupport::jpegBytes(halves({ 400, 200 })), 6));
    const struct {
        int position;
        QPoint red, blue, back1, back2;
    } cases[] = {
        // Shrunk to fit keeping its aspect: 100 x 50 in the middle.
        { big, { 10, 50 }, { 90, 50 }, { 50, 20 }, { 50, 80 } },
        { turned, { 50, 35 }, { 50, 65 }, { 35, 50 }, { 65, 50 } },
        { turnedBig, { 50, 10 }, { 50, 90 }, { 20, 50 }, { 80, 50 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(paths[c.position].toStdString());
        ASSERT_TRUE(play(c.position));
        EXPECT_TRUE(near(at(c.red.x(), c.red.y()), Red));
        EXPECT_TRUE(near(at(c.blue.x(), c.blue.y()), Blue));
        EXPECT_EQ(at(c.back1.x(), c.back1.y()), Back);
        EXPECT_EQ(at(c.back2.x(), c.back2.y()), Back);
    }
}

TEST_F(ShowPicturesTest, ANameThatIsNotUtf8StillOpens)
{
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9-\xff.jpg";
    const QByteArray bytes = jpeg(Red);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    const bool played = play(addPath(PathCodec::decode(name)));
    const QRgb middle = at(50, 50);
    ::unlink(name.constData());
    EXPECT_TRUE(played);
    EXPECT_FALSE(pictures.failed());
    EXPECT_TRUE(near(middle, Red));
}

TEST_F(ShowPicturesTest, WithNoStandingTimeThePictureAfterNextIsDecodedToo)
{
    const int red = add("red.jpg", jpeg(Red));
    const int blue = add("blue.jpg", jpeg(Blue));
    const int green = add("green.jpg", jpeg(Green));
    for (const int delay : { 1, 0 }) {
        view.setDelay(delay);
        const int ahead = delay == 0 ? 2 : 1;
        ASSERT_TRUE(play(red));
        const int before = pictures.supply().decodesStarted();
        pictures.comeNext({ blue, green });
        EXPECT_EQ(pictures.picturesAhead(), ahead) << delay;
        EXPECT_EQ(pictures.supply().decodesStarted() - before, ahead) << delay;

        ASSERT_TRUE(play(blue));
        EXPECT_TRUE(near(at(50, 50), Blue)) << delay;
        // The next one is the picture already decoding two ahead.
        pictures.comeNext({ green });
        ASSERT_TRUE(play(green));
        EXPECT_TRUE(near(at(50, 50), Green)) << delay;
        EXPECT_EQ(pictures.supply().decodesStarted() - before, 2) << delay;
    }
}

// Two ahead means three pictures held: only while the three fit in the
// supply's budget, each counted by the most it can take before it is read.
TEST_F(ShowPicturesTest, ThePictureAfterNextIsDecodedOnlyWhenThreeFit)
{
    const int red = add("red.jpg", jpeg(Red));
    const int blue = add("blue.jpg", jpeg(Blue));
    const int green = add("green.jpg", jpeg(Back));
    const struct {
        QSize screen;
        int ahead;
    } cases[] = { { { 1920, 1080 }, 2 }, { { 2560, 1600 }, 2 }, { { 3840, 2160 }, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        TransitionView screen;
        screen.resize(c.screen);
        screen.setDelay(0); // nothing stands: every decode outlasts it
        screen.setStep(100);
        ShowPictures show(screen, [this](int position) { return paths.value(position); });
        // Nothing is read while the whole decode budget is held here.
        const DecodeBudget::Share all = DecodeBudget::take(DecodeBudget::Bytes);
        ASSERT_TRUE(all.granted());
        ASSERT_TRUE(show.show(red, 1));
        show.comeNext({ blue, green });
        EXPECT_EQ(show.picturesAhead(), c.ahead);
        EXPECT_EQ(show.supply().decodesStarted(), 1 + c.ahead);
    }
}

TEST_F(ShowPicturesTest, TheShowMovesOnWhenTheNextPictureIsDecodedNotBefore)
{
    const int red = add("red.jpg", jpeg(Red));
    const int blue = add("blue.jpg", jpeg(Blue));
    pictures.comeNext({ red });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.isNextReady(); }, 5000));
    QSignalSpy done(&pictures, &ShowPictures::done);
    {
        // The next picture's decode waits for memory held here.
        DecodeBudget::Share all = DecodeBudget::take(DecodeBudget::Bytes);
        ASSERT_TRUE(all.granted());
        ASSERT_TRUE(pictures.show(red, 1));
        pictures.comeNext({ blue });
        // A cut with no standing time would be over within a few frames.
        EXPECT_FALSE(done.wait(400));
        EXPECT_EQ(pictures.phase(), ShowPictures::Phase::Holding);
        EXPECT_TRUE(near(at(50, 50), Red));
    }
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(done.count(), 1);
    // The change can be shown at once.
    EXPECT_TRUE(pictures.isNextReady());
    ASSERT_TRUE(pictures.show(blue, 1));
    EXPECT_FALSE(pictures.isDecoding());

    // A stop drops a held report: the decode ending later brings none.
    {
        DecodeBudget::Share all = DecodeBudget::take(DecodeBudget::Bytes);
        pictures.comeNext({ red });
        EXPECT_FALSE(done.wait(200));
        pictures.stop();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.isNextReady(); }, 5000));
    EXPECT_FALSE(done.wait(300));
    EXPECT_EQ(done.count(), 1);
}

TEST_F(ShowPicturesTest, TheBackgroundPictureIsDecodedForTheViewAndAnUnreadableOneLeavesTheColour)
{
    pictures.setBackground(dir.filePath("missing.jpg"), 3);
    EXPECT_EQ(view.backgroundStyle(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pictures.supply().busy(); }, 5000));
    EXPECT_EQ(at(55, 55), Back);
    // Dropped: asking again would fail again.
    EXPECT_EQ(
        pictures.supply().find(PictureRequest::background(dir.filePath("missing.jpg"), view.sceneSize(), 3)),
        nullptr);

    const int tile = add("tile.jpg", jpeg(Red, { 10, 10 }));
    pictures.setBackground(paths[tile], 3);
    // Decoded off the UI thread: the colour stands until it comes in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(at(55, 55), Red); }, 5000));
    for (const QPoint p : { QPoint(0, 0), QPoint(99, 99) })
        EXPECT_TRUE(near(at(p.x(), p.y()), Red)) << p.x();
    // A plain colour again.
    pictures.setBackground(QString(), 3);
    EXPECT_EQ(at(55, 55), Back);

    // A view that grows has the picture read again for its new size.
    pictures.setBackground(paths[tile], 2); // stretched
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(at(99, 99), Red); }, 5000));
    view.resize(200, 100);
    pictures.viewResized();
    EXPECT_EQ(at(150, 50), Back); // the colour until it comes in
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(at(150, 50), Red); }, 5000));
}

} // namespace

namespace
{

// The real playback over the show's pictures, as a show at Delay 0 with
// cuts runs: every report moves it on, and it never waits for good.
TEST_F(ShowPicturesTest, AShowWithNoStandingTimePlaysOnWithoutStalling)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i) {
        image.fill(QColor::fromHsv(i * 40, 200, 200));
        add(QStringLiteral("p%1.jpg").arg(i), testsupport::jpegBytes(image));
    }
    SlideShowSettings settings;
    settings.Delay = 0;
    settings.Step = 100;
    settings.Repeat = true;
    settings.DisableEffects = QStringLiteral(",");
    Playback playback(pictures, settings, [] { return 0.25; });
    int changes = 0;
    QEventLoop loop;
    QObject::connect(&pictures, &ShowPictures::done, &loop, [&] {
        if (++changes == 200 || !playback.advance())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    view.show();
    ASSERT_TRUE(playback.begin(int(paths.size()), 0));
    loop.exec();
    EXPECT_EQ(changes, 200) << "phase " << int(pictures.phase()) << " view " << int(view.phase());
}

// New colours for the screen: the picture on screen takes them in place,
// with no transition, and the next picture is decoded again for them.
TEST_F(ShowPicturesTest, NewColoursReachThePictureOnScreenInPlaceAndThoseAhead)
{
    std::atomic<int> generation { 0 };
    std::atomic<int> decodes { 0 };
    ShowPictures recoloured(
        view, [](int position) { return QStringLiteral("/pictures/%1.jpg").arg(position); },
        [&](const PictureRequest&, const DecodeBudget::Abandoned&) {
            ++decodes;
            PictureDecoder::Decoded decoded;
            decoded.image = QImage(40, 20, QImage::Format_RGB32);
            decoded.image.fill(generation == 0 ? Red : Blue);
            decoded.fullSize = decoded.image.size();
            return decoded;
        });
    view.setDelay(100); // ten seconds standing
    QSignalSpy landed(&view, &TransitionView::courseFinished);
    recoloured.show(0, 1);
    ASSERT_TRUE(landed.wait(5000));
    recoloured.comeNext({ 1 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return recoloured.isNextReady(); }, 5000));
    ASSERT_TRUE(near(at(50, 50), Red));
    const int before = decodes;

    generation = 1;
    recoloured.coloursChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return near(at(50, 50), Blue); }, 5000));
    EXPECT_EQ(landed.count(), 1); // no course of its own
    EXPECT_EQ(view.phase(), TransitionView::Phase::Standing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recoloured.isNextReady(); }, 5000));
    EXPECT_EQ(decodes - before, 2); // the picture on screen and the next
}

// The screens of one show share a supply: screens of one size take each
// picture from one decode, and new colours reach both, each picture
// decoded once again.
TEST_F(ShowPicturesTest, ScreensOfOneSizeShareEachDecodeAndAllTakeNewColours)
{
    std::atomic<int> generation { 0 };
    std::atomic<int> decodes { 0 };
    auto supply = std::make_shared<PictureSupply>([&](const PictureRequest&, const DecodeBudget::Abandoned&) {
        ++decodes;
        PictureDecoder::Decoded decoded;
        decoded.image = QImage(40, 20, QImage::Format_RGB32);
        decoded.image.fill(generation == 0 ? Red : Blue);
        decoded.fullSize = decoded.image.size();
        return decoded;
    });
    TransitionView other;
    other.resize(view.size());
    for (TransitionView* each : { &view, &other }) {
        each->setBackgroundColor(QColor(Back));
        each->setStep(100);
        each->setDelay(100); // ten seconds standing
    }
    const auto pathAt = [](int position) { return QStringLiteral("/pictures/%1.jpg").arg(position); };
    ShowPictures left(view, pathAt, supply);
    ShowPictures right(other, pathAt, supply);
    QSignalSpy leftLanded(&view, &TransitionView::courseFinished);
    QSignalSpy rightLanded(&other, &TransitionView::courseFinished);
    for (ShowPictures* screen : { &left, &right }) {
        screen->show(0, 1);
        screen->comeNext({ 1 });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftLanded.count() == 1 && rightLanded.count() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return left.isNextReady() && right.isNextReady(); }, 5000));
    EXPECT_EQ(decodes, 2); // the picture on screen and the next, once each
    EXPECT_TRUE(near(view.frame().pixel(50, 50), Red));
    EXPECT_TRUE(near(other.frame().pixel(50, 50), Red));

    generation = 1;
    ShowPictures::coloursChanged({ &left, &right });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return near(view.frame().pixel(50, 50), Blue) && near(other.frame().pixel(50, 50), Blue); },
        5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return left.isNextReady() && right.isNextReady(); }, 5000));
    EXPECT_EQ(decodes, 4);

    // A screen gone lets go of its pictures; the other keeps its own.
    right.release();
    EXPECT_NE(left.shownPicture(), nullptr);
    EXPECT_TRUE(left.isNextReady());
}

// Decodes slower than the Delay: each picture still comes in, in turn,
// and stands its whole time once it is on screen.
TEST_F(ShowPicturesTest, SlowDecodesNeitherShortenTheDelayNorSkipAPicture)
{
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("p%1.jpg").arg(i), jpeg(QColor::fromHsv(i * 80, 200, 200).rgb()));
    ShowPictures slow(
        view, [this](int position) { return paths.value(position); },
        [](const PictureRequest& request, const DecodeBudget::Abandoned& abandoned) {
            QThread::msleep(250);
            return PictureSupply::decode(request, abandoned);
        });
    SlideShowSettings settings;
    settings.Delay = 1;
    settings.Step = 100;
    settings.Repeat = false;
    settings.DisableEffects = QStringLiteral(",");
    view.setDelay(settings.Delay); // as the show window hands it over
    Playback playback(slow, settings, [] { return 0.25; });
    QElapsedTimer clock;
    QList<int> cameIn;
    QList<qint64> landedAt, movedAt;
    QObject::connect(&view, &TransitionView::courseFinished, [&] {
        cameIn << playback.currentIndex();
        landedAt << clock.elapsed();
    });
    QEventLoop loop;
    QObject::connect(&slow, &ShowPictures::done, &loop, [&] {
        movedAt << clock.elapsed();
        if (!playback.advance())
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    view.show();
    clock.start();
    ASSERT_TRUE(playback.begin(int(paths.size()), 0));
    loop.exec();
    EXPECT_EQ(cameIn, QList<int>({ 0, 1, 2, 3 }));
    ASSERT_EQ(movedAt.size(), 4);
    ASSERT_EQ(landedAt.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(movedAt[i] - landedAt[i], 90) << i; // 100 ms from the paint just before
}

} // namespace
