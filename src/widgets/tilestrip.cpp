#include "widgets/tilestrip.h"

#include <QPainter>

TileStrip::TileStrip(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

void TileStrip::setTile(const QPixmap& tile)
{
    m_tile = tile;
    update();
}

void TileStrip::paintEvent(QPaintEvent* event)
{
    if (!m_tile.isNull()) {
        // Column by column from the top left, the last ones cut at the edge.
        QPainter p(this);
        p.drawTiledPixmap(rect(), m_tile);
    }
    QFrame::paintEvent(event);
}
