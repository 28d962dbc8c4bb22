/*
 * Builds the show's shared actions from one static table and lays them out for the pop-up menu and
 * the toolbar. Each row of commands() holds a command's texts, shortcut, icon painter, key rule
 * and group places. The constructor makes one QAction per row and stores it through the row's
 * member pointer, which placed(), all(), createPopupMenu() and handleKey() then read back.
 * placed() walks the table once per group number, so within a group the table's order decides the
 * order on screen.
 */
#include "show/showactions.h"

#include "show/showwindow.h"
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
    // Each size gets its own pixmap in the icon; QIcon chooses among them by the size asked for.
    QIcon icon;
    for (const int size : { 16, 20, 24, 32, 40, 48, 64 }) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are undefined, so it is cleared before the painter draws only
        // the shape.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling by size/16 lets every painter work in the same 16-unit coordinates: at size 24,
        // the point 8 lands at 12.
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        // The painter must end before the pixmap is handed to the icon, or the drawing may not be
        // finished.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Colours shared by the painters below, so the icons match one another.
const QColor green(0x2e, 0x9d, 0x4a), red(0xc8, 0x3a, 0x32), blue(0x2f, 0x6f, 0xde);
const QColor ink(0x3a, 0x44, 0x52), gold(0xe8, 0xa8, 0x1c);

QIcon startIcon()
{
    return drawIcon([](QPainter& p) { // a play triangle
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        // The triangle points right, with its tip at the grid's middle height (8).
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
        // The triangle's tip sits one unit right of the bar's right edge (4.5), so the two do not
        // touch.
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
        // Eight teeth, each a small bar above the centre; the rotation adds up on the painter,
        // turning 45 degrees after each, so they go once round.
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-1.3, -7.2, 2.6, 3.4));
            p.rotate(45);
        }
        // The body covers the inner ends of the teeth; a white hole is then drawn over its middle.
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

QIcon lensIcon(bool plus)
{
    // `plus` is captured by value, so each lambda keeps its own choice after lensIcon() returns.
    return drawIcon([plus](QPainter& p) { // a magnifying glass with a plus or a minus
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(QColor(0xe4, 0xef, 0xfd));
        p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
        // The horizontal bar is drawn for both lenses; the plus only adds the vertical one across
        // it.
        p.drawLine(QPointF(4.3, 6.5), QPointF(8.7, 6.5));
        if (plus)
            p.drawLine(QPointF(6.5, 4.3), QPointF(6.5, 8.7));
        // The handle is drawn last with a thicker pen, from just outside the lens rim to the
        // corner.
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.2, 10.2), QPointF(14, 14));
    });
}

QIcon zoomInIcon()
{
    return lensIcon(true);
}

QIcon zoomOutIcon()
{
    return lensIcon(false);
}

QIcon actualSizeIcon()
{
    // The two ones are stroked as a short flag and a stem each, and the colon is two small filled
    // dots.
    return drawIcon([](QPainter& p) { // "1:1"
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 4.5), QPointF(4.5, 3));
        p.drawLine(QPointF(4.5, 3), QPointF(4.5, 13));
        p.drawLine(QPointF(11.5, 4.5), QPointF(13, 3));
        p.drawLine(QPointF(13, 3), QPointF(13, 13));
        p.setBrush(ink);
        p.drawEllipse(QPointF(8.5, 6), 0.6, 0.6);
        p.drawEllipse(QPointF(8.5, 10.5), 0.6, 0.6);
    });
}

QIcon fitScreenIcon()
{
    return drawIcon([](QPainter& p) { // a frame with its corners pointing in
        p.setPen(QPen(ink, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5, 5, 7, 6));
        p.setPen(QPen(blue, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF corner :
            { QPointF(1.5, 2), QPointF(14.5, 2), QPointF(1.5, 14), QPointF(14.5, 14) }) {
            // Each arm runs a quarter of the way towards the centre (8, 8): from (1.5, 2) it moves
            // by (1.625, 1.5) and ends at (3.125, 3.5).
            const QPointF inward((8 - corner.x()) / 4, (8 - corner.y()) / 4);
            p.drawLine(corner, corner + inward);
        }
    });
}

} // namespace

