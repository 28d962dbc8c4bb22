/*
 * Replaces the program's prompt handlers with lambdas that record each request into public fields
 * and answer from preset values. When the object is destroyed, the default handlers are installed
 * again.
 */
#pragma once

#include "widgets/prompts.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace testsupport
{

// Answers the program's prompts in place of the user while it lives, and
// records what was asked; the real handlers come back when it goes.
class FakePrompts
{
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    struct FileRequest {
        QString startFolder;
        QStringList filters;
    };

    // Each lambda captures this, which is why copying is deleted. The object must outlive any
    // prompt raised while it is installed.
    FakePrompts()
    {
        Prompts::Handlers& h = Prompts::handlers();
        h.message = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
            messages.push_back({ icon, title, text });
        };
        h.chooseColor = [this](QWidget*) {
            ++colorRequests;
            return colorAnswer;
        };
        h.chooseOpenFile = [this](QWidget*, const QString& folder, const QStringList& filters) {
            fileRequests.push_back({ folder, filters });
            return fileAnswer;
        };
        h.openUrl = [this](const QUrl& url) { urls.push_back(url); };
        h.endProgram = [this] { ++programEnds; };
    }
    // Installs the defaults, not whatever handlers were there before, so nesting two of these
    // leaves the defaults in place.
    ~FakePrompts() { Prompts::handlers() = Prompts::defaultHandlers(); }
    FakePrompts(const FakePrompts&) = delete;
    FakePrompts& operator=(const FakePrompts&) = delete;

    // These are returned to every colour or file request. Left empty, they make the handler return
    // an empty optional.
    std::optional<QColor> colorAnswer;
    std::optional<QString> fileAnswer;

    std::vector<Message> messages;
    int colorRequests = 0;
    std::vector<FileRequest> fileRequests;
    std::vector<QUrl> urls;
    int programEnds = 0;
};

} // namespace testsupport
