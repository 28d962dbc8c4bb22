#include "show/showtoolbar.h"

#include "show/showactions.h"
#include "show/showkeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace
{

// The client area as designed at 96 dpi: seven buttons of 22 pixels and a
// separator in the first 178, then the closer look's four buttons and their
// separator. It grows with the screen's logical dpi, as the main window does.
constexpr int ClientWidth = 178 + 4 * 22 + 6;
constexpr int ClientHeight = 26;
constexpr double DesignDpi = 96;

} // namespace

ShowToolbar::ShowToolbar(ShowActions& actions, QWidget* show)
    : QWidget(show, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("ShowToolbar"));
    setAccessibleName(tr("Toolbar"));
    setWindowTitle(tr("Toolbar"));
    setAttribute(Qt::WA_DeleteOnClose);

    const double scale = logicalDpiX() / DesignDpi;
    setFixedSize(int(std::lround(ClientWidth * scale)), int(std::lround(ClientHeight * scale)));

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("commandBar"));
    m_toolBar->setAccessibleName(tr("Slide show commands"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setGeometry(0, 0, width(), height());
    // The buttons and separators share the width: the buttons stay tight.
    m_toolBar->setContentsMargins(0, 0, 0, 0);
    m_toolBar->layout()->setSpacing(0);
    m_toolBar->layout()->setContentsMargins(1, 1, 1, 1);
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 0px; padding: 0px; }"
                                            "QToolButton { padding: 0px; margin: 0px; }"
                                            "QToolBar::separator { width: 6px; }"));
    for (QAction* action : m_actions.toolbarActions()) {
        if (!action) {
            m_toolBar->addSeparator();
            continue;
        }
        m_toolBar->addAction(action);
        if (QWidget* button = m_toolBar->widgetForAction(action)) {
            button->setObjectName(
                action->objectName().replace(QLatin1String("Action"), QLatin1String("Button")));
            button->setFixedSize(22, 22);
            button->setAccessibleName(action->toolTip());
        }
    }
    // No button of its own, but Ctrl+H closes the toolbar from here as well.
    addAction(m_actions.toggleToolbarAction);

    // Keys reach the window before its buttons.
    m_toolBar->installEventFilter(this);
    for (QWidget* child : m_toolBar->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool ShowToolbar::handleKey(QKeyEvent* event)
{
    return m_actions.handleKey(ShowKeys::toolbarRule(event->key(), event->modifiers()), this);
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
    event->accept();
    emit closed();
}