// The table is a function-local static, built once on the first call and shared by every
// ShowActions. The two numbers after the key rule are menuGroup and toolbarGroup: toggleToolbar is
// in menu group 0 but not on the toolbar, and the pause and step rows are in neither.
const QList<ShowActions::Command>& ShowActions::commands()
{
    using ShowKeys::KeyRule;
    // Menu groups: the show, the closer look, the dialogs, the way out; the
    // toolbar has the show's moves, the closer look, then the rest.
    static const QList<Command> rows = {
        { &ShowActions::startAction, "startAction", QT_TR_NOOP("Start"), QT_TR_NOOP("Start slide show"),
            Qt::CTRL | Qt::Key_S, startIcon, KeyRule::None, 0, 0, &ShowWindow::start },
        { &ShowActions::stopAction, "stopAction", QT_TR_NOOP("Stop"), QT_TR_NOOP("Stop slide show"),
            Qt::CTRL | Qt::Key_T, stopIcon, KeyRule::None, 0, 0, &ShowWindow::stop },
        { &ShowActions::previousAction, "previousAction", QT_TR_NOOP("Previous picture"),
            QT_TR_NOOP("Previous picture"), QKeyCombination(Qt::Key_PageUp), previousIcon, KeyRule::Previous,
            0, 0, &ShowWindow::previous },
        { &ShowActions::nextAction, "nextAction", QT_TR_NOOP("Next picture"), QT_TR_NOOP("Next picture"),
            QKeyCombination(Qt::Key_PageDown), nextIcon, KeyRule::Next, 0, 0, &ShowWindow::next },
        { &ShowActions::toggleToolbarAction, "toggleToolbarAction", QT_TR_NOOP("Show/Hide toolbar"),
            QT_TR_NOOP("Show/Hide toolbar"), Qt::CTRL | Qt::Key_H, nullptr, KeyRule::None, 0, -1,
            &ShowWindow::toggleToolbar },
        { &ShowActions::effectsAction, "effectsAction", QT_TR_NOOP("Select transition effects"),
            QT_TR_NOOP("Select transition effects"), Qt::CTRL | Qt::Key_E, effectsIcon, KeyRule::None, 2, 2,
            &ShowWindow::openEffects },
        { &ShowActions::optionsAction, "optionsAction", QT_TR_NOOP("Options"), QT_TR_NOOP("Options"),
            Qt::CTRL | Qt::Key_O, optionsIcon, KeyRule::None, 2, 2, &ShowWindow::openOptions },
        { &ShowActions::exitAction, "exitAction", QT_TR_NOOP("Exit"), QT_TR_NOOP("Exit"),
            Qt::CTRL | Qt::Key_X, exitIcon, KeyRule::None, 3, 2, &ShowWindow::exitShow },
        { &ShowActions::pauseResumeAction, "pauseResumeAction", QT_TR_NOOP("Pause/Resume"),
            QT_TR_NOOP("Pause or resume the slide show"), QKeyCombination(), nullptr, KeyRule::PauseResume,
            -1, -1, &ShowWindow::pauseResume },
        { &ShowActions::stepBackAction, "stepBackAction", QT_TR_NOOP("Back one picture"),
            QT_TR_NOOP("Back one picture"), QKeyCombination(), nullptr, KeyRule::StepBack, -1, -1,
            &ShowWindow::stepBack },
        { &ShowActions::stepOnAction, "stepOnAction", QT_TR_NOOP("On one picture"),
            QT_TR_NOOP("On one picture"), QKeyCombination(), nullptr, KeyRule::StepOn, -1, -1,
            &ShowWindow::stepOn },
        { &ShowActions::zoomInAction, "zoomInAction", QT_TR_NOOP("Zoom in"),
            QT_TR_NOOP("Zoom in for a closer look (the show pauses)"), QKeyCombination(Qt::Key_Plus),
            zoomInIcon, KeyRule::ZoomIn, 1, 1, &ShowWindow::zoomIn },
        { &ShowActions::zoomOutAction, "zoomOutAction", QT_TR_NOOP("Zoom out"), QT_TR_NOOP("Zoom out"),
            QKeyCombination(Qt::Key_Minus), zoomOutIcon, KeyRule::ZoomOut, 1, 1, &ShowWindow::zoomOut },
        { &ShowActions::actualSizeAction, "actualSizeAction", QT_TR_NOOP("Actual size"),
            QT_TR_NOOP("Pixel for pixel"), QKeyCombination(Qt::Key_1), actualSizeIcon, KeyRule::ActualSize, 1,
            1, &ShowWindow::actualSize },
        { &ShowActions::fitScreenAction, "fitScreenAction", QT_TR_NOOP("Fit to screen"),
            QT_TR_NOOP("Fit to screen (the show plays on)"), QKeyCombination(Qt::Key_0), fitScreenIcon,
            KeyRule::FitScreen, 1, 1, &ShowWindow::fitScreen },
    };
    return rows;
}

