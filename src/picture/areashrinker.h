#pragma once

#include <QImage>
#include <QSize>

#include <vector>

// Shrinks a picture as its rows arrive, each new pixel the average of the
// area it covers (as Qt's smooth scaling shrinks), so that a decode never
// holds the rows at their decoded size all at once: at 3840 x 2160 that
// is some 38 MB less for every picture on its way to the screen.
class AreaShrinker
{
public:
    // `target` (Format_RGB32, its final size, no larger than `source` either
    // way) receives the rows as they are done.
    AreaShrinker(QSize source, QImage& target);

    // The next `count` rows of 32-bit pixels (the top byte is ignored),
    // `stride` bytes apart.
    void addRows(const uchar* first, qsizetype stride, int count);

    // Every row of the target written.
    bool done() const { return m_targetRow >= m_target.height(); }

private:
    void shrinkAcross(const uchar* row);
    void emitRow();

    QImage& m_target;
    QSize m_source;
    double m_rowHeight; // a source row's height in target rows
    // For each source column: the target column it starts in, and its
    // share of that column (the rest goes to the next), in target widths.
    std::vector<int> m_column;
    std::vector<float> m_share, m_rest;
    std::vector<float> m_across; // the latest source row shrunk across, three channels a pixel
    std::vector<float> m_rows[2]; // the target row being filled and the one after it
    int m_sourceRow = 0;
    int m_targetRow = 0;
};
