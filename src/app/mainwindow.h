#pragma once

#include "catalogue/listsort.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/scandisk.h"
#include "picture/picturesupply.h"

#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

struct AppState;
struct Preferences;
class FolderScan;
class FolderWatch;
class PaneSplitter;
class PictureButton;
class PictureListModel;
class PreviewPane;
class SubfolderShowList;
class TakenDateReader;
class ThumbnailGrid;
class TileStrip;
class QAbstractItemView;
class QStackedWidget;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QModelIndex;
class QTimer;
class QTreeView;

class FolderTree;

// The main window: top strip with picture buttons, folder tree, preview,
// picture list, status bar and menus. It lives for the whole run.
class ScreenColours;
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() { return m_state; }
    // What the pictures' colours are converted to, for this window or its show.
    ScreenColours& screenColours() const { return *m_screenColours; }

    // The picture list as the show reads it; positions count from 0.
    int pictureCount() const;
    int selectedIndex() const; // -1 when nothing is selected
    QString picturePath(int index) const; // empty out of range
    // Makes the item at `index` the selected one and previews it.
    void selectPicture(int index);

    // Lists the folder in BrowsePath, as the folder tree asks whenever its
    // selection changes. The folder is read on a worker: the list fills
    // while events go on, and `listed` says when it is complete.
    void listFolder();
    // True from listFolder until its folder is listed whole.
    bool isListing() const { return m_scanning; }
    // Reads the selected picture for the preview.
    void previewSelection();
    // Draws the picture held for the preview to fit the pane.
    void drawPreview();
    // Header click on column 1 to 3, through the list's sort state. The
    // sort it makes sticks: every folder listed after it comes in that order.
    void sortByColumn(int column);
    // F5: the listed folder is compared with the disk at once and the list
    // follows (a folder not yet listed is listed).
    void refresh();
    // Lists every picture type or only "*.jpg" from now on, as the
    // preferences keep it; the listed folder is listed again when that
    // changes (once a running show ends).
    void setAllPictureTypes(bool all);
    // The types the list holds.
    ScanDisk::PictureTypes pictureTypes() const { return m_listedTypes; }

    // Takes back what the user left last time (mainwindow_remember.cpp):
    // the window's size, place and state, the splitters, the sticky sort;
    // from then on closing the window saves them, with the listed folder.
    // Returns false when there was no window geometry to restore.
    bool restoreRemembered(const Preferences& preferences);
    // `preferences` with what this window would remember now.
    void fillRemembered(Preferences& preferences) const;
    FolderWatch& folderWatch() { return *m_watch; }

    FolderTree& folderTree() { return *m_folderTree; }
    QWidget* treeHost() const;
    PictureListModel& pictureList() { return *m_list; }
    // View > Details (false) or View > Thumbnails (true): two views of the
    // one list, its selection and its current picture; remembered.
    void setThumbnailView(bool thumbnails);
    bool isThumbnailView() const;
    ThumbnailGrid& thumbnailGrid() { return *m_thumbnailGrid; }
    // The view the user sees: the details or the thumbnails.
    QAbstractItemView* activeListView() const;
    // The picture held for the preview, at no more than the screen's size.
    const QImage& heldPicture() const { return m_heldPicture; }
    QSize heldPictureSize() const { return m_heldPictureSize; }
    bool isStartEnabled() const;
    // True while the selected picture is still being read for the preview.
    bool previewPending() const;

    // Opens `path` as the user named it (command line, a drop): a folder is
    // selected in the tree and listed, a picture is listed with its folder
    // and selected. False, after telling the user, when nothing is there.
    // A picture of a type not listed turns every type on, and says so.
    bool openPath(const QString& path);

    // The show's ways in (mainwindow_show.cpp). startShow opens it at once
    // (with subfolders on a folder that holds none itself, once the first
    // picture below is found); every command goes through requestShow.
    void startShow();
    // Tells the user there is no picture to show, in the list's terms.
    void tellNoPictures();
    // True while a show waits for the first picture of the folders below.
    bool awaitingSubfolderPictures() const { return m_awaitedSubfolders != nullptr; }

signals:
    // A folder was listed whole, sorted, and its first or named picture selected.
    void listed();

