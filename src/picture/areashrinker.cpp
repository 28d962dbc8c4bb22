/*
 * Box-filters a picture down as its rows arrive, top row first. The constructor works out, for
 * each source column, which target column it starts in and how its width splits between that
 * column and the next. addRows shrinks each source row across into m_across, then adds it into the
 * row being filled and the one below, weighted by vertical overlap. emitRow rounds the finished
 * row into the target and moves the second accumulator up.
 */
#include "picture/areashrinker.h"

#include <algorithm>
#include <cmath>

AreaShrinker::AreaShrinker(QSize source, QImage& target)
    : m_target(target)
    , m_source(source)
    , m_rowHeight(double(target.height()) / source.height())
{
    // The target is never wider than the source, so a column is at most one target width wide and
    // spans no more than two target columns. With 3 columns shrunk to 2, the width is 0.667:
    // column 1 gives 0.333 to target 0 and 0.333 to target 1.
    const double columnWidth = double(target.width()) / source.width();
    const int targetWide = target.width();
    m_column.resize(std::size_t(source.width()));
    m_share.resize(std::size_t(source.width()));
    m_rest.resize(std::size_t(source.width()));
    for (int x = 0; x < source.width(); ++x) {
        const double left = x * columnWidth, right = (x + 1) * columnWidth;
        const int column = std::min(int(left), targetWide - 1);
        const double inFirst = std::min(right, double(column + 1)) - left;
        m_column[std::size_t(x)] = column;
        m_share[std::size_t(x)] = float(inFirst);
        // What falls past the last column is rounding only.
        m_rest[std::size_t(x)] = column + 1 < targetWide ? float(columnWidth - inFirst) : 0.0f;
    }
    // One spare pixel past the end takes the rest of the last column without a bounds check, and
    // it is never emitted.
    m_across.assign(std::size_t(targetWide + 1) * 3, 0.0f);
    for (auto& row : m_rows)
        row.assign(std::size_t(targetWide) * 3, 0.0f);
}

void AreaShrinker::shrinkAcross(const uchar* row)
{
    std::fill(m_across.begin(), m_across.end(), 0.0f);
    const QRgb* pixels = reinterpret_cast<const QRgb*>(row);
    for (int x = 0; x < m_source.width(); ++x) {
        const QRgb pixel = pixels[x];
        const float red = float(qRed(pixel)), green = float(qGreen(pixel)), blue = float(qBlue(pixel));
        float* first = m_across.data() + std::size_t(m_column[std::size_t(x)]) * 3;
        const float share = m_share[std::size_t(x)], rest = m_rest[std::size_t(x)];
        first[0] += red * share;
        first[1] += green * share;
        first[2] += blue * share;
        first[3] += red * rest;
        first[4] += green * rest;
        first[5] += blue * rest;
    }
}

void AreaShrinker::emitRow()
{
    // Extra emits past the last row are counted but write nothing.
    if (m_targetRow < m_target.height()) {
        QRgb* line = reinterpret_cast<QRgb*>(m_target.scanLine(m_targetRow));
        const float* sums = m_rows[0].data();
        for (int x = 0; x < m_target.width(); ++x, sums += 3) {
            // The weights reaching each target pixel add up to about one, so the sums are already
            // averages and only need rounding and clamping.
            const auto channel = [](float value) { return std::clamp(int(value + 0.5f), 0, 255); };
            line[x] = qRgb(channel(sums[0]), channel(sums[1]), channel(sums[2]));
        }
    }
    ++m_targetRow;
    std::swap(m_rows[0], m_rows[1]);
    std::fill(m_rows[1].begin(), m_rows[1].end(), 0.0f);
}

void AreaShrinker::addRows(const uchar* first, qsizetype stride, int count)
{
    const std::size_t values = std::size_t(m_target.width()) * 3;
    for (int i = 0; i < count && m_sourceRow < m_source.height(); ++i, ++m_sourceRow) {
        shrinkAcross(first + qsizetype(i) * stride);
        // The source row's span in target rows, against the row being filled.
        const double top = m_sourceRow * m_rowHeight - m_targetRow;
        const double bottom = (m_sourceRow + 1) * m_rowHeight - m_targetRow;
        // The last source row puts nothing below and always emits, so the bottom row is written
        // even when rounding leaves `bottom` just under 1.
        const bool last = m_sourceRow + 1 == m_source.height();
        const float here = float(std::min(bottom, 1.0) - top);
        const float below = last ? 0.0f : float(std::max(bottom - 1.0, 0.0));
        for (std::size_t v = 0; v < values; ++v) {
            m_rows[0][v] += m_across[v] * here;
            m_rows[1][v] += m_across[v] * below;
        }
        // A row is full once a source row reaches its bottom edge.
        if (bottom >= 1.0 - 1e-9 || last)
            emitRow();
    }
}
