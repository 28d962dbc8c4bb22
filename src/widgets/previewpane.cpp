/*
 * Draws a picture into a sunken dark frame, scaling it once in draw() and keeping the result, so
 * paintEvent only copies it to m_target offset by the contents rectangle. After showFailure() a
 * label fills the frame with text instead; draw and clear hide it, so picture and text never show
 * together.
 */
#include "widgets/previewpane.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PreviewPane::PreviewPane(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark)); // the button shadow colour
    setPalette(pal);

    // On the dark pane the text takes the light colour a selection uses.
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("previewFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setMargin(6);
    QPalette text = m_failure->palette();
    text.setColor(QPalette::WindowText, pal.color(QPalette::Light));
    m_failure->setPalette(text);
    m_failure->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_failure);
}

void PreviewPane::draw(const QImage& picture, const QRect& target)
{
    m_failure->hide();
    m_failure->clear();
    m_target = target;
    // A null picture or empty target leaves the pane blank, though m_target still keeps the target
    // given.
    if (picture.isNull() || target.isEmpty()) {
        m_shown = QImage();
    } else if (picture.size() == target.size()) {
        m_shown = picture;
    } else {
        // Scale once here rather than at every repaint.
        const qreal dpr = devicePixelRatioF();
        // Scaled to the target in device pixels and tagged with the ratio: at ratio 2, a 100 by 80
        // target gives a 200 by 160 image drawn over 100 by 80 logical pixels, so it stays sharp.
        m_shown = picture.scaled(target.size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shown.setDevicePixelRatio(dpr);
    }
    update();
}

void PreviewPane::clear()
{
    m_shown = QImage();
    m_target = QRect();
    m_failure->hide();
    m_failure->clear();
    update();
}

void PreviewPane::showFailure(const QString& text)
{
    clear();
    m_failure->setText(text);
    m_failure->show();
}

QString PreviewPane::failureText() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void PreviewPane::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_shown.isNull())
        return;
    QPainter p(this);
    p.setClipRect(contentsRect());
    p.drawImage(m_target.topLeft() + contentsRect().topLeft(), m_shown);
}
