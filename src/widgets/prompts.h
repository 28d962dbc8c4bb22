#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// The small modal conversations the dialogs hold with the user: message
// boxes, the colour and file choosers, handing a link to the desktop, and the
// program's abrupt end. Each goes through a replaceable handler so that a
// test can answer in place of the user.
namespace Prompts
{

struct Handlers {
    // A modal message box with an OK button.
    std::function<void(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text)>
        message;
    // The colour chooser; nothing when cancelled.
    std::function<std::optional<QColor>(QWidget* owner)> chooseColor;
    // The file-open chooser, the first filter preselected; nothing when cancelled.
    std::function<std::optional<QString>(
        QWidget* owner, const QString& startFolder, const QStringList& filters)>
        chooseOpenFile;
    // Hands a link to the desktop (mail program, web browser).
    std::function<void(const QUrl& url)> openUrl;
    // Ends the program at once, running no window's closing steps. The main
    // window installs one that releases what it holds first.
    std::function<void()> endProgram;
};

// The handlers in use; a test may replace any of them.
Handlers& handlers();
// The real ones, for putting back.
Handlers defaultHandlers();

void message(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text);
std::optional<QColor> chooseColor(QWidget* owner);
std::optional<QString> chooseOpenFile(QWidget* owner, const QString& startFolder, const QStringList& filters);
void openUrl(const QUrl& url);
void endProgram();
// The plain end: flushes the output and leaves with a failure status.
[[noreturn]] void exitAtOnce();

} // namespace Prompts