public slots:
    // The one rule of every way into the show: it starts on a filled list
    // at the selected picture, or at the next readable one when that one
    // cannot be read; while the selection is still being read the show
    // starts as soon as it is.
    void requestShow();
    // The Start picture button: requestShow; on an empty list a show of the
    // folders below when subfolders are included, or a message.
    void startShowIfAnyPicture();
    void openEffectsDialog();
    void openOptionsDialog();
    void openHelpContents();
    void openAbout();

    // The list's ways into the show: a double click, Enter (13) typed.
    void pictureViewDoubleClicked();
    void pictureViewKeyTyped(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the show over the list, or over `subfolders` when given.
    void openShow(std::unique_ptr<SubfolderShowList> subfolders);
    // The walk of the folders below has grown or ended while no show runs.
    void awaitedSubfoldersGrown();
    // Lists the types the preferences ask for, unless a show is running.
    void followPictureTypes();
    // The picture shown, read again for the colours now wanted.
    void rereadPreview();
    int px(double twips) const;
    int pxY(double twips) const;
    void loadResources();
    void selectStartFolderOnce();
    void createActions();
    void createStrip(QWidget* client);
    void createPanes(QWidget* client);
    void createMenus();
    void createStatusBar();
    void createViewMenu();
    void rememberView();
    void createList();
    void setupColumns();
    void placePanes();
    void holdMinimumSize();
    void resetTreeIfPreviewSqueezed(int newHeight);
    void paneResized(QObject* pane, QResizeEvent* event);
    void setStatus(int panel, const QString& text);
    void showSortIndicator();
    void clearPreview();
    void followFolderChanges(const ScanDisk::FolderChanges& changes);
    void saveRemembered() const;

    // The listing's steps: a batch found, one batch added to the list, the
    // folder read to its end, the list whole.
    void listingBatchFound(const std::vector<ScanDisk::ScanEntry>& batch);
    void addListingBatch();
    void listingScanned();
    void listingFinished();
    // Dates taken: read for the unread items (`wholeFolder`: the listing is
    // new, every item unread), the rows on screen first; each batch put in
    // the list, which is sorted again when it is sorted by them.
    void readTakenDates(bool wholeFolder);
    void takenDatesRead(const std::vector<PictureListModel::TakenDate>& dates);
    void takenDatesFinished();
    void preferVisibleRows();
    bool sortedByMoment() const;
    // Sorts again with the selection, and the row the user looks at, where
    // they were on screen.
    void resortKeepingView();
    // Status panel 1: the totals; beside them, while dates are read, how far.
    void showTotals();
    void onCurrentRowChanged(const QModelIndex& current);
    void readPreview(const QString& path, QSize size);
    bool previewReading() const;
    void onPreviewLoaded(const PictureRequest& request);
    void onPreviewThumbnail(const PictureRequest& request, const QImage& thumbnail, QSize fullSize);
    QSize screenSize() const;
    QSize previewDecodeSize() const;
    void reloadPreviewIfTooSmall();
    // Turns every picture type on when `fileName` is of one the list leaves out.
    bool listTypeOf(const QString& fileName); // true: every type is listed from now on
    int listedRowOf(const QString& path) const; // -1 when not listed

    AppState& m_state;

    TileStrip* buttonStrip = nullptr;
    std::array<PictureButton*, 4> stripButtons {};
    QWidget* folderPane = nullptr;
    PreviewPane* previewPane = nullptr;
    QTreeView* pictureView = nullptr;
    ThumbnailGrid* m_thumbnailGrid = nullptr; // the same list as thumbnails
    QStackedWidget* listStack = nullptr; // the details or the thumbnails
    PaneSplitter* listSplitter = nullptr; // folders and preview | pictures
    PaneSplitter* previewSplitter = nullptr; // folders / preview
    std::array<QLabel*, 3> statusPanels {};
    QLabel* datesPanel = nullptr;

    QAction* startShowAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* effectsAction = nullptr;
    QAction* optionsAction = nullptr;
    QAction* helpContentsAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* refreshAction = nullptr;
    QMenu* mainMenu = nullptr;
    QMenu* optionsMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QAction* detailsViewAction = nullptr;
    QAction* thumbnailViewAction = nullptr;
    QAction* largerThumbnailsAction = nullptr;
    QAction* smallerThumbnailsAction = nullptr;
    QMenu* helpMenu = nullptr;

    QPointer<QWidget> m_showWindow; // the running show, if any
    // A show of the folders below, waiting for their first picture.
    std::unique_ptr<SubfolderShowList> m_awaitedSubfolders;
    ScanDisk::PictureTypes m_listedTypes = ScanDisk::PictureTypes::JpegOnly;

    QIcon m_listIcon; // the small picture of every list entry
    QImage m_heldPicture;
    QSize m_heldPictureSize;
    QSize m_previewDecodeSize; // what the held picture (or the one on its way) was decoded for
    ScreenColours* m_screenColours = nullptr; // what the pictures' colours are converted to
    bool m_previewRereading = false; // the read on its way is of a picture already shown
    PictureListModel* m_list = nullptr;
    PictureSupply* m_preview = nullptr; // reads the selected picture for the pane
    PictureRequest m_previewRequest; // the latest read asked of it
    ListSort::SortState m_sort; // once the user has sorted, it sticks across listings
    FolderWatch* m_watch = nullptr; // follows the listed folder on disk
    QByteArray m_rememberedSplitters; // put back when the panes are first placed
    bool m_remembering = false; // closing saves the window's state
    bool m_followingChanges = false; // the list is changing under the selection
    FolderTree* m_folderTree = nullptr;
    bool m_panesPlaced = false; // the designed sizes are set once, when first shown
    bool m_activated = false; // the start folder has been selected
    QString m_pictureToSelect; // selected instead of the first once its folder is listed
    QString m_typesNote; // why the list took every type, told with the next listing's totals
    bool m_focusListWhenListed = false; // a folder or picture opened by name: the keys go to its list
    QString m_previewPath; // the picture the pane and the status bar speak of
    bool m_showWhenRead = false; // a show was asked for while the selection was being read
    FolderScan* m_scan = nullptr; // reads the listed folder off the UI thread
    TakenDateReader* m_dates = nullptr; // reads the dates taken off the UI thread
    QTimer* m_datesResort = nullptr; // a few batches of dates, one sort
    QTimer* m_preferVisible = nullptr; // the rows on screen, once scrolling pauses
    QString m_totalsText;
    std::deque<std::vector<ScanDisk::ScanEntry>> m_listingBatches; // found, not yet in the list
    QTimer* m_listingFeed = nullptr; // adds them, one a turn
    bool m_listingScanned = false; // the folder has been read to its end
    std::uint64_t m_listing = 0; // counts folder listings
    bool m_scanning = false;
    int m_clickChangedRow = -1; // the row a mouse press just made current
};
