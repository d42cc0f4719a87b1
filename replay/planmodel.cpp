/*
 * A Qt table model over the plans of a replay outcome, read straight from it as a view asks.
 * `m_rows` lists plan numbers in display order, and `arrange()` rebuilds it from the current
 * outcome, the busts-only filter and the sort column. `show`, `setbustsonly` and `sort` each
 * rebuild it inside a model reset, so attached views drop their old indexes. `data()` maps a row
 * to its plan through `m_rows` and gets the text from `cellof`.
 */
#include "replay/planmodel.h"

#include <algorithm>

namespace replay {

void Tplanmodel::show(const history::Thistory *draws, const outcome *out)
{
    beginResetModel();
    m_draws = draws;
    m_out = out;
    // A new outcome shows unsorted: a column of -1 makes `arrange()` keep plan order.
    m_column = -1;
    arrange();
    endResetModel();
}

void Tplanmodel::setbustsonly(bool only)
{
    beginResetModel();
    m_bustsonly = only;
    arrange();
    endResetModel();
}

bool Tplanmodel::isbust(int row) const
{
    // A row indexes `m_rows`, not the plans, so with busts only, row 0 may be plan 7.
    return m_out && row >= 0 && size_t(row) < m_rows.size()
           && m_out->plans[size_t(m_rows[size_t(row)])].end == ending::bust;
}

int Tplanmodel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int Tplanmodel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : tablecolumns;
}

QVariant Tplanmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_out)
        return {};
    // The row is taken as valid here: views only ask for rows below `rowCount()`, which is the
    // size of `m_rows`.
    const qint64 plan = m_rows[size_t(index.row())];
    const auto column = tablecolumn(index.column());
    if (role == Qt::DisplayRole)
        return cellof(*m_draws, *m_out, plan, column);
    // The first column and the ending column stay left-aligned; every other column is
    // right-aligned.
    if (role == Qt::TextAlignmentRole && column != tablecolumn::first && column != tablecolumn::ending)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant Tplanmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tabletitles().value(section);
    return {};
}

void Tplanmodel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_column = column;
    m_order = order;
    arrange();
    endResetModel();
}

// Every column sorts by a number: the text columns by time (the first draw)
// and by how the plan ended.
qint64 Tplanmodel::keyof(qint64 plan) const
{
    const auto column = tablecolumn(m_column);
    if (const std::optional<qint64> number = numberof(*m_out, plan, column))
        return *number;
    if (column == tablecolumn::ending)
        return int(m_out->plans[size_t(plan)].end);
    return plan;
}

void Tplanmodel::arrange()
{
    m_rows.clear();
    if (!m_out)
        return;
    m_rows.reserve(m_out->plans.size());
    for (qint64 plan = 0; plan < qint64(m_out->plans.size()); ++plan)
        if (!m_bustsonly || m_out->plans[size_t(plan)].end == ending::bust)
            m_rows.push_back(plan);
    if (m_column < 0)
        return;
    // The stable sort keeps plans with equal keys in plan-number order, in both directions,
    // because descending swaps the operands rather than negating the test.
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](qint64 a, qint64 b) {
        return m_order == Qt::AscendingOrder ? keyof(a) < keyof(b) : keyof(b) < keyof(a);
    });
}

} // namespace replay
