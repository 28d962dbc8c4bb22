#pragma once

#include "catalogue/listcolumns.h"

#include <QLocale>
#include <QString>
#include <QStringView>

class PictureListModel;

namespace ListSort
{

// The text that sorts a number cell by plain character codes: twenty integer
// digits, the locale's decimal symbol, ten decimals; "&" + inverted digits for
// a negative number; the empty text for a cell that is not a number.
QString numberSortKey(QStringView text, const QLocale& locale);

// "YYYYMMDDHhNnSs" for a cell that reads as a date and time, else empty.
QString dateSortKey(QStringView text, const QLocale& locale);

// Puts the list in sequence by the keys of one column (from 1, a row of
// ListColumns::Table) of the Number, Date or Moment kind. Stable, ties in
// name order; texts and Tags stay as they are. Moments not yet read go
// last both ways, in the order they had.
void sortByColumn(PictureListModel& list, int column, bool ascending);

// Puts the list in sequence by name, as a file manager orders names: letter
// case ignored, the locale's collation, digits as numbers. Stable.
void sortByName(PictureListModel& list, bool ascending);

// The list's sort state, owned by the main window: the direction flags of
// the size and date columns outlive folder changes, and the list's own
// direction (flipped by each click on "Name") persists too.
class SortState
{
public:
    // Handles a click on header `column` (from 1). Returns false, changing
    // nothing at all, when the list holds fewer than two items.
    bool clickColumn(PictureListModel& list, int column);

    // Puts the list back in the sort it last had (after items were added or
    // rewritten); a list never sorted stays as it is. Stable.
    void resort(PictureListModel& list) const;

    // A new listing switches automatic sorting off; the directions stay.
    void listingReplaced() { sorted = false; }

    // The direction of each column that is not sorted by name, by its
    // number from 1.
    bool columnAscending[ListColumns::Count + 1] = {};
    // The list's direction: 0 ascending, 1 descending. It starts descending
    // so that the first click on "Name" sorts A to Z.
    int listOrder = 1;
    int sortKey = 0; // the sorted column, from 0
    bool sorted = false;
};

} // namespace ListSort
