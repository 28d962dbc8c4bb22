#include "app/subfoldershowlist.h"
#include "processmemory.h"
#include "settings/settings.h"
#include "show/showhost.h"
#include "show/showwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace
{

// `count` tiny pictures: a hundred in the top folder, the rest spread over
// ten folders of ten subfolders each. Each folder's are links to one small
// file of its own (a file takes only so many links) kept beside the tree,
// made once under /tmp and kept for later runs.
QString nestedPictures(int count)
{
    const QString top = QDir::tempPath() + QStringLiteral("/vantora-subfolders-%1").arg(count);
    const QString done = top + QStringLiteral("/.complete");
    if (QFile::exists(done))
        return top;
    QDir(top).removeRecursively();
    const QString sources = top + QStringLiteral("-sources");
    QDir(sources).removeRecursively();
    QDir().mkpath(sources);
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    constexpr int TopCount = 100;
    constexpr int Leaves = 100;
    const int perLeaf = (count - TopCount + Leaves - 1) / Leaves;
    int made = 0;
    auto fill = [&](const QString& folder, int n) {
        QDir().mkpath(folder);
        const QString source = sources + QStringLiteral("/%1.jpg").arg(made);
        image.save(source, "JPEG");
        const QByteArray from = QFile::encodeName(source);
        for (int i = 0; i < n && made < count; ++i) {
            const QString path = folder + QStringLiteral("/p%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
            if (::link(from.constData(), QFile::encodeName(path).constData()) == 0)
                ++made;
        }
    };
    fill(top, TopCount);
    for (int leaf = 0; leaf < Leaves; ++leaf)
        fill(top + QStringLiteral("/d%1/e%2").arg(leaf / 10).arg(leaf % 10), perLeaf);
    if (made == count)
        QFile(done).open(QIODevice::WriteOnly);
    return top;
}

// The show's view of a subfolder list, as the main window gives it.
class SubfolderHost : public ShowHost
{
public:
    explicit SubfolderHost(std::unique_ptr<SubfolderShowList> list)
        : m_list(std::move(list))
    {
    }
    int pictureCount() const override { return m_list->count(); }
    int selectedIndex() const override { return 0; }
    QString picturePath(int index) const override { return m_list->path(index); }
    QWidget* window() const override { return nullptr; }
    void selectPicture(int) override { }
    void openEffectsDialog(QWidget*) override { }
    void openOptionsDialog(QWidget*) override { }
    Preferences preferences() const override
    {
        Preferences p;
        p.includeSubfolders = true;
        p.shuffle = true;
        p.caption = true;
        return p;
    }
    bool stillFinding() const override { return m_list->stillFinding(); }
    void onListGrown(std::function<void()> grown) override
    {
        QObject::connect(m_list.get(), &SubfolderShowList::grown, m_list.get(), std::move(grown));
    }

private:
    std::unique_ptr<SubfolderShowList> m_list;
};

// The real show window, shuffled with its caption, over a folder whose
// subfolders hold state.range(0) pictures in all: it starts on the top
// folder's pictures while the rest are found, and plays on for a second
// once all of them are in. The process's peak resident memory is the goal.
void BM_SubfolderShowMemory(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString top = nestedPictures(count);
    QStringList listed;
    for (const QString& name : QDir(top).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name))
        listed << top + u'/' + name;

    for (auto _ : state) {
        SlideShowSettings settings;
        settings.Delay = 0;
        settings.Step = 50;
        settings.Repeat = true;
        QElapsedTimer clock;
        clock.start();
        auto list = std::make_unique<SubfolderShowList>(top, listed, ScanDisk::PictureTypes::JpegOnly);
        SubfolderShowList* found = list.get();
        QPointer<ShowWindow> show
            = new ShowWindow(settings, std::make_unique<SubfolderHost>(std::move(list)), [] { return 0.5; });
        const bool started = show->startShow();
        const double startMs = double(clock.nsecsElapsed()) / 1e6;
        double firstGrowthMs = -1;
        QObject::connect(found, &SubfolderShowList::grown, [&] {
            if (firstGrowthMs < 0)
                firstGrowthMs = double(clock.nsecsElapsed()) / 1e6;
        });
        qint64 allFoundAt = -1;
        while (show && clock.elapsed() < 120 * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            if (allFoundAt < 0 && !found->stillFinding())
                allFoundAt = clock.elapsed();
            if (allFoundAt >= 0 && clock.elapsed() - allFoundAt > 1000)
                break;
        }
        const int total = found->count();
        const bool alive = show;
        delete show;
        if (!started || !alive || allFoundAt < 0 || total != count) {
            state.SkipWithError("the show did not start, ended early or did not find every picture");
            break;
        }
        state.counters["peak_rss_mb"] = peakResidentMb();
        state.counters["pictures"] = total;
        state.counters["start_ms"] = startMs;
        state.counters["first_growth_ms"] = firstGrowthMs;
        state.counters["all_found_ms"] = double(allFoundAt);
    }
}
BENCHMARK(BM_SubfolderShowMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
