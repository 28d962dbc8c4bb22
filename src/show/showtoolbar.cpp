#include "show/showtoolbar.h"

#include "settings/appstate.h"
#include "widgets/twips.h"
#include "show/showwindow.h"
#include "show/showkeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

namespace
{

// Client area as designed, in twips.
constexpr double ClientWidth = 2670;
constexpr double ClientHeight = 390;

struct Button {
    const char* tooltip; // nullptr: the separator
    int image; // index into ImageList1
};

const Button buttons[8] = {
    { "Start slide show", 0 },
    { "Stop slide show", 1 },
    { "Previous picture", 2 },
    { "Next picture", 3 },
    { nullptr, -1 },
    { "Select transition effects", 4 },
    { "Options", 5 },
    { "Exit", 6 },
};

} // namespace

QList<QIcon> ToolbarImages(int size)
{
    auto draw = [size](auto paint) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0); // drawn on a 16 × 16 grid
        paint(p);
        return QIcon(pixmap);
    };
    const QColor green(0x2e, 0x9d, 0x4a), red(0xc8, 0x3a, 0x32), blue(0x2f, 0x6f, 0xde);
    const QColor ink(0x3a, 0x44, 0x52), gold(0xe8, 0xa8, 0x1c);
    QList<QIcon> images;
    images << draw([&](QPainter& p) { // start: a play triangle
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({ QPointF(4, 2), QPointF(14, 8), QPointF(4, 14) }));
    });
    images << draw([&](QPainter& p) { // stop: a square
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
    });
    images << draw([&](QPainter& p) { // previous: bar and left triangle
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(QRectF(2.5, 3, 2, 10));
        p.drawPolygon(QPolygonF({ QPointF(13.5, 3), QPointF(5.5, 8), QPointF(13.5, 13) }));
    });
    images << draw([&](QPainter& p) { // next: right triangle and bar
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPolygon(QPolygonF({ QPointF(2.5, 3), QPointF(10.5, 8), QPointF(2.5, 13) }));
        p.drawRect(QRectF(11.5, 3, 2, 10));
    });
    images << draw([&](QPainter& p) { // effects: two frames crossing over
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(0x9c, 0xc3, 0xf5));
        p.drawRect(QRectF(1.5, 1.5, 9, 8));
        p.setBrush(gold);
        p.drawRect(QRectF(5.5, 6.5, 9, 8));
    });
    images << draw([&](QPainter& p) { // options: a cog
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.translate(8, 8);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-1.3, -7.2, 2.6, 3.4));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 2, 2);
    });
    images << draw([&](QPainter& p) { // exit: a cross
        p.setPen(QPen(red, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
    return images;
}

ShowToolbar::ShowToolbar(AppState& state, ShowWindow* show)
    : QWidget(show, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
    , m_show(show)
{
    setObjectName(QStringLiteral("ShowToolbar"));
    setAccessibleName(QStringLiteral("Toolbar"));
    setWindowTitle(QStringLiteral("Toolbar"));
    setAttribute(Qt::WA_DeleteOnClose);

    const double dpi = logicalDpiX();
    setFixedSize(Twips::toPixels(ClientWidth, dpi), Twips::toPixels(ClientHeight, dpi));

    ImageList1 = ToolbarImages(16);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setAccessibleName(QStringLiteral("Slide show commands"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setGeometry(0, 0, width(), height());
    // Seven buttons and a separator share 2670 twips: the buttons stay tight.
    Toolbar1->setContentsMargins(0, 0, 0, 0);
    Toolbar1->layout()->setSpacing(0);
    Toolbar1->layout()->setContentsMargins(1, 1, 1, 1);
    Toolbar1->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 0px; padding: 0px; }"
                                           "QToolButton { padding: 0px; margin: 0px; }"
                                           "QToolBar::separator { width: 6px; }"));
    for (int i = 0; i < 8; ++i) {
        const Button& b = buttons[i];
        if (!b.tooltip) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString tip = QString::fromLatin1(b.tooltip);
        QAction* action = Toolbar1->addAction(ImageList1.value(b.image), tip);
        action->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        action->setToolTip(tip);
        const int index = i + 1;
        connect(action, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        if (QWidget* button = Toolbar1->widgetForAction(action)) {
            button->setObjectName(QStringLiteral("Button%1").arg(index));
            button->setFixedSize(22, 22);
            button->setAccessibleName(tip);
        }
    }
    // Keys reach the window before its buttons.
    Toolbar1->installEventFilter(this);
    for (QWidget* child : Toolbar1->findChildren<QWidget*>())
        child->installEventFilter(this);
}

ShowToolbar::~ShowToolbar()
{
    closed();
}

void ShowToolbar::closed()
{
    if (!m_open)
        return;
    m_open = false;
    m_state.ToolbarShown = false;
}

void ShowToolbar::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        m_show->Menu_Start_Clickx();
        break;
    case 2:
        m_show->Menu_Stop_Clickx();
        break;
    case 3:
        m_show->Menu_Prev_Clickx();
        break;
    case 4:
        m_show->Menu_Next_Clickx();
        break;
    case 6:
        m_show->Menu_Select_Clickx();
        break;
    case 7:
        m_show->Menu_Options_Clickx();
        break;
    case 8: {
        ShowWindow* show = m_show;
        close();
        show->Menu_Exit_Clickx();
        break;
    }
    default:
        break;
    }
}

bool ShowToolbar::handleKey(QKeyEvent* event)
{
    switch (ShowKeys::ToolbarKey(event->key(), event->modifiers())) {
    case ShowOperation::CloseToolbar:
        close();
        return true;
    case ShowOperation::Prev:
        m_show->Menu_Prev_Clickx();
        return true;
    case ShowOperation::Next:
        m_show->Menu_Next_Clickx();
        return true;
    case ShowOperation::Select:
        m_show->Menu_Select_Clickx();
        return true;
    case ShowOperation::Options:
        m_show->Menu_Options_Clickx();
        return true;
    case ShowOperation::Start:
        m_show->Menu_Start_Clickx();
        return true;
    case ShowOperation::Stop:
        m_show->Menu_Stop_Clickx();
        return true;
    case ShowOperation::Exit:
        m_show->Menu_Exit_Clickx();
        return true;
    case ShowOperation::CloseShow:
    case ShowOperation::Toolbar:
    case ShowOperation::None:
        break;
    }
    return false;
}

void ShowToolbar::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool ShowToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ShowToolbar::closeEvent(QCloseEvent* event)
{
    closed();
    event->accept();
    // The keys go back to the show, unless the show is ending itself.
    if (!m_show->unloaded())
        m_show->activateWindow();
}
