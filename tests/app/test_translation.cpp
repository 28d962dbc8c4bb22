/*
 * Checks that every text a user reads goes through Qt's translation by installing a translator
 * that wraps each non-empty source text in marks. It then builds the main window, the dialogs and
 * the show commands, and lists every text that lacks the opening mark. unmarked walks a widget and
 * all its descendants, reading titles, accessible names, tips, labels, buttons, groups, tabs, list
 * items, page text, tree headers and action texts. isData excuses empty text and data such as file
 * names, addresses and links. The last test loads the real German translations instead and removes
 * them again.
 */
#include "app/appstate.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/effectsdialog.h"
#include "dialogs/helpwindow.h"
#include "dialogs/optionsdialog.h"
#include "show/showactions.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

// Under a pseudo-language that marks every text it translates, every text
// a user reads must carry the mark: one without it escaped translation.
namespace
{

// The opening mark. unmarked only asks whether a text contains it, so a sentence built around one
// translated piece still passes.
const QChar Mark(0x27E6); // "⟦"

class MarkingTranslator : public QTranslator
{
public:
    // Context, disambiguation and plural count are ignored, so "Total" comes back as the mark,
    // "Total" and a closing character. A null or empty source gives a null string, which Qt takes
    // as no translation, falling back to the source.
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return source && *source ? Mark + QString::fromUtf8(source) + QChar(0x27E7) : QString();
    }
    // No file is loaded, so the base class would report itself empty; this makes the translator
    // claim content.
    bool isEmpty() const override { return false; }
};

// Declared first in each test, so widgets built afterwards get marked texts in their constructors
// and are destroyed before the translator is removed.
struct Installed {
    Installed() { QCoreApplication::installTranslator(&translator); }
    ~Installed() { QCoreApplication::removeTranslator(&translator); }
    MarkingTranslator translator;
};

// Texts that are the user's data or names, never translated.
bool isData(const QString& text)
{
    static const QStringList names = { QStringLiteral("Vantora"), QStringLiteral("...") };
    // The ".jpg" check catches picture names and paths, '@' catches addresses and "http" catches
    // links; any other text must carry the mark.
    return text.isEmpty() || names.contains(text) || text.contains(QStringLiteral(".jpg"))
        || text.startsWith(QStringLiteral("Vantora ")) || text.contains(u'@')
        || text.startsWith(QStringLiteral("http"));
}

// "where: text" for every text of `root` and its children that lacks the mark.
QStringList unmarked(QWidget* root)
{
    QStringList found;
    // Records entries such as "okButton/button: OK", using the object name so a failure points at
    // its widget or action.
    const auto check = [&](const QObject* where, const QString& what, const QString& text) {
        if (!isData(text) && !text.contains(Mark))
            found << where->objectName() + u'/' + what + QStringLiteral(": ") + text;
    };
    // findChildren searches recursively, so widgets inside pages and group boxes are reached too.
    // The root is not its own child, so it is prepended.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w->isWindow())
            check(w, QStringLiteral("title"), w->windowTitle());
        check(w, QStringLiteral("accessible name"), w->accessibleName());
        check(w, QStringLiteral("tool tip"), w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            check(w, QStringLiteral("label"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(w, QStringLiteral("button"), button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w))
            check(w, QStringLiteral("group"), group->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                check(w, QStringLiteral("tab"), tabs->tabText(i));
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                check(w, QStringLiteral("item"), list->item(i)->text());
        if (auto* browser = qobject_cast<QTextBrowser*>(w))
            check(w, QStringLiteral("page"), browser->toPlainText());
        // Headers are read only when a model exists and the header is shown; each column's
        // horizontal header uses the default display role.
        if (auto* view = qobject_cast<QTreeView*>(w); view && view->model() && !view->isHeaderHidden())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                check(w, QStringLiteral("header"), view->model()->headerData(c, Qt::Horizontal).toString());
        // An action without its own tool tip returns its text, so an unmarked text is reported
        // under both entries.
        for (const QAction* action : w->actions()) {
            check(action, QStringLiteral("action"), action->text());
            check(action, QStringLiteral("action tip"), action->toolTip());
        }
    }
    return found;
}

} // namespace

TEST(Translation, EveryTextOfTheMainWindowGoesThroughTranslation)
{
    Installed marking;
    testsupport::AppFolderFixture app;
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // A real picture fills the status panels with totals and details, and those texts must be
    // marked too.
    ASSERT_TRUE(image.save(app.file(QStringLiteral("sea.jpg")), "JPEG"));
    AppState state;
    state.appFolder = app.path();
    state.treeStartFolder = app.path().chopped(1);
    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.openPath(app.file(QStringLiteral("sea.jpg"))));
    window.folderTree().start(state.treeStartFolder);
    const auto panel
        = [&](int n) { return window.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(n)); };
    // Waits up to 10 s. contains is used rather than equality because the marks wrap the word. On
    // timeout, panel 1's text is printed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel(1)->text().contains(QStringLiteral("Total")) && !panel(3)->text().isEmpty(); },
        10000))
        << panel(1)->text().toStdString();
    // The picture's name is data; its totals and details are sentences.
    panel(2)->clear();
    const QStringList found = unmarked(&window);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    // Empty text counts as data, so this positive check keeps an empty panel from passing
    // unnoticed.
    EXPECT_TRUE(panel(1)->text().contains(Mark));
}

