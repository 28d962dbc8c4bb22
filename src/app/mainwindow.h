#pragma once

#include "app/layout.h"
#include "catalogue/sortlistview.h"

#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <cstdint>

struct AppState;
class PictureButton;
class PictureListModel;
class PreviewLoader;
namespace Preview {
struct PreviewPicture;
}
class PreviewPane;
class Splitbar;
class TileStrip;
class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QTreeView;

namespace ModBFF
{
class FolderTree;
}

// The main window: top strip with picture buttons, folder tree, preview,
// picture list, status bar and menus. It lives for the whole run.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() { return m_state; }

    // Converts a designed size in twips to this window's pixels.
    int px(double twips) const;

    // The picture list as the show reads it; positions count from 1.
    int pictureCount() const;
    int selectedIndex() const; // 0 when nothing is selected
    QString pictureTag(int index) const;
    // Makes the item at `index` the selected one and previews it.
    void selectPicture(int index);

    void PathChange();
    void ListView1_ItemClick();
    void DrawPreview();
    void StartSlideShow();

    // Header click on column 1 to 3, through the list's sort state.
    void ListView1_ColumnClick(int column);

    ModBFF::FolderTree& folderTree() { return *m_folderTree; }
    QWidget* treeHost() const;
    PictureListModel& pictureList() { return *m_list; }
    // The picture held for the preview, at no more than the screen's size.
    const QImage& picLoad() const { return PicLoad; }
    QSize picLoadFullSize() const { return m_picLoadFullSize; }
    bool isStartEnabled() const;
    // True while the selected picture is still being read for the preview.
    bool previewPending() const;
    // Places in twips, as the layout arithmetic keeps them.
    const Layout::Panes& panes() const { return m_panes; }

public slots:
    void PicToolbar_Click(int index);
    void Menu_Start_Click();
    void Menu_Exit_Click();
    void Menu_Trans_Click();
    void Menu_Options_Click();
    void Menu_Contents_Click();
    void Menu_About_Click();
    void ListView1_DblClick();
    void ListView1_KeyPress(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void createControls();
    void createMenus();
    void createStatusBar();
    void createList();
    void SetupColumns();
    void Form_QueryUnload();
    void Form_Unload();
    void setStatus(int panel, const QString& text);

    // Layout (formmain_layout.cpp).
    void Form_Resize();
    void SplitbarX_MouseMove(QPoint pos, Qt::MouseButtons buttons);
    void SplitbarY_MouseMove(QPoint pos, Qt::MouseButtons buttons);
    void applyPanes();
    Layout::Size outerSizeTwips() const;
    Layout::Size layoutSizeTwips() const;
    double twipsX(int pixels) const;
    double twipsY(int pixels) const;
    int pxY(double twips) const;

    void ListView1_MouseUp(Qt::MouseButton button, QPoint pos);
    void onCurrentRowChanged(const QModelIndex& current);
    void onPreviewLoaded(const QString& tag, const Preview::PreviewPicture& picture);
    QSize screenSize() const;

    AppState& m_state;

    // Controls, named as designed.
    TileStrip* Picture1 = nullptr;
    std::array<PictureButton*, 4> PicToolbar {};
    QPixmap Image1;
    QWidget* PicBrowse = nullptr;
    Splitbar* SplitbarY = nullptr;
    PreviewPane* PicPreview = nullptr;
    Splitbar* SplitbarX = nullptr;
    QTreeView* ListView1 = nullptr;
    QImage PicLoad;
    QSize m_picLoadFullSize;
    QIcon ImageList1; // image 1, key "i1": the small picture of every list entry
    std::array<QLabel*, 3> StatusPanels {};

    QMenu* Menu_Main = nullptr;
    QAction* Menu_Start = nullptr;
    QAction* Menu_Exit = nullptr;
    QMenu* M_O = nullptr;
    QAction* Menu_Trans = nullptr;
    QAction* Menu_Options = nullptr;
    QMenu* Menu_Help = nullptr;
    QAction* Menu_Contents = nullptr;
    QAction* Menu_About = nullptr;
    QMenu* X_Menu = nullptr; // the slide show's pop-up menu; never in the menu bar

    QPointer<QWidget> m_showWindow; // the running show, if any

    PictureListModel* m_list = nullptr;
    PreviewLoader* m_preview = nullptr;
    modSortListView::ListSortState m_sort;
    ModBFF::FolderTree* m_folderTree = nullptr;
    Layout::Panes m_panes = Layout::designed();
    bool m_activated = false; // Form_Activate has selected the start folder
    std::uint64_t m_listing = 0; // counts folder listings; a newer one ends an older scan
    bool m_scanning = false;
    int m_clickChangedRow = -1; // the row a mouse press just made current
};
