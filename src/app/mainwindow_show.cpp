// The main window's ways into the slide show.
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "app/screencolours.h"
#include "app/subfoldershowlist.h"
#include "catalogue/metadatacache.h"
#include "catalogue/picturelistmodel.h"
#include "dialogs/effectsdialog.h"
#include "dialogs/optionsdialog.h"
#include "settings/preferences.h"
#include "show/showhost.h"
#include "show/showwindow.h"

#include <QPointer>
#include <QTreeView>

namespace
{

// The show's view of this window. It holds the window weakly: a show that
// outlives it at shutdown finds nothing to return to. With subfolders, the
// show plays its own list, which grows while the folders below are walked.
class MainShowHost : public ShowHost
{
public:
    MainShowHost(MainWindow* main, std::unique_ptr<SubfolderShowList> subfolders)
        : m_main(main)
        , m_subfolders(std::move(subfolders))
    {
    }
    ~MainShowHost() override
    {
        QObject::disconnect(m_preferencesFollowed);
        QObject::disconnect(m_coloursFollowed);
    }
    int pictureCount() const override
    {
        if (m_subfolders)
            return m_subfolders->count();
        return m_main ? m_main->pictureCount() : 0;
    }
    // Positions from 0, as the main window counts them.
    int selectedIndex() const override { return m_main ? m_main->selectedIndex() : -1; }
    QString picturePath(int index) const override
    {
        if (m_subfolders) {
            // By date taken, the places near the show's are filled as it
            // comes; a shuffled show has no use for the order and takes
            // every picture as soon as it is found.
            const bool shuffled = m_main && m_main->state().preferences.values().shuffle;
            m_subfolders->reach(shuffled ? SubfolderShowList::Everything : index);
            return m_subfolders->path(index);
        }
        return m_main ? m_main->picturePath(index) : QString();
    }
    QWidget* window() const override { return m_main.data(); }
    void selectPicture(int index) override
    {
        if (!m_main)
            return;
        // A picture of a subfolder is not in the main list; its selection stays.
        if (m_subfolders && m_main->picturePath(index) != m_subfolders->path(index))
            return;
        m_main->selectPicture(index);
    }
    void openEffectsDialog(QWidget* over) override
    {
        if (m_main)
            ShowEffectsDialog(
                m_main->state().settings, m_main->state().appFolder, m_main->state().settingsLocation, over);
    }
    void openOptionsDialog(QWidget* over) override
    {
        if (!m_main)
            return;
        ShowOptionsDialog(m_main->state().settings, m_main->state().preferences,
            m_main->state().settingsLocation, m_main->state().currentFolder, over);
    }
    Preferences preferences() const override
    {
        return m_main ? m_main->state().preferences.values() : Preferences();
    }
    void onPreferencesChanged(std::function<void()> changed) override
    {
        if (m_main)
            m_preferencesFollowed = QObject::connect(
                &m_main->state().preferences, &PreferenceStore::changed, std::move(changed));
    }
    void onColoursChanged(std::function<void()> changed) override
    {
        if (m_main)
            m_coloursFollowed
                = QObject::connect(&m_main->screenColours(), &ScreenColours::changed, std::move(changed));
    }
    void nothingReadable() override
    {
        // Told once the show has gone and this window is back.
        if (m_main)
            QMetaObject::invokeMethod(m_main.data(), &MainWindow::tellNoPictures, Qt::QueuedConnection);
    }
    bool stillFinding() const override { return m_subfolders && m_subfolders->stillFinding(); }
    void onListGrown(std::function<void()> grown) override
    {
        if (m_subfolders)
            QObject::connect(
                m_subfolders.get(), &SubfolderShowList::grown, m_subfolders.get(), std::move(grown));
    }

private:
    QPointer<MainWindow> m_main;
    std::unique_ptr<SubfolderShowList> m_subfolders;
    QMetaObject::Connection m_preferencesFollowed; // ends with the show
    QMetaObject::Connection m_coloursFollowed; // ends with the show
};

} // namespace

