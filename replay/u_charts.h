// The replay's three charts, built from its figures, each with the words a
// screen reader says of it (the summary's words, where the summary has them).
#pragma once

#include "replay/prepare.h"
#include "replay/simulate.h"

#include <QString>

class QChart;

namespace replay {

struct chartandwords
{
    QChart *chart; // the caller's to own
    QString description;
};

// Plan lengths: the hits and busts of each length beside the expected counts.
chartandwords lengthschart(const runinfo &info, const outcome &out);
// The running result, its busts and the bankroll.
chartandwords resultchart(const runinfo &info, const outcome &out);
// The simulated final results, with this history's; an empty chart without them.
chartandwords simulationchart(const outcome &out, const simulate::result *simulated);

} // namespace replay
