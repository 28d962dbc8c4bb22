#pragma once

#include <QString>

class QMenu;
class QWidget;

// What the show needs of the window that started it: the picture list, a
// way back, and the pop-up menu it lends the show. The main window supplies
// one; tests supply their own.
class ShowHost
{
public:
    virtual ~ShowHost() = default;
    // The picture list, positions from 1.
    virtual int pictureCount() const = 0;
    virtual int selectedIndex() const = 0; // 0 when nothing is selected
    virtual QString pictureTag(int index) const = 0;
    // The window the show covers the screen of, and shows again at the end.
    virtual QWidget* window() const = 0;
    // Selects the picture at `index` and previews it.
    virtual void selectPicture(int index) = 0;
    // The show's pop-up menu; may be null.
    virtual QMenu* popupMenu() const = 0;
};