void MainWindow::startShow()
{
    if (m_showWindow || m_awaitedSubfolders)
        return; // one show at a time
    // Another program may have set the keys meanwhile; the show asks its
    // host for them from here on.
    m_state.preferences.reloadIfChanged();
    std::unique_ptr<SubfolderShowList> subfolders;
    if (m_state.preferences.values().includeSubfolders && sortedByMoment()) {
        // Sorted by date taken, every folder's pictures play in one order by date.
        SubfolderShowList::ByTaken order;
        order.ascending = m_sort.listOrder == 0;
        order.startRow = selectedIndex();
        order.cacheFile = MetadataCache::defaultFile();
        subfolders = std::make_unique<SubfolderShowList>(
            m_state.currentFolder, m_list->items(), order, pictureTypes());
    } else if (m_state.preferences.values().includeSubfolders) {
        QStringList listed;
        listed.reserve(pictureCount());
        for (int index = 0; index < pictureCount(); ++index)
            listed << picturePath(index);
        // The subfolders hold the same types as the list.
        subfolders
            = std::make_unique<SubfolderShowList>(m_state.currentFolder, std::move(listed), pictureTypes());
    }
    if (subfolders && subfolders->count() == 0) {
        // The folder holds no picture itself: the show starts on the first
        // one the walk finds below, and the user hears when there is none.
        m_awaitedSubfolders = std::move(subfolders);
        connect(
            m_awaitedSubfolders.get(), &SubfolderShowList::grown, this, &MainWindow::awaitedSubfoldersGrown);
        setCursor(Qt::BusyCursor);
        return;
    }
    openShow(std::move(subfolders));
}

void MainWindow::awaitedSubfoldersGrown()
{
    if (!m_awaitedSubfolders)
        return;
    if (m_awaitedSubfolders->count() == 0 && m_awaitedSubfolders->stillFinding())
        return;
    std::unique_ptr<SubfolderShowList> subfolders = std::move(m_awaitedSubfolders);
    disconnect(subfolders.get(), nullptr, this, nullptr);
    unsetCursor();
    if (subfolders->count() == 0) {
        tellNoPictures();
        return;
    }
    openShow(std::move(subfolders));
}

void MainWindow::openShow(std::unique_ptr<SubfolderShowList> subfolders)
{
    auto* show
        = new ShowWindow(m_state.settings, std::make_unique<MainShowHost>(this, std::move(subfolders)));
    m_showWindow = show;
    // Picture types changed in Options during the show are listed after it.
    connect(show, &QObject::destroyed, this, &MainWindow::followPictureTypes, Qt::QueuedConnection);
    // Back from the show, the keys go to the list, on the picture it ended on.
    connect(
        show, &QObject::destroyed, this, [this] { activeListView()->setFocus(Qt::OtherFocusReason); },
        Qt::QueuedConnection);
    hide();
    // The show's colours are those of the screen it covers; the main
    // window's again once it is back.
    connect(show, &QObject::destroyed, this, [this] { m_screenColours->follow(windowHandle()); });
    if (show->startShow())
        m_screenColours->follow(show->windowHandle());
}

void MainWindow::requestShow()
{
    if (m_scanning)
        return;
    if (pictureCount() == 0) {
        // A folder of albums: the show plays the pictures found below it.
        m_state.preferences.reloadIfChanged(); // another program may have set it
        if (m_state.preferences.values().includeSubfolders)
            startShow();
        return;
    }
    if (previewPending()) {
        m_showWhenRead = true; // onPreviewLoaded starts it once the picture is read
        return;
    }
    // A selected picture that cannot be read is skipped by the show like
    // any other: it starts at the next readable one.
    startShow();
}

void MainWindow::pictureViewDoubleClicked()
{
    requestShow();
}

void MainWindow::pictureViewKeyTyped(int key)
{
    if (key == 13)
        requestShow();
}
