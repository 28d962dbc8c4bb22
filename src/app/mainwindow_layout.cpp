// The main window's layout: the arithmetic runs in twips (app/layout.h); this
// file measures the window, hands the sizes over and places the controls.
#include "app/mainwindow.h"

#include "widgets/previewpane.h"
#include "widgets/splitbar.h"
#include "widgets/tilestrip.h"
#include "widgets/twips.h"

#include <QResizeEvent>
#include <QTreeView>

#include <cmath>

namespace
{

// The arithmetic keeps 1000 twips below the panes for the status bar and the
// window's lower frame, out of an outer height that includes title and menu
// bars. Here the menu bar and the status bar lie outside the central widget,
// so the layout is given the height at which the panes end this far above
// the status bar.
constexpr int PaneBottomMargin = 30;
// Likewise across: the arithmetic leaves 90 twips right of the list within
// an outer width that includes the frame's two borders.
constexpr int SideFrames = 60;

} // namespace

int MainWindow::pxY(double twips) const
{
    return Twips::toPixels(twips, logicalDpiY());
}

double MainWindow::twipsX(int pixels) const
{
    return Twips::fromPixels(pixels, logicalDpiX());
}

double MainWindow::twipsY(int pixels) const
{
    return Twips::fromPixels(pixels, logicalDpiY());
}

Layout::Size MainWindow::outerSizeTwips() const
{
    const QSize outer = frameGeometry().size();
    return { int(std::lround(twipsX(outer.width()))), int(std::lround(twipsY(outer.height()))) };
}

Layout::Size MainWindow::layoutSizeTwips() const
{
    const QWidget* client = centralWidget();
    return { int(std::lround(twipsX(client->width()))) + SideFrames,
        int(std::lround(twipsY(client->height()))) + Layout::BottomReserve - PaneBottomMargin };
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainWindow::Form_Resize()
{
    if (isMinimized())
        return;

    // The outer size never goes below the minimum; the window manager is told
    // too, so that it stops a drag there instead of fighting it.
    const QSize frames = frameGeometry().size() - size();
    setMinimumSize(px(Layout::MinWidth) - frames.width(), pxY(Layout::MinHeight) - frames.height());
    const Layout::Size outer = outerSizeTwips();
    const Layout::Size wanted = Layout::atLeastMinimum(outer);
    if (!(wanted == outer))
        resize(std::max(width(), px(wanted.W) - frames.width()),
            std::max(height(), pxY(wanted.H) - frames.height()));

    const Layout::Size size = layoutSizeTwips();
    Layout::formResize(m_panes, size.W, size.H);
    applyPanes();
    DrawPreview();
}

void MainWindow::applyPanes()
{
    // Edges are converted, not sizes, so that panes and gaps meet exactly.
    auto place = [this](QWidget* w, const Layout::Rect& r) {
        const int left = px(r.Left), top = pxY(r.Top);
        w->setGeometry(left, top, px(r.right()) - left, pxY(r.bottom()) - top);
    };
    Picture1->setGeometry(0, 0, centralWidget()->width(), pxY(825));
    place(PicBrowse, m_panes.PicBrowse);
    place(SplitbarY, m_panes.SplitbarY);
    place(PicPreview, m_panes.PicPreview);
    place(SplitbarX, m_panes.SplitbarX);
    place(ListView1, m_panes.ListView1);
}

void MainWindow::SplitbarX_MouseMove(QPoint pos, Qt::MouseButtons buttons)
{
    const int x = int(std::lround(twipsX(pos.x())));
    if (!Layout::splitbarXMove(m_panes, buttons == Qt::LeftButton, x, layoutSizeTwips().W))
        return;
    applyPanes();
    DrawPreview();
}

void MainWindow::SplitbarY_MouseMove(QPoint pos, Qt::MouseButtons buttons)
{
    const int y = int(std::lround(twipsY(pos.y())));
    if (!Layout::splitbarYMove(m_panes, buttons == Qt::LeftButton, y, layoutSizeTwips().H))
        return;
    applyPanes();
    DrawPreview();
}
