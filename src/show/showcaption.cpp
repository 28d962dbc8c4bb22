/*
 * Draws a two-line caption, the file name over the list position, on a rounded translucent plate
 * in the parent's lower left corner. The constructor makes it ignore the mouse and focus, and it
 * watches the parent's events. A parent resize, a font change, showing, or a new caption each call
 * place(), which sizes the plate to the wider line within the parent's width less the margins.
 * paintEvent shortens only the file name to fit.
 */
#include "show/showcaption.h"

#include "base/pathcodec.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace
{

constexpr int Margin = 16; // from the screen's edges
constexpr int Padding = 8; // around the text, inside the plate

} // namespace

ShowCaption::ShowCaption(QWidget* show)
    : QWidget(show)
{
    setObjectName(QStringLiteral("showCaption"));
    setAccessibleName(tr("Caption"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    show->installEventFilter(this); // follows the show's size
}

void ShowCaption::changeEvent(QEvent* event)
{
    // The font is settled only once the caption is polished.
    if (event->type() == QEvent::FontChange)
        place();
    QWidget::changeEvent(event);
}

void ShowCaption::showEvent(QShowEvent* event)
{
    place();
    QWidget::showEvent(event);
}

bool ShowCaption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

QString ShowCaption::positionText(int index, int count, bool stillFinding)
{
    // Example: index 12, count 340, still finding gives "12 of 340+".
    return tr("%1 of %2%3").arg(index).arg(count).arg(stillFinding ? QStringLiteral("+") : QString());
}

QString ShowCaption::fileNameText(const QString& path)
{
    const QString shown = PathCodec::displayText(path);
    // With no slash lastIndexOf gives -1, so the whole text is kept; a trailing slash leaves an
    // empty name.
    return shown.mid(shown.lastIndexOf(u'/') + 1);
}

void ShowCaption::setCaption(const QString& fileName, const QString& position)
{
    if (fileName == m_fileName && position == m_position)
        return;
    m_fileName = fileName;
    m_position = position;
    setAccessibleDescription(m_fileName + QStringLiteral(", ") + m_position);
    place();
    update();
}

void ShowCaption::place()
{
    const QFontMetrics metrics(font());
    // A little room to spare: eliding measures in fractions of a pixel.
    const int textWidth
        = std::max(metrics.horizontalAdvance(m_fileName), metrics.horizontalAdvance(m_position)) + 4;
    const int parentWidth = parentWidget() ? parentWidget()->width() : 0;
    const int parentHeight = parentWidget() ? parentWidget()->height() : 0;
    // A very long name is cut with an ellipsis rather than run off the screen.
    const int width = std::min(textWidth + 2 * Padding, std::max(parentWidth - 2 * Margin, 2 * Padding));
    const int height = 2 * metrics.height() + 2 * Padding;
    // Measured up from the parent's bottom edge; with no parent the top goes negative.
    setGeometry(Margin, parentHeight - Margin - height, width, height);
}

void ShowCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    p.setPen(QColor(0xf4, 0xf4, 0xf4));
    const QFontMetrics metrics(font());
    const QRect line(Padding, Padding, width() - 2 * Padding, metrics.height());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(m_fileName, Qt::ElideMiddle, line.width()));
    // The position line is drawn as it is, without eliding.
    p.drawText(line.translated(0, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_position);
}
