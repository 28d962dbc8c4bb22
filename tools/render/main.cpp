// vantora-render: frames of the transition effects as PNG files.
//   --effect N --progress T --size WxH [--from A --to B] --out F.png
//   --sheet --progress T --size WxH --out F.png   (all effects, labelled)
//   --list                                        ("1: Roll 1 - right to left", ...)

#include "slideshow/effects.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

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

// A picture scaled to cover the frame (cropped, never distorted).
QImage frame(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    image = image.copy((image.width() - size.width()) / 2, (image.height() - size.height()) / 2,
                       size.width(), size.height());
    return image.convertToFormat(QImage::Format_RGB32);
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
        painter.drawText(QRect(x, y + cell.height(), cell.width(), label), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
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
    const double progress = value("--progress").toDouble(&ok);
    if (!ok || progress < 0 || progress > 1)
        return fail("--progress T needs T between 0 and 1");
    const QStringList size = value("--size").split('x');
    const int w = size.value(0).toInt(), h = size.value(1).toInt();
    if (size.size() != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
        return fail("--size WxH needs two sizes between 1 and 16384");
    const QString outPath = value("--out");
    if (outPath.isEmpty())
        return fail("--out F.png is missing");

    const QString fromPath = args.contains("--from") ? value("--from") : demoPicture("demo1.jpg");
    const QString toPath = args.contains("--to") ? value("--to") : demoPicture("demo2.jpg");
    const QImage from = frame(fromPath, QSize(w, h));
    const QImage to = frame(toPath, QSize(w, h));
    if (from.isNull() || to.isNull())
        return fail("cannot read the pictures " + fromPath + " and " + toPath);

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
