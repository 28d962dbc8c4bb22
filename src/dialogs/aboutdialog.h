#pragma once

#include "widgets/dialogbase.h"

#include <QUrl>

class QLabel;
class QLineEdit;
class QPushButton;

// The About box: banner, name and version, and the two links.
class AboutDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner = nullptr);

    static QString supportAddress();
    static QString webSite();
    static QUrl mailLink();
    static QUrl webLink();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* createLinkField(const char* name, const QString& text, const QString& accessible);

    QLabel* bannerLabel = nullptr;
    QLabel* mailLabel = nullptr;
    QLineEdit* mailLinkField = nullptr;
    QLabel* webLabel = nullptr;
    QLineEdit* webLinkField = nullptr;
    QLabel* versionLabel = nullptr;
    QPushButton* closeButton = nullptr;
};

// Opens the About box built afresh, skinned, modal to `owner`.
void ShowAboutBox(QWidget* owner);
