#pragma once

#include <QWidget>

class QTextBrowser;

// The help: help.html from the application folder in a small window of its
// own. Links to other sites open in the user's browser.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the file's page, or a "not found" page naming it.
    void openFile(const QString& path);
    bool showsNotFound() const { return m_notFound; }
    QTextBrowser* browser() const { return m_browser; }

    static QString notFoundPage(const QString& path);

private:
    QTextBrowser* m_browser = nullptr;
    bool m_notFound = false;
};
