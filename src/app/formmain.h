#pragma once

#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>

struct AppState;
class PictureButton;
class TileStrip;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTreeView;

// The main window: top strip with picture buttons, folder tree, preview,
// picture list, status bar and menus. It lives for the whole run.
class FormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMain(AppState& state, QWidget* parent = nullptr);
    ~FormMain() override;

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

private:
    void Form_Load();
    void createControls();
    void createMenus();
    void createStatusBar();
    void placeDesigned();
    void Form_QueryUnload();
    void Form_Unload();

    AppState& m_state;

    // Controls, named as designed.
    TileStrip* Picture1 = nullptr;
    std::array<PictureButton*, 4> PicToolbar{};
    QPixmap Image1;
    QWidget* PicBrowse = nullptr;
    QWidget* SplitbarY = nullptr;
    QFrame* PicPreview = nullptr;
    QWidget* SplitbarX = nullptr;
    QTreeView* ListView1 = nullptr;
    QImage PicLoad;
    QIcon ImageList1; // image 1, key "i1": the small picture of every list entry
    std::array<QLabel*, 3> StatusPanels{};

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
};
