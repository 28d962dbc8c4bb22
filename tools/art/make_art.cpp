// Draws every picture the program ships, so that they can be remade and
// changed from source. Usage: vantora-art <resources folder>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

// kInk outlines every button icon and colours the captions; kAccent only fills the play mark in
// slideShowIcon.
const QColor kInk(0x1f, 0x3b, 0x66);
const QColor kAccent(0x2f, 0x6f, 0xde);

// This is the starting caption size; buttonPicture shrinks it a pixel at a time when a caption is
// too wide. A pixel size, unlike a point size, does not change with the screen's resolution.
QFont captionFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    return f;
}

// A 52 x 48 button picture: an icon over its caption, on white.
QImage buttonPicture(const QString& caption, const std::function<void(QPainter&)>& icon)
{
    // RGB32 has no alpha, so the white fill leaves the button fully opaque.
    QImage img(52, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Saving before the icon and restoring after it means no pen, brush, transform or clip that an
    // icon leaves set can move or colour the caption.
    p.save();
    icon(p); // draws inside (10, 2) .. (42, 34)
    p.restore();
    QFont font = captionFont();
    // The limit is 50 pixels, leaving one pixel each side of the 52-pixel picture. The font steps
    // down from 9 but never below 6, so a caption still too wide at 6 pixels is drawn at 6 anyway.
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(caption) > 50)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(kInk);
    // The caption band covers rows 35 to 46, just below the area the icon draws in.
    p.drawText(QRect(0, 35, 52, 12), Qt::AlignCenter, caption);
    return img;
}

// The pressed state is the released picture moved one pixel right on white. Its left column
// becomes white and its rightmost column is cut off.
QImage pressed(const QImage& released)
{
    QImage img(released.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawImage(1, 0, released);
    return img;
}

void slideShowIcon(QPainter& p)
{
    // A framed landscape with a play mark.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(0xdc, 0xe9, 0xfb));
    p.drawRoundedRect(QRectF(9.5, 4.5, 33, 25), 2, 2);
    // closeSubpath joins (41, 28) back to (11, 28), so the hills have a flat base just above the
    // frame's bottom edge at 29.5.
    QPainterPath hills;
    hills.moveTo(11, 28);
    hills.lineTo(20, 17);
    hills.lineTo(26, 23);
    hills.lineTo(31, 18);
    hills.lineTo(41, 28);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c, 0x9a, 0x5b));
    p.drawPath(hills);
    p.setBrush(QColor(0xf2, 0xb1, 0x34));
    p.drawEllipse(QPointF(17, 11), 3, 3);
    // The right-pointing triangle is drawn last, so it lies over the sky and the sun.
    QPolygonF play({ QPointF(30, 8), QPointF(38, 13), QPointF(30, 18) });
    p.setBrush(kAccent);
    p.drawPolygon(play);
}

void effectsIcon(QPainter& p)
{
    // Two pictures crossing on a diagonal wipe, with a spark.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(0xf4, 0xc0, 0x7a));
    p.drawRect(QRectF(8.5, 8.5, 24, 20));
    p.setBrush(QColor(0x7f, 0xb2, 0xf0));
    // The left edge of this quadrilateral slants from (20, 4.5) down to (12, 24.5). Drawn over the
    // first rectangle, it makes the second picture cut across it on a diagonal.
    QPolygonF wipe({ QPointF(20, 4.5), QPointF(43.5, 4.5), QPointF(43.5, 24.5), QPointF(12, 24.5) });
    p.drawPolygon(wipe);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd7, 0x3a));
    QPainterPath star;
    const QPointF c(36, 28);
    // Eight points at 45-degree steps alternate between radius 6 (even i) and radius 2 (odd i).
    // That gives four long points at 0, 90, 180 and 270 degrees with short notches between them.
    // For example, i = 0 lands at (42, 28).
    for (int i = 0; i < 8; ++i) {
        const double r = (i % 2) ? 2.0 : 6.0;
        const double a = i * M_PI / 4;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        // Only the first point starts the path; each later point extends it.
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void optionIcon(QPainter& p)
{
    // A gear.
    const QPointF c(26, 18);
    QPainterPath gear;
    const int teeth = 8;
    // The loop places 32 points, one every 11.25 degrees. Since i % 4 < 2, two outer points at
    // radius 14 are followed by two inner points at radius 10.5. For example, i = 0 and 1 sit at 0
    // and 11.25 degrees on the rim, and i = 2 and 3 sit in the gap. The pattern repeats every 45
    // degrees, giving 8 flat-topped teeth.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * M_PI / (teeth * 4);
        const double r = (i % 4 < 2) ? 14.0 : 10.5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? gear.lineTo(pt) : gear.moveTo(pt);
    }
    gear.closeSubpath();
    // The hole is a second subpath lying wholly inside the outline. With odd-even filling it stays
    // unfilled and shows the white background.
    gear.addEllipse(c, 4.5, 4.5);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(0x9e, 0xb4, 0xd3));
    p.drawPath(gear);
}