ShowActions::ShowActions(QObject* parent)
    : QObject(parent)
{
    for (const Command& row : commands()) {
        // Rows whose icon is nullptr get an empty icon. tr() translates the captions that
        // QT_TR_NOOP only marked, in this class's context.
        auto* action = new QAction(row.icon ? row.icon() : QIcon(), tr(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setToolTip(tr(row.toolTip));
        // A row without a shortcut holds QKeyCombination(), whose key is 0; such an action can
        // then be reached only through its key rule.
        if (row.shortcut.key() != Qt::Key(0))
            action->setShortcut(QKeySequence(row.shortcut));
        // The menu has always been plain text; the pictures are the toolbar's.
        action->setIconVisibleInMenu(false);
        // Fills the public field the row names, so every field is set once construction ends; the
        // actions are children of this object.
        this->*row.action = action;
    }
}

namespace
{

// The commands of one place (menu or toolbar) in order, a null entry
// between two groups.
QList<QAction*> placed(const ShowActions& actions, int ShowActions::Command::*group)
{
    QList<QAction*> out;
    int last = -1;
    // Group numbers are scanned upwards from 0, and the first number with no rows ends the list,
    // so a group placed after a gap would be left out. The menu uses groups 0 to 3 and the toolbar
    // 0 to 2.
    for (int g = 0;; ++g) {
        bool any = false;
        for (const ShowActions::Command& row : ShowActions::commands()) {
            if (row.*group != g)
                continue;
            // A null entry goes before a group's first action only when an earlier group placed
            // something, so the list never starts with a separator.
            if (!any && last >= 0)
                out << nullptr;
            any = true;
            // For the toolbar, this gives start, stop, previous, next, null, the four zoom
            // actions, null, then effects, options and exit.
            out << actions.*row.action;
        }
        if (!any)
            return out;
        last = g;
    }
}

} // namespace

QList<QAction*> ShowActions::all() const
{
    // Only rows with a menu group take part, so pause/resume and the two step actions are not in
    // this list.
    QList<QAction*> out = placed(*this, &Command::menuGroup);
    out.removeAll(nullptr);
    return out;
}

QList<QAction*> ShowActions::toolbarActions() const
{
    // The null entries stay in, so the toolbar can draw its separators.
    return placed(*this, &Command::toolbarGroup);
}

QMenu* ShowActions::createPopupMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ShowMenu"));
    // Each null entry that placed() put between two groups becomes a separator in the menu.
    for (QAction* action : placed(*this, &Command::menuGroup)) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    ApplySkin(menu);
    return menu;
}

bool ShowActions::handleKey(ShowKeys::KeyRule rule, QWidget* window) const
{
    // None is a key with no meaning, which the caller may handle otherwise.
    if (rule == ShowKeys::KeyRule::None)
        return false;
    // No row carries Close, so it is handled here and closes the window it is given.
    if (rule == ShowKeys::KeyRule::Close) {
        window->close();
        return true;
    }
    // trigger() runs the first row with this rule as a click would, so it reaches whatever is
    // connected to that action.
    for (const Command& row : commands())
        if (row.keyRule == rule) {
            (this->*row.action)->trigger();
            return true;
        }
    return false;
}
