#include "show/showactions.h"

#include "widgets/skin.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace
{

// Paints a toolbar picture drawn on a 16 × 16 grid, at every size a
// display scale asks for (16 at 100 %, 24 at 150 %, 32 at 200 %, 48 at
// 300 %...), each drawn afresh so that none is a blurred enlargement.
template <typename Paint> QIcon drawIcon(Paint paint)
{
    QIcon icon;
    for (const int size : { 16, 20, 24, 32, 40, 48, 64 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor green(0x2e, 0x9d, 0x4a), red(0xc8, 0x3a, 0x32), blue(0x2f, 0x6f, 0xde);
const QColor ink(0x3a, 0x44, 0x52), gold(0xe8, 0xa8, 0x1c);

QIcon startIcon()
{
    return drawIcon([](QPainter& p) { // a play triangle
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({ QPointF(4, 2), QPointF(14, 8), QPointF(4, 14) }));
    });
}

QIcon stopIcon()
{
    return drawIcon([](QPainter& p) { // a square
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
    });
}

QIcon previousIcon()
{
    return drawIcon([](QPainter& p) { // bar and left triangle
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(QRectF(2.5, 3, 2, 10));
        p.drawPolygon(QPolygonF({ QPointF(13.5, 3), QPointF(5.5, 8), QPointF(13.5, 13) }));
    });
}

QIcon nextIcon()
{
    return drawIcon([](QPainter& p) { // right triangle and bar
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPolygon(QPolygonF({ QPointF(2.5, 3), QPointF(10.5, 8), QPointF(2.5, 13) }));
        p.drawRect(QRectF(11.5, 3, 2, 10));
    });
}

QIcon effectsIcon()
{
    return drawIcon([](QPainter& p) { // two frames crossing over
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(0x9c, 0xc3, 0xf5));
        p.drawRect(QRectF(1.5, 1.5, 9, 8));
        p.setBrush(gold);
        p.drawRect(QRectF(5.5, 6.5, 9, 8));
    });
}

QIcon optionsIcon()
{
    return drawIcon([](QPainter& p) { // a cog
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
}

QIcon exitIcon()
{
    return drawIcon([](QPainter& p) { // a cross
        p.setPen(QPen(red, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QAction* makeAction(QObject* parent, const char* name, const QString& caption, const QString& toolTip,
    const QKeySequence& shortcut, const QIcon& icon = QIcon())
{
    auto* action = new QAction(icon, caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(toolTip);
    action->setShortcut(shortcut);
    // The menu has always been plain text; the pictures are the toolbar's.
    action->setIconVisibleInMenu(false);
    return action;
}

} // namespace

ShowActions::ShowActions(QObject* parent)
    : QObject(parent)
    , startAction(makeAction(this, "startAction", QStringLiteral("Start"), QStringLiteral("Start slide show"),
          QKeySequence(Qt::CTRL | Qt::Key_S), startIcon()))
    , stopAction(makeAction(this, "stopAction", QStringLiteral("Stop"), QStringLiteral("Stop slide show"),
          QKeySequence(Qt::CTRL | Qt::Key_T), stopIcon()))
    , previousAction(makeAction(this, "previousAction", QStringLiteral("Previous picture"),
          QStringLiteral("Previous picture"), QKeySequence(Qt::Key_PageUp), previousIcon()))
    , nextAction(makeAction(this, "nextAction", QStringLiteral("Next picture"),
          QStringLiteral("Next picture"), QKeySequence(Qt::Key_PageDown), nextIcon()))
    , toggleToolbarAction(makeAction(this, "toggleToolbarAction", QStringLiteral("Show/Hide toolbar"),
          QStringLiteral("Show/Hide toolbar"), QKeySequence(Qt::CTRL | Qt::Key_H)))
    , effectsAction(makeAction(this, "effectsAction", QStringLiteral("Select transition effects"),
          QStringLiteral("Select transition effects"), QKeySequence(Qt::CTRL | Qt::Key_E), effectsIcon()))
    , optionsAction(makeAction(this, "optionsAction", QStringLiteral("Options"), QStringLiteral("Options"),
          QKeySequence(Qt::CTRL | Qt::Key_O), optionsIcon()))
    , exitAction(makeAction(this, "exitAction", QStringLiteral("Exit"), QStringLiteral("Exit"),
          QKeySequence(Qt::CTRL | Qt::Key_X), exitIcon()))
    , pauseResumeAction(makeAction(this, "pauseResumeAction", QStringLiteral("Pause/Resume"),
          QStringLiteral("Pause or resume the slide show"), QKeySequence()))
    , stepBackAction(makeAction(this, "stepBackAction", QStringLiteral("Back one picture"),
          QStringLiteral("Back one picture"), QKeySequence()))
    , stepOnAction(makeAction(this, "stepOnAction", QStringLiteral("On one picture"),
          QStringLiteral("On one picture"), QKeySequence()))
{
}

QList<QAction*> ShowActions::all() const
{
    return { startAction, stopAction, previousAction, nextAction, toggleToolbarAction, effectsAction,
        optionsAction, exitAction };
}

QList<QAction*> ShowActions::toolbarActions() const
{
    return { startAction, stopAction, previousAction, nextAction, nullptr, effectsAction, optionsAction,
        exitAction };
}

QMenu* ShowActions::createPopupMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ShowMenu"));
    menu->addActions({ startAction, stopAction, previousAction, nextAction, toggleToolbarAction });
    menu->addSeparator();
    menu->addActions({ effectsAction, optionsAction });
    menu->addSeparator();
    menu->addAction(exitAction);
    ApplySkin(menu);
    return menu;
}