void exitIcon(QPainter& p)
{
    // An open door and an arrow leaving through it.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(0xe8, 0xd2, 0xb0));
    p.drawRect(QRectF(12.5, 4.5, 16, 28));
    p.setBrush(QColor(0xa5, 0x6b, 0x3c));
    // The door leaf shares the frame's left edge. Its right edge runs down to 34, below the
    // frame's bottom at 32.5, which makes it look swung open.
    QPolygonF door({ QPointF(12.5, 4.5), QPointF(21.5, 8.5), QPointF(21.5, 34), QPointF(12.5, 32.5) });
    p.drawPolygon(door);
    // The arrow shaft runs from x 26 to 41 at y 18. Two 5-pixel strokes meet it at the tip (41,
    // 18), and round caps and joins soften their ends.
    p.setPen(QPen(QColor(0xd2, 0x3b, 0x3b), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(26, 18), QPointF(41, 18));
    p.drawLine(QPointF(36, 13), QPointF(41, 18));
    p.drawLine(QPointF(36, 23), QPointF(41, 18));
}

QImage stripTile()
{
    // Every pixel is set, so no fill is needed. Even rows are white and odd rows grey: row 0 is
    // white, row 1 grey, and so on down the 40 rows.
    QImage img(70, 40, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb c = (y % 2) ? qRgb(0xe4, 0xe7, 0xec) : qRgb(0xff, 0xff, 0xff);
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, c);
    }
    return img;
}

// The small picture in front of every list entry, in sixteen colours.
QImage listIcon()
{
    // The icon is drawn in full colour on a transparent background without antialiasing, so edges
    // keep the exact pen and brush colours before it is reduced to the indexed table.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(0x33, 0x33, 0x99));
    p.setBrush(QColor(0xcc, 0xee, 0xff));
    p.drawRect(1, 2, 13, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x99, 0x33));
    p.drawPolygon(QPolygon({ QPoint(2, 13), QPoint(6, 7), QPoint(9, 10), QPoint(11, 8), QPoint(14, 13) }));
    p.setBrush(QColor(0xff, 0xcc, 0x00));
    p.drawRect(10, 4, 2, 2);
    p.end();
    QList<QRgb> table;
    for (QRgb c : { 0x00000000u, 0xff000000u, 0xff800000u, 0xff008000u, 0xff808000u, 0xff000080u, 0xff800080u,
             0xff008080u, 0xffc0c0c0u, 0xff808080u, 0xffff0000u, 0xff00ff00u, 0xffffff00u, 0xff0000ffu,
             0xff00ffffu, 0xffffffffu })
        table << c;
    // These four entries are replaced with exactly the colours painted above, so those pixels find
    // an exact match when converted. Threshold dithering, rather than the default diffuse
    // dithering, keeps flat areas free of scattered noise.
    table[3] = qRgb(0x00, 0x99, 0x33);
    table[5] = qRgb(0x33, 0x33, 0x99);
    table[14] = qRgb(0xcc, 0xee, 0xff);
    table[12] = qRgb(0xff, 0xcc, 0x00);
    return img.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

