#pragma once

#include "catalogue/textformats.h"
#include "picture/picturefacts.h"

#include <QSize>
#include <QString>
#include <Qt>

#include <cstdint>
#include <iterator>

// One listed picture file: the texts the list shows and the full path.
struct PictureItem {
    QString name; // column "Name"
    QString sizeText; // column "Size(Bytes)", "#,##0"
    QString modifiedText; // column "Modified", "YYYY/MM/DD hh:mm:ss"
    QString takenText; // column "Taken", as "Modified"; empty until read
    QString path; // full path (PathCodec text: opens the exact file)
    std::uint64_t bytes = 0; // the number sizeText shows
    TextFormats::LocalTime modified; // the time modifiedText shows
    qint64 modifiedNs = 0; // the same to the nanosecond, since 1970 (what the metadata cache checks)
    PictureFacts::TakenDate taken; // the moment takenText shows; source None until read
    // The picture's upright size as its header says, read with the date
    // taken (the thumbnail's placeholder takes its shape); invalid until then.
    QSize shape {};
};

// The picture list's columns, one row each: what the model shows, how the
// sort orders it and what the window makes room for. Its width is the
// window's (mainwindow_list.cpp). A new column is one row here and its text
// in PictureItem, filled where the model takes a scan's entries.
namespace ListColumns
{

// How a column's cells order.
enum class SortKind {
    Name, // as a file manager orders names, the locale's collation (NameCollator)
    Number, // as numbers (ListSort::numberSortKey)
    Date, // as dates and times (ListSort::dateSortKey)
    Moment, // as moments to the millisecond (the item's TakenDate); those not yet read last
};

struct Column {
    const char* header;
    Qt::Alignment alignment;
    SortKind sortKind;
    // The widest text the column shows: the window makes room for it.
    const char* sample;
    QString PictureItem::*text; // the cell's text
    // The value the text shows, when the item holds it: the sort takes its
    // keys from it rather than reading the text again.
    std::uint64_t PictureItem::*number = nullptr;
    TextFormats::LocalTime PictureItem::*time = nullptr;
    PictureFacts::TakenDate PictureItem::*moment = nullptr;
};

inline constexpr Column Table[] = {
    { QT_TRANSLATE_NOOP("ListColumns", "Name"), Qt::AlignLeft | Qt::AlignVCenter, SortKind::Name, "",
        &PictureItem::name },
    { QT_TRANSLATE_NOOP("ListColumns", "Size(Bytes)"), Qt::AlignRight | Qt::AlignVCenter, SortKind::Number,
        "999,999,999", &PictureItem::sizeText, &PictureItem::bytes },
    { QT_TRANSLATE_NOOP("ListColumns", "Modified"), Qt::AlignLeft | Qt::AlignVCenter, SortKind::Date,
        "2088/88/88 88:88:88", &PictureItem::modifiedText, nullptr, &PictureItem::modified },
    { QT_TRANSLATE_NOOP("ListColumns", "Taken"), Qt::AlignLeft | Qt::AlignVCenter, SortKind::Moment,
        "2088/88/88 88:88:88", &PictureItem::takenText, nullptr, nullptr, &PictureItem::taken },
};

// The column of the date taken, whose file dates standing in are marked.
inline constexpr int TakenColumn = 3;

inline constexpr int Count = int(std::size(Table));

// The row of `column` (from 0); nullptr past the table.
inline const Column* at(int column)
{
    return column >= 0 && column < Count ? &Table[column] : nullptr;
}

} // namespace ListColumns
