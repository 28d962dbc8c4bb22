#pragma once

#include "catalogue/thumbnailstore.h"
#include "picture/picturesupply.h"

#include <QHash>
#include <QListView>
#include <QRectF>

class PictureListModel;
class QTimer;

// The picture list as a grid of thumbnails with their names below: the
// same model, selection and current picture as the details view. The
// thumbnails are requests to a PictureSupply of its own (made by
// ThumbnailMaker on the decode threads: the shared cache, the camera's
// thumbnail, a decode): the cells on screen first, then about a screen
// ahead; cells scrolled past are dropped. Cells without a thumbnail yet
// show a quiet placeholder; a file that cannot be read, a broken-picture
// mark with its reason in the tool tip and for screen readers.
class ThumbnailGrid : public QListView
{
    Q_OBJECT
public:
    explicit ThumbnailGrid(QWidget* parent = nullptr);

    void setPictureList(PictureListModel* list);
    PictureListModel* pictureList() const { return m_list; }
    // Where a cell's placeholder is drawn in its thumbnail's square `box`:
    // the picture's shape (its upright size, when known, else 4:3),
    // standing on the name as the thumbnail will.
    static QRectF placeholderRect(const QRect& box, QSize picture);
    // The cells' thumbnail side in pixels, Preferences' bounds kept.
    void setThumbnailSize(int pixels);
    int thumbnailSize() const { return m_side; }
    // One step larger or smaller (Ctrl+wheel, Ctrl+plus/minus).
    void stepThumbnailSize(int steps);
    // The side thumbnails are made at: the cell's in device pixels.
    int deviceSide() const;

    // The thumbnail held for the row, null when none is yet.
    const QImage* thumbnailOf(int row);
    // Why the row's file has no thumbnail; empty when it has one or is not tried yet.
    QString failureOf(int row) const;
    // The rows whose thumbnails are wanted now, most urgent first.
    const std::vector<int>& wantedRows() const { return m_wantedRows; }
    const ThumbnailStore& store() const { return m_store; }
    // Thumbnails asked for and not yet made.
    bool busy() const { return m_supply->busy(); }
    // While the rows may still move (a listing that is sorted once it is
    // whole), no thumbnail is asked for: it would be of another cell.
    void setRowsMayMove(bool mayMove);
    // While the list still grows, only the cells on screen are asked for:
    // those ahead would take the cores from the listing the window waits for.
    void setListGrowing(bool growing);
    // Asks for the thumbnails of the cells on screen (and ahead) now, not a
    // turn later: the list is whole and sorted, nothing draws before they are asked.
    void scheduleNow();
    // The screen's colours changed: the thumbnails held were converted to
    // the old ones and are made again (from the cache, which holds sRGB).
    void remakeThumbnails();
    // The first and last rows on screen (-1 when none).
    std::pair<int, int> rowsOnScreen() const;

signals:
    void thumbnailSizeChanged(int pixels);
    // A thumbnail or a failure came for a row on screen.
    void thumbnailArrived();

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyGridSize();
    void scheduleSoon();
    void schedule();
    void onFinished(const PictureRequest& request);

    PictureListModel* m_list = nullptr;
    PictureSupply* m_supply = nullptr;
    ThumbnailStore m_store;
    QTimer* m_scheduler = nullptr;
    QTimer* m_repaint = nullptr;
    QHash<QString, std::pair<QString, QString>> m_pending; // path -> file key, thumbnail key
    std::vector<int> m_wantedRows;
    int m_side = 256;
    bool m_movingUp = false; // which way the view moves
    bool m_rowsMayMove = false;
    bool m_listGrowing = false;
};
