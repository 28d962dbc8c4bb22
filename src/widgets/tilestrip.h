#pragma once

#include <QFrame>
#include <QPixmap>

// The top strip of the main window, covered by its tile.
class TileStrip : public QFrame
{
    Q_OBJECT
public:
    explicit TileStrip(QWidget* parent);
    void setTile(const QPixmap& tile);
    const QPixmap& tile() const { return m_tile; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_tile;
};