TEST(Translation, EveryTextOfTheDialogsGoesThroughTranslation)
{
    Installed marking;
    testsupport::AppFolderFixture app;
    SlideShowSettings settings;
    PreferenceStore preferences;
    OptionsDialog options(settings, preferences, SettingsFile::beside(app.path()), app.path());
    // The demonstration pictures are those of the ready-to-run folder.
    EffectsDialog effects(settings, QStringLiteral(VANTORA_APP_DIR "/"), SettingsFile::beside(app.path()));
    // Fails early if the demonstration pictures were not found, because the dialog's texts would
    // then differ.
    ASSERT_TRUE(effects.loaded());
    AboutDialog about;
    HelpWindow help;
    // A file that does not exist still makes the help window show a page, and that page's text is
    // checked like any other.
    help.openFile(app.file(QStringLiteral("no-help.html")));
    for (QWidget* dialog : std::initializer_list<QWidget*> { &options, &effects, &about, &help }) {
        const QStringList found = unmarked(dialog);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
    // The effect names too; config.cfg keeps their numbers alone.
    EXPECT_EQ(effects.findChild<QListWidget*>(QStringLiteral("effectList"))->count(), 127);
}

TEST(Translation, EveryCommandOfTheShowGoesThroughTranslation)
{
    Installed marking;
    QWidget host;
    ShowActions actions(&host);
    QStringList found;
    // Each action must mark both its text and its tool tip; the failures are listed by object
    // name.
    for (const QAction* action : actions.findChildren<QAction*>()) {
        if (!action->text().contains(Mark) || !action->toolTip().contains(Mark))
            found << action->objectName();
    }
    // A lower bound, so an object with no actions fails instead of passing with nothing to check.
    EXPECT_GE(actions.findChildren<QAction*>().size(), 11);
    EXPECT_TRUE(found.isEmpty()) << found.join(u' ').toStdString();
}

TEST(Translation, GermanIsCompleteAndQtsOwnTextsComeAlong)
{
    // Both translators: ours, built in, and Qt's own standard buttons.
    QCoreApplication* app = QCoreApplication::instance();
    // Only translators added after this count are removed at the end; the lookup relies on install
    // parenting them to the application.
    const int before = app->findChildren<QTranslator*>().size();
    ASSERT_EQ(Translations::install(*app, QLocale(QLocale::German, QLocale::Germany)), 2)
        << "qtbase_de.qm (qt6-translations-l10n) or :/translations/vantora_de.qm is missing";
    EXPECT_EQ(QCoreApplication::translate("MainWindow", "&Options"), QStringLiteral("&Optionen"));
    EXPECT_EQ(QCoreApplication::translate("Effects", "Door 1"), QStringLiteral("Tür 1"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // mid(before) takes the translators appended by install. Each one is removed from the
    // application before it is deleted.
    for (QTranslator* t : app->findChildren<QTranslator*>().mid(before)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // With both removed, lookups fall back to the English source.
    EXPECT_EQ(QCoreApplication::translate("MainWindow", "&Options"), QStringLiteral("&Options"));
}
