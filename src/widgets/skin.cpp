/*
 * Gives every window the program's one look: a fixed colour palette and a fixed Qt style sheet,
 * applied by ApplySkin after the application has been switched to the Fusion style. The palette
 * sets the colour roles for the normal state and the three text roles for the disabled state; the
 * style sheet is built once, on the first call, and handed out by reference for the rest of the
 * run. ApplySkin does nothing for a null window, so callers need not check first.
 */
#include "widgets/skin.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QStyle>
#include <QWidget>

namespace
{

// Roles not set below keep the values a default-constructed QPalette starts with.
QPalette standardPalette()
{
    QPalette p;
    const QColor window(0xf3, 0xf5, 0xf8);
    const QColor base(0xff, 0xff, 0xff);
    const QColor text(0x1f, 0x29, 0x37);
    // The accent is the same value the style sheet uses for selections, focus borders and default
    // buttons, so a change here must be matched in the sheet.
    const QColor accent(0x2f, 0x6f, 0xde);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf9, 0xfc));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xe9, 0xed, 0xf3));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x24, 0x2c, 0x38));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Mid, QColor(0xc5, 0xcc, 0xd6));
    p.setColor(QPalette::Dark, QColor(0x8d, 0x97, 0xa5));
    // Only these three roles get a disabled colour; it matches the colour of the sheet's :disabled
    // rules.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9a, 0xa3, 0xaf));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9a, 0xa3, 0xaf));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9a, 0xa3, 0xaf));
    return p;
}

} // namespace

const QString& StandardSkinStyleSheet()
{
    // A function-local static: built once on the first call, with thread-safe initialisation, and
    // kept until the program ends, so the returned reference never dangles.
    static const QString sheet = QStringLiteral(R"(
QMenuBar { background: #f3f5f8; border-bottom: 1px solid #d9dee6; }
QMenuBar::item { padding: 4px 10px; background: transparent; border-radius: 4px; }
QMenuBar::item:selected { background: #dce7fb; }
QMenu { background: #ffffff; border: 1px solid #c5ccd6; padding: 4px; }
QMenu::item { padding: 5px 24px 5px 20px; border-radius: 4px; }
QMenu::item:selected { background: #2f6fde; color: #ffffff; }
QMenu::item:disabled { color: #9aa3af; }
QMenu::separator { height: 1px; background: #e1e5eb; margin: 4px 8px; }
QStatusBar { background: #e9edf3; border-top: 1px solid #d9dee6; }
QStatusBar::item { border: none; }
QStatusBar QLabel { padding: 1px 8px; border-right: 1px solid #cfd5de; }
QTreeView, QListView, QListWidget, QTableView {
    background: #ffffff; border: 1px solid #c5ccd6; selection-background-color: #2f6fde;
    selection-color: #ffffff; alternate-background-color: #f7f9fc; }
QHeaderView::section { background: #e9edf3; border: none; border-right: 1px solid #d3d9e1;
    border-bottom: 1px solid #d3d9e1; padding: 3px 18px 3px 6px; }
QPushButton { background: #ffffff; border: 1px solid #b8c1cd; border-radius: 5px; padding: 4px 12px; }
QPushButton:hover { border-color: #2f6fde; background: #f2f6fe; }
QPushButton:pressed { background: #dce7fb; }
/* The wider border takes from the padding: a default button is no larger than the others. */
QPushButton:default { border: 2px solid #2f6fde; padding: 3px 11px; }
QPushButton:disabled { color: #9aa3af; border-color: #d5dae2; }
QLineEdit { background: #ffffff; border: 1px solid #b8c1cd; border-radius: 4px; padding: 2px 4px; }
QLineEdit:focus { border-color: #2f6fde; }
QLineEdit:disabled { background: #eef1f5; color: #9aa3af; }
QGroupBox { border: 1px solid #c5ccd6; border-radius: 6px; margin-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }
QTabBar::tab { background: #e9edf3; border: 1px solid #c5ccd6; border-bottom: none;
    padding: 4px 12px; border-top-left-radius: 5px; border-top-right-radius: 5px; }
QTabBar::tab:selected { background: #ffffff; }
QToolTip { background: #242c38; color: #ffffff; border: none; padding: 4px 6px; }
)");
    // Callers get a reference to the one shared sheet rather than a fresh string.
    return sheet;
}

void ApplySkin(QWidget* window)
{
    // A null window returns before the application style is touched.
    if (!window)
        return;
    // Fusion draws the palette and sheet the same way on every desktop.
    if (QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    // The name check above means only the first call switches styles, since QApplication::setStyle
    // replaces the style of every widget; later calls set the palette and then the sheet, and the
    // palette covers whatever the sheet does not name.
    window->setPalette(standardPalette());
    window->setStyleSheet(StandardSkinStyleSheet());
}
