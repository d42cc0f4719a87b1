// The table of plans, read from the replay's outcome as a view asks for a cell.
// Sorting and the busts-only filter reorder a list of plan numbers by their
// figures, so a million plans sort in a blink. It needs no widget.
#pragma once

#include "replay/report.h"

#include <QAbstractTableModel>

#include <vector>

namespace replay {

class Tplanmodel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The plans of `out` on `draws`; none when null. Both outlive the model's use of them.
    void show(const history::Thistory *draws, const outcome *out);
    void setbustsonly(bool only);
    // The plan shown in a row ended in a bust.
    bool isbust(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    qint64 keyof(qint64 plan) const;
    void arrange();

    const history::Thistory *m_draws = nullptr;
    const outcome *m_out = nullptr;
    std::vector<qint64> m_rows;
    bool m_bustsonly = false;
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

} // namespace replay
