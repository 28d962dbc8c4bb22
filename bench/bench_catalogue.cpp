// Speed of the picture catalogue: listing a folder, sorting the list, and
// loading the preview. Each goal is a ratio to a floor measured here too.
#include "catalogue/listsort.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/scandisk.h"
#include "catalogue/subfolderscan.h"
#include "picture/jpegplan.h"
#include "picture/picturedecoder.h"
#include "picture/picturesupply.h"
#include "picture/preview.h"
#include "support/colourfixtures.h"
#include "support/formatfixtures.h"
#include "support/jpegfixtures.h"
#include "widgets/previewpane.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// 18,000 tiny "*.jpg" files, 1,990 other files and 10 folders named like
// pictures: 20,000 entries, made once and kept in /tmp between runs.
QByteArray scanFolder(int entries)
{
    const QByteArray dir = "/tmp/vantora-bench-scan-" + QByteArray::number(entries);
    const QByteArray done = dir + "/.complete";
    if (::access(done.constData(), F_OK) == 0)
        return dir;
    ::mkdir(dir.constData(), 0755);
    const int pictures = entries * 9 / 10;
    const int folders = 10;
    const int others = entries - pictures - folders - 1; // the marker counts too
    auto touch = [](const QByteArray& path, const char* text) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, text, std::strlen(text));
            ::close(fd);
        }
    };
    for (int i = 0; i < pictures; ++i)
        touch(dir + (i % 7 == 0 ? "/IMG_" : "/img_") + QByteArray::number(i) + (i % 5 == 0 ? ".JPG" : ".jpg"),
            "jpeg");
    for (int i = 0; i < others; ++i)
        touch(dir + "/note_" + QByteArray::number(i) + ".txt", "text");
    for (int i = 0; i < folders; ++i)
        ::mkdir((dir + "/album_" + QByteArray::number(i) + ".jpg").constData(), 0755);
    touch(done, "");
    return dir;
}