QImage appIcon()
{
    // The rounded square is inset 8 pixels with 44-pixel corners, so the corners outside it stay
    // transparent. The background gradient runs from lighter at the top to darker at the bottom.
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 256);
    bg.setColorAt(0, QColor(0x3d, 0x7f, 0xef));
    bg.setColorAt(1, QColor(0x1c, 0x3f, 0x8c));
    p.setBrush(bg);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    // Two slides, the front one coming in on a diagonal.
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRoundedRect(QRectF(40, 56, 150, 112), 10, 10);
    QLinearGradient sky(0, 90, 0, 210);
    sky.setColorAt(0, QColor(0xff, 0xd2, 0x8a));
    sky.setColorAt(1, QColor(0xf0, 0x7a, 0x4a));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(70, 90, 150, 112), 10, 10);
    // The hills' lower corners use 10-pixel curves that match the front slide's rounded corners at
    // (70..220, 90..202), so the green never pokes past them.
    QPainterPath hills;
    hills.moveTo(70, 190);
    hills.cubicTo(110, 140, 140, 150, 170, 165);
    hills.cubicTo(190, 150, 205, 148, 220, 160);
    hills.lineTo(220, 192);
    hills.quadTo(220, 202, 210, 202);
    hills.lineTo(80, 202);
    hills.quadTo(70, 202, 70, 192);
    hills.closeSubpath();
    p.setBrush(QColor(0x2e, 0x6b, 0x4f));
    p.drawPath(hills);
    p.setBrush(QColor(0xff, 0xf3, 0xc4));
    p.drawEllipse(QPointF(185, 122), 14, 14);
    return img;
}

