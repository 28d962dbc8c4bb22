/*
 * Routes every dialog and the program's exit through one table of function objects; each public
 * call checks its entry and does nothing, or returns nullopt, when it is empty. The table starts
 * with the Qt dialogs and can be replaced through the reference handlers() returns.
 */
#include "widgets/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>

#include <cstdio>
#include <cstdlib>

namespace Prompts
{

namespace
{

void showMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

void forgetCustomColors()
{
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::black));
}

std::optional<QColor> runColorDialog(QWidget* owner)
{
    // Every call starts from black with a fresh, all-black table of custom
    // colours; what the user adds there is forgotten afterwards.
    forgetCustomColors();
    const QColor chosen = QColorDialog::getColor(QColor(Qt::black), owner);
    forgetCustomColors();
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QString> runOpenFileDialog(
    QWidget* owner, const QString& startFolder, const QStringList& filters)
{
    // The first filter starts selected; with no filters value(0) returns an empty string rather
    // than failing.
    QString selected = filters.value(0);
    const QString path = QFileDialog::getOpenFileName(
        owner, QString(), startFolder, filters.join(QStringLiteral(";;")), &selected);
    // A cancelled dialog returns an empty path, reported as nullopt.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

void exitAtOnce()
{
    // Flush all C streams by hand, since _Exit ends the process without flushing, running exit
    // handlers or destructors.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

Handlers defaultHandlers()
{
    Handlers h;
    h.message = showMessageBox;
    h.chooseColor = runColorDialog;
    h.chooseOpenFile = runOpenFileDialog;
    h.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    h.endProgram = exitAtOnce;
    return h;
}

Handlers& handlers()
{
    // Built on first use, then shared for the life of the process, so a change made through this
    // reference holds for every later call.
    static Handlers current = defaultHandlers();
    return current;
}

void message(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (handlers().message)
        handlers().message(owner, icon, title, text);
}

std::optional<QColor> chooseColor(QWidget* owner)
{
    return handlers().chooseColor ? handlers().chooseColor(owner) : std::nullopt;
}

std::optional<QString> chooseOpenFile(QWidget* owner, const QString& startFolder, const QStringList& filters)
{
    return handlers().chooseOpenFile ? handlers().chooseOpenFile(owner, startFolder, filters) : std::nullopt;
}

void openUrl(const QUrl& url)
{
    if (handlers().openUrl)
        handlers().openUrl(url);
}

void endProgram()
{
    if (handlers().endProgram)
        handlers().endProgram();
}

} // namespace Prompts
