#include "dialogs/aboutdialog.h"

#include "base/version.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// As first designed, in pixels at 96 dpi; they grow with the font.
constexpr int kBodyHeight = 167; // below the banner
constexpr QSize kCloseButtonSize(73, 24);

} // namespace

void ShowAboutBox(QWidget* owner)
{
    AboutDialog about(owner);
    ApplySkin(&about);
    about.exec();
}

QString AboutDialog::supportAddress()
{
    return QStringLiteral("support@vantora.example");
}

QString AboutDialog::webSite()
{
    return QStringLiteral("https://www.vantora.example");
}

QUrl AboutDialog::mailLink()
{
    return QUrl(QStringLiteral("mailto:") + supportAddress());
}

QUrl AboutDialog::webLink()
{
    return QUrl(webSite());
}

AboutDialog::AboutDialog(QWidget* owner)
    : DialogBase(owner, QStringLiteral("AboutDialog"), tr("About Vantora"))
{
    // The banner keeps its own pixel size; the window is as wide as it.
    bannerLabel = named(new QLabel, "bannerLabel", tr("Vantora banner"));
    const QPixmap banner(QStringLiteral(":/about/banner.png"));
    bannerLabel->setPixmap(banner);
    if (!banner.isNull())
        bannerLabel->setFixedSize(banner.size());

    mailLabel = named(new QLabel(tr("E-Mail:")), "mailLabel", tr("E-Mail:"));
    mailLinkField = createLinkField("mailLinkField", supportAddress(), tr("Support e-mail address"));
    webLabel = named(new QLabel(tr("Web Site:")), "webLabel", tr("Web Site:"));
    webLinkField = createLinkField("webLinkField", webSite(), tr("Web site"));

    versionLabel = new QLabel(QStringLiteral("Vantora ") + versionText());
    named(versionLabel, "versionLabel", versionLabel->text());
    versionLabel->setFont(designFont(9.75));
    versionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    closeButton = named(new QPushButton(tr("&Close")), "closeButton", tr("Close"));
    // Enter closes the box from anywhere in it, the link fields too, as Esc does.
    closeButton->setDefault(true);
    closeButton->setMinimumSize(kCloseButtonSize);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    setEscapeButton(closeButton);

    auto* body = new QGridLayout;
    body->setContentsMargins(14, 10, 37, 15);
    body->setHorizontalSpacing(4);
    body->setVerticalSpacing(3);
    body->addWidget(mailLabel, 0, 0);
    body->addWidget(mailLinkField, 0, 1);
    body->addWidget(webLabel, 1, 0);
    body->addWidget(webLinkField, 1, 1);
    body->setRowMinimumHeight(2, 30);
    body->addWidget(versionLabel, 3, 0, 1, 2);
    body->setRowStretch(4, 1);
    body->addWidget(closeButton, 5, 0, 1, 2, Qt::AlignRight);
    body->setColumnStretch(1, 1);

    auto* bodyWidget = new QWidget;
    bodyWidget->setLayout(body);
    bodyWidget->setMinimumHeight(kBodyHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bannerLabel);
    layout->addWidget(bodyWidget);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* AboutDialog::createLinkField(const char* name, const QString& text, const QString& accessible)
{
    auto* field = named(new QLineEdit(text), name, accessible);
    field->setReadOnly(true);
    field->setFrame(false);
    QFont font = designFont(9.75);
    font.setUnderline(true);
    field->setFont(font);
    field->setCursor(Qt::PointingHandCursor);
    field->setCursorPosition(0);
    // The whole address shows, whatever the font.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(text) + 8);
    // Its own sheet outranks the window's skin: a link has no box around it.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: #0000ff;"
                                        " padding: 0px; }"));
    field->installEventFilter(this);
    return field;
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A click opens the link; the text can still be selected, so the event
    // goes on to the field.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == mailLinkField)
            Prompts::openUrl(mailLink());
        else if (watched == webLinkField)
            Prompts::openUrl(webLink());
    }
    return DialogBase::eventFilter(watched, event);
}
