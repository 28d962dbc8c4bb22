#pragma once

#include "base/closerlook.h"
#include "picture/picturesupply.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The closer look over the show: the picture on screen zoomed and panned.
// What shows at once is the picture as the show decoded it, enlarged; the
// part on screen is then decoded from the file at the size it is seen (a
// JPEG reads only that part), and drawn sharp over it. It covers the show's
// view while it looks, and hides once the picture is fitted again.
class CloserLookView : public QWidget
{
    Q_OBJECT
public:
    explicit CloserLookView(QWidget* parent = nullptr);

    // Starts looking at `path`, shown as `atRest` (its whole picture, of
    // `pictureSize` pixels, at `rest` on the screen, in device pixels),
    // of which `partShown` (in atRest's pixels; empty: all) fills `rest`
    // now; fitted and hidden until the first zoom, which starts from
    // that frame, as fitting again comes back to it.
    void begin(const QString& path, const QImage& atRest, QSize pictureSize, const QRect& rest,
        const QRectF& partShown = QRectF());
    // Looks no more: hidden, the decode dropped.
    void end();
    bool isLooking() const { return m_look.has_value() && !m_look->isFitted(); }
    bool canLook() const { return m_look.has_value(); }
    void setBackgroundColour(const QColor& colour);

    // Zoom around a point of the widget (logical pixels); pan by the
    // share of the screen.
    void zoomIn(QPointF at);
    void zoomOut(QPointF at);
    void oneToOne(QPointF at);
    void fit();
    void panBy(QPointF delta);
    QPointF middle() const { return QPointF(width() / 2.0, height() / 2.0); }

    // Scale and part decoded, for tests and a screen reader.
    double scale() const { return m_look ? m_look->scale() : 1; }
    bool detailReady() const;
    const PictureSupply& supply() const { return m_supply; }

signals:
    // Fitted again, or zoomed from fitted.
    void lookingChanged(bool looking);
    void clicked();
    void rightClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void changed(bool wasLooking);
    void askForDetail();
    void onDecoded(const PictureRequest& request);
    QPointF toDevice(QPointF at) const { return at * devicePixelRatioF(); }
    // A part of the picture on the screen, in device pixels.
    QRectF onScreen(const QRectF& part) const;

    PictureSupply m_supply;
    std::optional<CloserLook> m_look;
    QString m_path;
    QImage m_atRest;
    QSize m_pictureSize;
    QImage m_detail;
    QRect m_detailPart;
    PictureRequest m_wanted;
    QColor m_background = Qt::black;
    Qt::MouseButton m_pressed = Qt::NoButton;
    QPointF m_pressAt;
    QPointF m_lastAt;
    bool m_dragged = false;
};
