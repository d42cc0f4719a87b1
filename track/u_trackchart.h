// The ledger's chart: the running result and the money after each entry in
// effect, with the words a screen reader says of it.
#pragma once

#include "track/ledger.h"

#include <QString>

class QChart;

namespace track {

struct chartandwords
{
    QChart *chart; // the caller's to own
    QString description;
};

chartandwords ledgerchart(const Tbook &book);
// The same chart brought up to date with the book, without making it anew;
// returns its words.
QString refillledgerchart(QChart *chart, const Tbook &book);

} // namespace track
