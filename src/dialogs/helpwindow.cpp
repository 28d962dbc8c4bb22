/*
 * Shows a local HTML help file in a QTextBrowser that fills a top-level window. openFile either
 * loads the file afresh or, when the path is not a readable regular file, shows an HTML page
 * naming the path and records that in m_notFound.
 */
#include "dialogs/helpwindow.h"

#include "base/pathcodec.h"

#include <QFileInfo>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Vantora Help"));
    setAccessibleName(tr("Vantora Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(tr("Help text"));
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 600);
    // Esc closes the help, as it would a dialog.
    auto* closeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WindowShortcut makes Esc work wherever the focus is inside this window, but not in other
    // windows.
    closeShortcut->setContext(Qt::WindowShortcut);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
}

QString HelpWindow::notFoundPage(const QString& path)
{
    return tr("<h2>Not found</h2><p>The help file <code>%1</code> could not be found.</p>"
              "<p>Installing Vantora again puts it back.</p>")
        .arg(PathCodec::displayText(path).toHtmlEscaped());
}

void HelpWindow::openFile(const QString& path)
{
    const QFileInfo info(path);
    // A folder, or a file that cannot be read, counts as not found.
    m_notFound = !info.isFile() || !info.isReadable();
    if (m_notFound) {
        m_browser->setHtml(notFoundPage(path));
        return;
    }
    // Read afresh each time, so a help file changed meanwhile shows as it is now.
    m_browser->setSource(QUrl());
    // History is cleared so that Back cannot return to a page from an earlier opening.
    m_browser->clearHistory();
    m_browser->setSource(QUrl::fromLocalFile(path));
}
