// vantora-render: frames of the transition effects as PNG files.
//   --effect N --progress T --size WxH [--from A --to B] --out F.png
//   --sheet --progress T --size WxH --out F.png   (all effects, labelled)
//   --list                                        ("1: Roll 1 - right to left", ...)
//   --play N --size WxH [--from A --to B]         (plays it back and forth in a window)

#include "picture/picturefile.h"
#include "transition/effects.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace
{

int fail(const QString& message)
{
    std::fprintf(stderr, "vantora-render: %s\n", qPrintable(message));
    return 2;
}

// The demonstration pictures beside the program (build/app/preview) or in
// the source tree.
QString demoPicture(const QString& file)
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& dir : { here + "/../app/preview", here + "/preview",
             QStringLiteral(VANTORA_SOURCE_DIR "/resources/preview") }) {
        const QString path = QDir::cleanPath(dir + '/' + file);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// A picture scaled to cover the frame (cropped, never distorted), read
// through the program's own picture rules: ordinary files only, sizes
// bounded before anything is decoded. The crop is taken before scaling, so
// a 1 x 1,000,000 picture costs no more than the frame.
QImage frame(const QString& path, const QSize& size, QString* error)
{
    PictureFile file(path);
    if (!file.ok()) {
        *error = file.errorString();
        return {};
    }
    const QSize shown = file.size();
    // Shrink while decoding when the whole picture is larger than needed.
    const double scale
        = std::max(double(size.width()) / shown.width(), double(size.height()) / shown.height());
    QSize readSize = shown;
    if (scale < 1)
        readSize = QSize(std::max(1, int(shown.width() * scale)), std::max(1, int(shown.height() * scale)));
    QImage image = file.read(file.isTransposed() ? readSize.transposed() : readSize);
    if (image.isNull()) {
        *error = file.errorString();
        return {};
    }
    QSize crop = size.scaled(image.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    image = image.copy(
        QRect(QPoint((image.width() - crop.width()) / 2, (image.height() - crop.height()) / 2), crop));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage sheet(const QImage& from, const QImage& to, double progress)
{
    const int columns = 8;
    const int rows = (Effects::Count + columns - 1) / columns;
    const QSize cell = from.size();
    const int label = 18, gap = 6;
    QImage out(columns * (cell.width() + gap) + gap, rows * (cell.height() + label + gap) + gap,
        QImage::Format_RGB32);
    out.fill(QColor(32, 32, 36));
    QPainter painter(&out);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(230, 230, 230));
    QImage frame;
    for (int n = 1; n <= Effects::Count; ++n) {
        const int x = gap + ((n - 1) % columns) * (cell.width() + gap);
        const int y = gap + ((n - 1) / columns) * (cell.height() + label + gap);
        Effects::render(n, from, to, progress, frame);
        painter.drawImage(x, y, frame);
        const QString text = painter.fontMetrics().elidedText(
            QString::number(n) + ' ' + Effects::name(n), Qt::ElideRight, cell.width());
        painter.drawText(
            QRect(x, y + cell.height(), cell.width(), label), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    return out;
}

// A window that plays one effect back and forth: a second for the
// transition, half a second standing, then back to the first picture.
class Player : public QRasterWindow
{
public:
    Player(int number, QImage first, QImage second)
        : m_number(number)
        , m_pictures { std::move(first), std::move(second) }
    {
        setTitle(QString::number(number) + ": " + Effects::name(number));
        resize(m_pictures[0].size() / devicePixelRatio());
        connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
        m_tick.start(10);
        m_clock.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qint64 t = m_clock.elapsed() % 3000; // two courses of 1.5 s
        const bool back = t >= 1500;
        const double progress = std::min(1.0, (t % 1500) / 1000.0);
        Effects::render(m_number, m_pictures[back], m_pictures[!back], progress, m_frame);
        QPainter(this).drawImage(0, 0, m_frame);
    }

private:
    int m_number;
    QImage m_pictures[2];
    QImage m_frame;
    QTimer m_tick;
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    const bool play = std::any_of(argv, argv + argc, [](const char* a) { return qstrcmp(a, "--play") == 0; });
    if (!play && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    auto value = [&](const QString& option) {
        const qsizetype i = args.indexOf(option);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };

    if (args.contains("--list")) {
        QTextStream out(stdout);
        for (int n = 1; n <= Effects::Count; ++n)
            out << n << ": " << Effects::name(n) << '\n';
        return 0;
    }

    bool ok = false;
    const double progress = play ? 0.0 : value("--progress").toDouble(&ok);
    if (!play && (!ok || progress < 0 || progress > 1))
        return fail("--progress T needs T between 0 and 1");
    const QStringList size = value("--size").split('x');
    const int w = size.value(0).toInt(), h = size.value(1).toInt();
    // Every frame is held three times (and 127 times on a sheet): keep the
    // memory that asks for bounded, as the program's own frames are.
    constexpr qint64 MaxFramePixels = 7680LL * 4320;
    constexpr qint64 MaxSheetPixels = 64LL * 1000 * 1000;
    if (size.size() != 2 || w < 1 || h < 1 || qint64(w) * h > MaxFramePixels)
        return fail("--size WxH needs two sizes of at most 7680 x 4320 pixels in all");
    if (args.contains("--sheet") && qint64(w) * h * Effects::Count > MaxSheetPixels)
        return fail(QString("--sheet needs a smaller --size: %1 frames of it must fit in %2 megapixels")
                        .arg(Effects::Count)
                        .arg(MaxSheetPixels / 1000000));
    const QString outPath = value("--out");
    if (!play && outPath.isEmpty())
        return fail("--out F.png is missing");

    const QString fromPath = args.contains("--from") ? value("--from") : demoPicture("demo1.jpg");
    const QString toPath = args.contains("--to") ? value("--to") : demoPicture("demo2.jpg");
    QString fromError, toError;
    const QImage from = frame(fromPath, QSize(w, h), &fromError);
    const QImage to = frame(toPath, QSize(w, h), &toError);
    if (from.isNull())
        return fail("cannot read " + fromPath + ": " + fromError);
    if (to.isNull())
        return fail("cannot read " + toPath + ": " + toError);

    if (play) {
        const int number = value("--play").toInt(&ok);
        if (!ok || number < 1 || number > Effects::Count)
            return fail(QString("--play N needs N between 1 and %1").arg(Effects::Count));
        Player player(number, from, to);
        player.show();
        return app.exec();
    }

    QImage result;
    if (args.contains("--sheet")) {
        result = sheet(from, to, progress);
    } else {
        const int number = value("--effect").toInt(&ok);
        if (!ok || number < 1 || number > Effects::Count)
            return fail(QString("--effect N needs N between 1 and %1").arg(Effects::Count));
        Effects::render(number, from, to, progress, result);
    }
    if (!result.save(outPath, "PNG"))
        return fail("cannot write " + outPath);
    return 0;
}
