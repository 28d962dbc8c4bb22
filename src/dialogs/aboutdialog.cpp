#include "dialogs/aboutdialog.h"

#include "base/version.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

void ShowAboutBox(QWidget* owner)
{
    AboutDialog about(owner);
    ApplySkin(&about);
    about.exec();
}

QString AboutDialog::SupportAddress()
{
    return QStringLiteral("support@vantora.example");
}

QString AboutDialog::WebSite()
{
    return QStringLiteral("https://www.vantora.example");
}

QUrl AboutDialog::MailLink()
{
    return QUrl(QStringLiteral("mailto:") + SupportAddress());
}

QUrl AboutDialog::WebLink()
{
    return QUrl(WebSite());
}

AboutDialog::AboutDialog(QWidget* owner)
    : DialogBase(owner, QStringLiteral("AboutDialog"), QStringLiteral("About Vantora"))
{
    setClientTwips(5430, 3315);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Vantora banner"));
    // The banner keeps its own pixel size whatever the screen's dpi.
    const QPixmap banner(QStringLiteral(":/about/banner.png"));
    Picture1->setPixmap(banner);
    Picture1->setGeometry(
        0, 0, banner.isNull() ? px(5430) : banner.width(), banner.isNull() ? px(870) : banner.height());

    SkinLabel1 = new QLabel(QStringLiteral("E-Mail:"), this);
    SkinLabel1->setObjectName(QStringLiteral("SkinLabel1"));
    SkinLabel1->setAccessibleName(QStringLiteral("E-Mail:"));
    place(SkinLabel1, 210, 1035, 555, 270);
    Text2 = linkField("Text2", SupportAddress(), QStringLiteral("Support e-mail address"));
    place(Text2, 1035, 975, 2115, 255);

    SkinLabel2 = new QLabel(QStringLiteral("Web Site:"), this);
    SkinLabel2->setObjectName(QStringLiteral("SkinLabel2"));
    SkinLabel2->setAccessibleName(QStringLiteral("Web Site:"));
    place(SkinLabel2, 210, 1335, 795, 210);
    Text3 = linkField("Text3", WebSite(), QStringLiteral("Web site"));
    place(Text3, 1035, 1305, 2115, 255);

    SkinLabel3 = new QLabel(QStringLiteral("Vantora ") + versionText(), this);
    SkinLabel3->setObjectName(QStringLiteral("SkinLabel3"));
    SkinLabel3->setAccessibleName(SkinLabel3->text());
    SkinLabel3->setFont(designFont(9.75));
    SkinLabel3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(SkinLabel3, 210, 2100, 3120, 1395);

    Command2 = new QPushButton(QStringLiteral("&Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAccessibleName(QStringLiteral("Close"));
    Command2->setAutoDefault(false);
    place(Command2, 3780, 2730, 1095, 360);
    connect(Command2, &QPushButton::clicked, this, &AboutDialog::Command2_Click);

    Form_Load();
}

QLineEdit* AboutDialog::linkField(const char* name, const QString& text, const QString& accessible)
{
    auto* field = new QLineEdit(text, this);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessible);
    field->setReadOnly(true);
    field->setFrame(false);
    QFont font = designFont(9.75);
    font.setUnderline(true);
    field->setFont(font);
    field->setCursor(Qt::PointingHandCursor);
    field->setCursorPosition(0);
    // Its own sheet outranks the window's skin: a link has no box around it.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: #0000ff;"
                                        " padding: 0px; }"));
    field->installEventFilter(this);
    return field;
}

void AboutDialog::Form_Load()
{
    // The window is as wide as its banner.
    setClientPixels(Picture1->width(), height());
    // Our addresses are longer than the designed fields: let each field take
    // the room its text needs, up to the window's right margin.
    for (QLineEdit* field : { Text2, Text3 }) {
        const int needed = field->fontMetrics().horizontalAdvance(field->text()) + 8;
        const int room = width() - field->x() - px(210);
        field->resize(qBound(field->width(), needed, qMax(field->width(), room)), field->height());
    }
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A click opens the link; the text can still be selected, so the event
    // goes on to the field.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Text2)
            Text2_Click();
        else if (watched == Text3)
            Text3_Click();
    }
    return DialogBase::eventFilter(watched, event);
}

void AboutDialog::Text2_Click()
{
    Prompts::openUrl(MailLink());
}

void AboutDialog::Text3_Click()
{
    Prompts::openUrl(WebLink());
}

void AboutDialog::Command2_Click()
{
    accept();
}