void BM_ReadDirStat(benchmark::State& state)
{
    const QByteArray dir = scanFolder(int(state.range(0)));
    for (auto _ : state) {
        DIR* d = ::opendir(dir.constData());
        const int fd = ::dirfd(d);
        std::size_t n = 0;
        while (const dirent* e = ::readdir(d)) {
            struct stat st;
            if (::fstatat(fd, e->d_name, &st, 0) == 0)
                n += std::size_t(st.st_size);
        }
        ::closedir(d);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadDirStat)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ScanFolder(benchmark::State& state)
{
    const QString dir = QString::fromLocal8Bit(scanFolder(int(state.range(0))));
    PictureListModel list;
    for (auto _ : state) {
        list.clear();
        QString folder = dir;
        ScanDisk::scanFolder(folder, list);
        benchmark::DoNotOptimize(list.totalBytes());
    }
    state.counters["items"] = list.rowCount();
}
BENCHMARK(BM_ScanFolder)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same folder listed with every picture type: the wider name test must
// not cost much more than the "*.jpg" one.
void BM_ScanFolderAllTypes(benchmark::State& state)
{
    const QString dir = QString::fromLocal8Bit(scanFolder(int(state.range(0))));
    PictureListModel list;
    for (auto _ : state) {
        list.clear();
        QString folder = dir;
        ScanDisk::scanFolder(folder, list, ScanDisk::PictureTypes::AllTypes);
        benchmark::DoNotOptimize(list.totalBytes());
    }
    state.counters["items"] = list.rowCount();
}
BENCHMARK(BM_ScanFolderAllTypes)->Arg(20000)->Unit(benchmark::kMillisecond);

// 100 folders of tiny pictures under one, made once and kept in /tmp.
QByteArray pictureTree(int pictures)
{
    const QByteArray dir = "/tmp/vantora-bench-tree-" + QByteArray::number(pictures);
    const QByteArray done = dir + "/.complete";
    if (::access(done.constData(), F_OK) == 0)
        return dir;
    ::mkdir(dir.constData(), 0755);
    const int folders = 100;
    for (int f = 0; f < folders; ++f) {
        const QByteArray sub = dir + "/roll_" + QByteArray::number(f);
        ::mkdir(sub.constData(), 0755);
        for (int i = f; i < pictures; i += folders) {
            const int fd = ::open(sub + "/img_" + QByteArray::number(i) + ".jpg", O_WRONLY | O_CREAT, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    ::close(::open(done.constData(), O_WRONLY | O_CREAT, 0644));
    return dir;
}

// How soon a show over a large tree has its first pictures; the whole walk
// is counted too (the goal: the first batch well within a second).
void BM_SubfolderFirstBatch(benchmark::State& state)
{
    const QString dir = QString::fromLocal8Bit(pictureTree(int(state.range(0))));
    double wholeWalk = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        QElapsedTimer clock;
        clock.start();
        bool first = true;
        ScanDisk::scanTree(
            dir,
            [&](std::span<const ScanDisk::ScanEntry> batch) {
                if (first) {
                    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
                    first = false;
                }
                found += batch.size();
                return true;
            },
            ScanDisk::PictureTypes::JpegOnly);
        wholeWalk = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["wholeWalkMs"] = wholeWalk;
    state.counters["items"] = double(found);
}
BENCHMARK(BM_SubfolderFirstBatch)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StableSortStrings(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<std::string> keys(std::size_t(state.range(0)));
    for (std::string& k : keys) {
        k.resize(30);
        for (char& c : k)
            c = char('0' + random() % 10);
    }
    std::vector<std::string> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = keys;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StableSortStrings)->Arg(100000)->Unit(benchmark::kMillisecond);

// A list of camera-like names, sizes and times in random order; with
// `taken`, a date taken for each (a tenth of them the file's date).
void fillList(PictureListModel& list, int n, bool taken = false)
{
    std::mt19937 random(11);
    list.clear();
    for (int i = 0; i < n; ++i) {
        const QString name = (random() % 2 ? QStringLiteral("IMG_") : QStringLiteral("Holiday "))
            + QString::number(random() % 100000) + QStringLiteral(".jpg");
        const TextFormats::LocalTime t { int(1995 + random() % 30), int(1 + random() % 12),
            int(1 + random() % 28), int(random() % 24), int(random() % 60), int(random() % 60) };
        // Each in a folder of its own: names repeat, paths do not.
        list.addPictureItem(
            QStringLiteral("/home/ann/Pictures/%1/").arg(i) + name, name, random() % 20000000, t);
    }
    if (!taken)
        return;
    std::vector<PictureListModel::TakenDate> dates;
    for (const PictureItem& item : list.items()) {
        const qint64 msecs = 1000000000000 + qint64(random() % 700000000) * 1000 + random() % 1000;
        dates.push_back({ item.path,
            { msecs,
                random() % 10 ? PictureFacts::DateSource::Original : PictureFacts::DateSource::FileDate } });
    }
    list.setTakenDates(dates);
}

void clickBench(benchmark::State& state, int column)
{
    const int n = int(state.range(0));
    PictureListModel list;
    fillList(list, n, column == ListColumns::TakenColumn + 1);
    QItemSelectionModel selection(&list);
    selection.setCurrentIndex(
        list.index(n / 2, 0), QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
    ListSort::SortState sortState;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::mt19937 random(3);
    for (auto _ : state) {
        // Each click starts from a list in random order, as after a scan.
        state.PauseTiming();
        for (int i = 0; i < n; ++i)
            order[std::size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        list.applyOrder(order);
        state.ResumeTiming();
        sortState.clickColumn(list, column);
        benchmark::DoNotOptimize(list.item(0).name.size());
    }
}

void BM_SortByName(benchmark::State& state)
{
    clickBench(state, 1);
}
void BM_SortBySize(benchmark::State& state)
{
    clickBench(state, 2);
}
void BM_SortByDate(benchmark::State& state)
{
    clickBench(state, 3);
}
// Against BM_StableSortStrings: at most three times as long.
void BM_SortByTaken(benchmark::State& state)
{
    clickBench(state, ListColumns::TakenColumn + 1);
}
BENCHMARK(BM_SortBySize)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTaken)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByDate)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(100000)->Unit(benchmark::kMillisecond);

// A 6000 x 4000 quality-90 JPEG of photographic content: smooth gradients
// with fine texture over them, so the decoder has real detail to work on.
QString photo()
{
    const QString path = QStringLiteral("/tmp/vantora-bench-photo-6000x4000.jpg");
    if (QFile::exists(path))
        return path;
    const QImage image = testsupport::photographic(6000, 4000, 5);
    image.save(path + QStringLiteral(".part"), "JPEG", 90);
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

void BM_FullDecode(benchmark::State& state)
{
    const QString path = photo();
    QImageReader::setAllocationLimit(1024);
    QImage buffer; // reused: the reader decodes into it when size and format match
    for (auto _ : state) {
        QImageReader reader(path);
        reader.read(&buffer);
        benchmark::DoNotOptimize(buffer.constBits());
    }
    state.counters["width"] = buffer.width();
}
BENCHMARK(BM_FullDecode)->Name("BM_FullDecode/6000x4000")->Unit(benchmark::kMillisecond);

long minorFaults()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What the show does to have the photo ready on a 1920 x 1080 screen: the
// decode its loader runs, at the size the picture is shown. On two threads
// as JpegPlan chooses them; BM_PictureDecodeOneThread is the same decode
// with them switched off, to show what the second thread gains.
void pictureDecode(benchmark::State& state, bool twoThreads, const QString& path = photo())
{
    const bool wasAllowed = JpegPlan::twoThreadsAllowed();
    JpegPlan::setTwoThreadsAllowed(twoThreads);
    const long faultsBefore = minorFaults();
    QSize size;
    for (auto _ : state) {
        const PictureDecoder::Decoded decoded = PictureDecoder::decode(path, QSize(1920, 1080), {});
        size = decoded.image.size();
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
    state.counters["width"] = size.width();
    state.counters["faults"] = double(minorFaults() - faultsBefore) / double(state.iterations());
    JpegPlan::setTwoThreadsAllowed(wasAllowed);
}

void BM_PictureDecode(benchmark::State& state)
{
    pictureDecode(state, JpegPlan::twoThreadsAllowed());
}
BENCHMARK(BM_PictureDecode)->Name("BM_PictureDecode/6000x4000")->Unit(benchmark::kMillisecond);

void BM_PictureDecodeOneThread(benchmark::State& state)
{
    pictureDecode(state, false);
}
BENCHMARK(BM_PictureDecodeOneThread)
    ->Name("BM_PictureDecodeOneThread/6000x4000")
    ->Unit(benchmark::kMillisecond);

// The same photo as a phone writes it, tagged Display P3, shown on an sRGB
// screen: the decode and its conversion to the screen's colours. Goal: at
// most 1.25 x BM_PictureDecode.
QString displayP3Photo()
{
    const QString path = QStringLiteral("/tmp/vantora-bench-photo-6000x4000-p3.jpg");
    if (QFile::exists(path))
        return path;
    QFile plain(photo());
    plain.open(QIODevice::ReadOnly);
    QFile tagged(path + QStringLiteral(".part"));
    tagged.open(QIODevice::WriteOnly);
    tagged.write(testsupport::withIccProfile(plain.readAll(), testsupport::displayP3Profile()));
    tagged.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

void BM_PictureDecodeManaged(benchmark::State& state)
{
    pictureDecode(state, JpegPlan::twoThreadsAllowed(), displayP3Photo());
}
BENCHMARK(BM_PictureDecodeManaged)->Name("BM_PictureDecodeManaged/6000x4000")->Unit(benchmark::kMillisecond);

// The same photo with a camera's 160 x 107 thumbnail in its EXIF block.
QString photoWithThumbnail()
{
    const QString path = QStringLiteral("/tmp/vantora-bench-photo-6000x4000-exif.jpg");
    if (QFile::exists(path))
        return path;
    QFile plain(photo());
    plain.open(QIODevice::ReadOnly);
    QImageReader reader(photo());
    reader.setScaledSize(QSize(160, 107));
    const QByteArray thumbnail = testsupport::jpegBytes(reader.read(), 85);
    QFile out(path + QStringLiteral(".part"));
    out.open(QIODevice::WriteOnly);
    out.write(testsupport::withExifThumbnail(plain.readAll(), thumbnail));
    out.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

const QSize PaneSize(400, 300);

// Selection to the first picture in the pane: the loader reads the
// thumbnail and the pane draws it fitted. The decode that follows is waited
// for outside the timing, so that it does not slow the next round.
void BM_PreviewFirstPaint(benchmark::State& state)
{
    const QString path = photoWithThumbnail();
    PreviewPane pane(nullptr);
    pane.resize(PaneSize);
    PictureSupply supply;
    QEventLoop loop;
    bool firstShown = false;
    QObject::connect(&supply, &PictureSupply::thumbnailReady,
        [&](const PictureRequest&, const QImage& image, QSize fullSize) {
            const QRectF fit = Preview::PreviewFit(QSizeF(fullSize), QSizeF(pane.contentsRect().size()));
            pane.draw(image, fit.toRect());
            firstShown = true;
            loop.quit();
        });
    QObject::connect(&supply, &PictureSupply::finished, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        firstShown = false;
        // A selection reads its picture afresh.
        supply.keep({});
        supply.request(PictureRequest::preview(path, PaneSize));
        loop.exec();
        state.PauseTiming();
        while (supply.busy())
            loop.exec();
        state.ResumeTiming();
    }
    state.counters["thumbnail"] = firstShown ? 1 : 0;
    // The thumbnail's own work, without the hop to a decode thread (which
    // a busy machine can delay).
    QElapsedTimer clock;
    clock.start();
    const Preview::PreviewPicture direct = Preview::loadThumbnail(path);
    state.counters["read_ms"] = double(clock.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(direct.image.constBits());
}
// Each round waits for the decode untimed: a fixed count keeps the run short.
BENCHMARK(BM_PreviewFirstPaint)
    ->Name("BM_PreviewFirstPaint/6000x4000")
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// What selecting the picture does before the preview is drawn: load it held
// at the pane's size, the status text with its size, the fit in the pane.
void BM_PreviewLoad(benchmark::State& state)
{
    const QString path = photo();
    const QSizeF pane(PaneSize);
    for (auto _ : state) {
        Preview::PreviewPicture picture = Preview::loadPreviewPicture(path, PaneSize);
        const QString details = TextFormats::detailsText(
            QStringLiteral("7,000,000"), QStringLiteral("2003/11/05 01:56:37"), picture.fullSize);
        const QRectF place = Preview::PreviewFit(picture.fullSize, pane);
        benchmark::DoNotOptimize(picture.image.constBits());
        benchmark::DoNotOptimize(details.size());
        benchmark::DoNotOptimize(place.width());
    }
}
BENCHMARK(BM_PreviewLoad)->Name("BM_PreviewLoad/6000x4000")->Unit(benchmark::kMillisecond);

} // namespace