// The About box's banner, 364 x 54: the icon and the name on a blue band.
QImage aboutBanner()
{
    // No fill is needed because the gradient fill below covers the whole image. The diagonal band
    // runs from dark at the top left to lighter at the bottom right, the reverse of the icon.
    QImage img(364, 54, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 364, 54);
    band.setColorAt(0, QColor(0x1c, 0x3f, 0x8c));
    band.setColorAt(1, QColor(0x3d, 0x7f, 0xef));
    p.fillRect(img.rect(), band);
    // Faint slides drifting to the right, as in a transition.
    p.setPen(Qt::NoPen);
    // The rectangles start at x 214, 248, 282 and 316 and are 60 wide, so neighbours overlap by 26
    // pixels. Each one sits 2 pixels lower and is more opaque: alpha 18, 28, 38, 48. The last one,
    // spanning 316 to 376, runs past the 364-pixel edge.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + 10 * i));
        p.drawRoundedRect(QRectF(214 + 34 * i, 8 + 2 * i, 60, 38), 5, 5);
    }
    // Drawing into a rectangle scales the 256-pixel icon, drawn afresh here, down to 44 pixels.
    p.drawImage(QRectF(8, 5, 44, 44), appIcon());
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(24);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(62, 4, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantora"));
    QFont tag(QStringLiteral("DejaVu Sans"));
    tag.setPixelSize(11);
    p.setFont(tag);
    p.setPen(QColor(0xdc, 0xe7, 0xfb));
    p.drawText(
        QRect(63, 32, 220, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pictures and slide shows"));
    return img;
}

// Smooth pseudo-random ridge heights for landscapes.
double ridge(double x, double seed, double scale)
{
    // The weights 0.55, 0.3 and 0.15 add up to 1, so the result always stays within plus or minus
    // scale. The wavelengths are about 1571, 571 and 217 pixels. The seed shifts each sine's
    // phase, scaled differently per term, so different seeds give different skylines. With seed 0
    // and x 0, every sine is 0 and the height is 0.
    return scale
        * (0.55 * std::sin(x * 0.004 + seed) + 0.3 * std::sin(x * 0.011 + seed * 2.1)
            + 0.15 * std::sin(x * 0.029 + seed * 3.7));
}

void fillRidge(QPainter& p, int w, int h, double base, double seed, double scale, const QColor& top,
    const QColor& bottom)
{
    // The path starts at the bottom left, follows the ridge every 4 pixels and closes along the
    // bottom, so everything under the ridge line is filled. A larger ridge value moves the line
    // up. When w is not a multiple of 4, the last sample falls before w and the edge drops
    // straight down from it.
    QPainterPath path;
    path.moveTo(0, h);
    for (int x = 0; x <= w; x += 4)
        path.lineTo(x, base - ridge(x, seed, scale));
    path.lineTo(w, h);
    path.closeSubpath();
    // The gradient spans base plus or minus scale, which is exactly the range the ridge line can
    // reach.
    QLinearGradient g(0, base - scale, 0, base + scale);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

// Fine grain, as a camera would give, so the pictures compress like photos.
void addGrain(QImage& img, quint32 seed)
{
    // A fixed seed makes the noise, and so the output files, the same on every run.
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        // The image is read as 32-bit pixels, so it must be RGB32 or ARGB32; both callers pass
        // RGB32 and end their painter before calling.
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // bounded(7) gives 0 to 6, so n is between -3 and +3. The same n is added to all three
            // channels, changing brightness without tinting, and qBound keeps each channel within
            // 0..255.
            const int n = int(rng.bounded(7)) - 3;
            const QRgb c = line[x];
            line[x] = qRgb(
                qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
}

QImage mountainLake(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // For 1600 x 1200 the horizon is at y 744 and the sun at (1088, 600). The glow radius is 420
    // and the sun's radius 42.
    const double horizon = h * 0.62;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(0x1b, 0x3a, 0x6b));
    sky.setColorAt(0.55, QColor(0x6f, 0x8f, 0xc4));
    sky.setColorAt(0.85, QColor(0xf6, 0xb9, 0x8a));
    sky.setColorAt(1, QColor(0xfb, 0xd9, 0x9c));
    p.fillRect(QRectF(0, 0, w, horizon), sky);
    const QPointF sun(w * 0.68, horizon - h * 0.12);
    QRadialGradient glow(sun, h * 0.35);
    glow.setColorAt(0, QColor(255, 244, 214, 230));
    glow.setColorAt(0.08, QColor(255, 226, 170, 200));
    glow.setColorAt(1, QColor(255, 200, 140, 0));
    p.fillRect(QRectF(0, 0, w, horizon), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf6, 0xdf));
    p.drawEllipse(sun, h * 0.035, h * 0.035);
    // The ridges are painted back to front, each lower, flatter and darker, so nearer ones cover
    // farther ones. Their fills reach the bottom of the image, but the lake painted afterwards
    // cuts them off at the horizon.
    fillRidge(p, w, h, horizon - h * 0.16, 1.3, h * 0.09, QColor(0x7a, 0x84, 0xb0), QColor(0x9d, 0x9f, 0xbf));
    fillRidge(p, w, h, horizon - h * 0.07, 4.2, h * 0.07, QColor(0x4b, 0x57, 0x86), QColor(0x6b, 0x72, 0x98));
    fillRidge(p, w, h, horizon - h * 0.01, 2.7, h * 0.04, QColor(0x24, 0x3d, 0x4a), QColor(0x2f, 0x4d, 0x50));
    // The lake mirrors the sky, darker, with ripples.
    QLinearGradient lake(0, horizon, 0, h);
    lake.setColorAt(0, QColor(0xd9, 0xa7, 0x86));
    lake.setColorAt(0.3, QColor(0x5a, 0x74, 0xa3));
    lake.setColorAt(1, QColor(0x14, 0x2a, 0x4d));
    p.fillRect(QRectF(0, horizon, w, h - horizon), lake);
    // A fixed seed keeps the ripples the same on every run. Changing the number or order of random
    // draws changes the picture.
    QRandomGenerator rng(7);
    for (int i = 0; i < 260; ++i) {
        // Raising the random value to the power 1.6 crowds the ripples toward the horizon: 0.5
        // becomes about 0.33 of the way down the lake. Ripples are centred under the sun and
        // spread wider the deeper they lie. Their lengths run from 20 to 212 pixels at a width of
        // 1600.
        const double y = horizon + std::pow(rng.generateDouble(), 1.6) * (h - horizon);
        const double len = 20 + rng.generateDouble() * w * 0.12;
        const double x = sun.x() + (rng.generateDouble() - 0.5) * w * 0.5 * (1 + (y - horizon) / h);
        p.setPen(QPen(QColor(255, 236, 200, 40 + int(rng.bounded(90))), 1.2));
        p.drawLine(QPointF(x - len / 2, y), QPointF(x + len / 2, y));
    }
    p.end();
    addGrain(img, 11);
    return img;
}

QImage eveningSea(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // For 1600 x 1200 the horizon is at y 696.
    const double horizon = h * 0.58;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(0x3a, 0x21, 0x5e));
    sky.setColorAt(0.5, QColor(0xb3, 0x4c, 0x7a));
    sky.setColorAt(0.85, QColor(0xf2, 0x8a, 0x5a));
    sky.setColorAt(1, QColor(0xfd, 0xc9, 0x72));
    p.fillRect(QRectF(0, 0, w, horizon), sky);
    // Soft clouds.
    QRandomGenerator rng(3);
    for (int i = 0; i < 14; ++i) {
        const QPointF c(rng.generateDouble() * w, h * (0.08 + rng.generateDouble() * 0.3));
        const double rx = w * (0.08 + rng.generateDouble() * 0.12);
        QRadialGradient g(c, rx);
        g.setColorAt(0, QColor(255, 190, 200, 110));
        g.setColorAt(1, QColor(255, 190, 200, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // The translate, scale, translate sequence squashes each cloud to a quarter of its height
        // about its own centre. Save and restore keep that squash from reaching the next cloud or
        // the rest of the picture.
        p.save();
        p.translate(c);
        p.scale(1.0, 0.25);
        p.translate(-c);
        p.drawEllipse(c, rx, rx);
        p.restore();
    }
    // The sun's centre lies on the horizon. Clipping to the sky shows only its upper half, and
    // clipping is switched off again so the sea fill is drawn in full.
    const QPointF sun(w * 0.38, horizon);
    QRadialGradient glow(sun, h * 0.4);
    glow.setColorAt(0, QColor(255, 236, 180, 220));
    glow.setColorAt(1, QColor(255, 160, 110, 0));
    p.fillRect(QRectF(0, 0, w, horizon), glow);
    p.setBrush(QColor(0xff, 0xe7, 0xa8));
    p.setClipRect(QRectF(0, 0, w, horizon));
    p.drawEllipse(sun, h * 0.07, h * 0.07);
    p.setClipping(false);
    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0, QColor(0xc9, 0x6b, 0x6b));
    sea.setColorAt(0.4, QColor(0x5b, 0x3a, 0x6e));
    sea.setColorAt(1, QColor(0x1a, 0x14, 0x38));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    // This reuses the cloud generator, so changing the cloud loop changes the reflections too.
    // t^1.4 crowds the strokes near the horizon. Their half-spread grows from 0.05w to 0.35w and
    // their pen width from 1 to 3 pixels toward the bottom.
    for (int i = 0; i < 420; ++i) {
        const double t = std::pow(rng.generateDouble(), 1.4);
        const double y = horizon + t * (h - horizon);
        const double spread = w * (0.05 + 0.3 * t);
        const double x = sun.x() + (rng.generateDouble() - 0.5) * 2 * spread;
        const double len = 8 + rng.generateDouble() * 50 * (0.3 + t);
        p.setPen(QPen(QColor(255, 214, 150, 50 + int(rng.bounded(150))), 1.0 + t * 2));
        p.drawLine(QPointF(x - len / 2, y), QPointF(x + len / 2, y));
    }
    // A sailing boat on the horizon.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x14, 0x2c));
    // At a height of 1200, s is 1.44, so the hull is about 173 pixels wide. The boat sits 60
    // pixels below the horizon, with a taller sail left of the mast and a shorter one to its
    // right.
    const double bx = w * 0.72, by = horizon + h * 0.05, s = h * 0.0012;
    p.drawPolygon(QPolygonF({ QPointF(bx - 60 * s, by), QPointF(bx + 60 * s, by),
        QPointF(bx + 45 * s, by + 14 * s), QPointF(bx - 45 * s, by + 14 * s) }));
    p.drawPolygon(QPolygonF({ QPointF(bx - 4 * s, by - 2 * s), QPointF(bx - 4 * s, by - 120 * s),
        QPointF(bx - 55 * s, by - 6 * s) }));
    p.drawPolygon(QPolygonF({ QPointF(bx + 2 * s, by - 4 * s), QPointF(bx + 2 * s, by - 100 * s),
        QPointF(bx + 45 * s, by - 6 * s) }));
    p.end();
    addGrain(img, 23);
    return img;
}

bool save(const QImage& img, const QString& path, const char* format = nullptr, int quality = -1)
{
    // A null format lets QImage choose the format from the file suffix, and -1 keeps its default
    // quality. A failure is reported but does not stop main, which goes on writing the other
    // files.
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be set before the application object is created. qputenv replaces any
    // value already set, so the tool runs without a display. A GUI application object is still
    // needed for the fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exit codes: 2 for wrong usage, 1 if any file could not be written, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantora-art <resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath results are not checked; a folder that could not be made shows up as a failed save.
    for (const char* sub : { "icons", "buttons", "preview", "about" })
        out.mkpath(QString::fromLatin1(sub));

    // names and buttons are in the same order; index i pairs a file name with its picture.
    const char* const names[4] = { "start-show", "effects", "options", "exit" };
    const QImage buttons[4] = {
        buttonPicture(QStringLiteral("Slide Show"), slideShowIcon),
        buttonPicture(QStringLiteral("Effects"), effectsIcon),
        buttonPicture(QStringLiteral("Option"), optionIcon),
        buttonPicture(QStringLiteral("Exit"), exitIcon),
    };
    bool ok = true;
    // Each button gives two files: name.png and name-pressed.png. ok &= keeps going after a
    // failure while remembering it.
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("buttons/") + QString::fromLatin1(names[i]);
        ok &= save(buttons[i], out.filePath(name + QStringLiteral(".png")));
        ok &= save(pressed(buttons[i]), out.filePath(name + QStringLiteral("-pressed.png")));
    }
    ok &= save(stripTile(), out.filePath(QStringLiteral("buttons/strip-tile.png")));
    ok &= save(listIcon(), out.filePath(QStringLiteral("icons/picture-item.png")));
    // The icon is drawn once and reused for the full-size file and every scaled copy.
    const QImage icon = appIcon();
    ok &= save(icon, out.filePath(QStringLiteral("icons/vantora.png")));
    // The desktop's icon theme sizes, for the installed program.
    for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        // Both %1 markers take the size, so 22 gives icons/hicolor/22x22.
        const QString folder = QStringLiteral("icons/hicolor/%1x%1").arg(size);
        out.mkpath(folder);
        ok &= save(icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            out.filePath(folder + QStringLiteral("/vantora.png")));
    }
    ok &= save(aboutBanner(), out.filePath(QStringLiteral("about/banner.png")));
    // The previews are 1600 x 1200 JPEGs at quality 90, grained beforehand so they compress like
    // photos.
    ok &= save(mountainLake(1600, 1200), out.filePath(QStringLiteral("preview/demo1.jpg")), "JPG", 90);
    ok &= save(eveningSea(1600, 1200), out.filePath(QStringLiteral("preview/demo2.jpg")), "JPG", 90);
    return ok ? 0 : 1;
}
