#pragma once

#include "widgets/dialogbase.h"

#include <QUrl>

struct AppState;
class QLabel;
class QLineEdit;
class QPushButton;

// The About box: banner, name and version, and the two links.
class AboutDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner = nullptr);

    static QString SupportAddress();
    static QString WebSite();
    static QUrl MailLink();
    static QUrl WebLink();

    void Text2_Click();
    void Text3_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    QLineEdit* linkField(const char* name, const QString& text, const QString& accessible);

    QLabel* Picture1 = nullptr;
    QLabel* SkinLabel1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* SkinLabel2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* SkinLabel3 = nullptr;
    QPushButton* Command2 = nullptr;
};

// Opens the About box built afresh, skinned, modal to `owner`.
void ShowAboutBox(QWidget* owner);
