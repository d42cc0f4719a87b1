/*
 * Summary figures over a replay's plans, the bet counting for each plan kind, and the replay loop
 * itself. The outcome helpers look only at finished plans, except open(), which looks at the last
 * plan alone. run feeds every draw to a Tplay in order and checks a bankroll before each stake is
 * placed. It can stop early in two ways: when the bankroll cannot pay a stake, or when the
 * progress callback refuses to go on.
 */
#include "replay/replay.h"

#include "replay/play.h"

#include <algorithm>

using planrules::kind;

namespace replay {
const planresult *outcome::open() const
{
    return !plans.empty() && plans.back().end == ending::open ? &plans.back() : nullptr;
}

const planresult *outcome::longest() const
{
    const planresult *best = nullptr;
    // Open plans are skipped, and ties keep the earlier plan because the test is strictly greater.
    for (const planresult &p : plans)
        if (p.end != ending::open && (!best || p.periods > best->periods))
            best = &p;
    return best;
}

double outcome::meanlength() const
{
    qint64 periods = 0;
    for (const planresult &p : plans)
        if (p.end != ending::open)
            periods += p.periods;
    // Zero finished plans gives 0 rather than a division by zero.
    return finished() == 0 ? 0.0 : double(periods) / double(finished());
}

double outcome::meanresult() const
{
    qint64 sum = 0;
    for (const planresult &p : plans)
        if (p.end != ending::open)
            sum = plancalc::addchecked(sum, p.result());
    return finished() == 0 ? 0.0 : double(sum) / double(finished());
}

qint64 firstbet(planrules::kind type)
{
    // A two-position plan starts from one draw, a three-position plan from two.
    return type == kind::two ? 1 : 2;
}

qint64 drawsneeded(planrules::kind type)
{
    return firstbet(type) + 1;
}

qint64 betsof(const history::Thistory &draws, planrules::kind type)
{
    // With 10 draws, a three-position plan places 10 - 2 = 8 bets; a history shorter than its
    // first bet gives 0, not a negative count.
    return std::max<qint64>(0, draws.size() - firstbet(type));
}

outcome run(const history::Thistory &draws, const settings &how, const plancalc::plantabletype &table,
            std::optional<qint64> bankroll, const history::progressfn &progress)
{
    const qint64 start = firstbet(how.type);
    // Leaves an empty outcome when not one draw follows the first bet or there is no plan table.
    if (draws.size() <= start || table.empty())
        return {};
    Tplay play(how);
    for (qint64 d = 0; d < draws.size(); ++d) {
        // The check runs before the draw is entered, so a stake the bankroll cannot pay is never
        // placed.
        if (const qint64 period = play.nextperiod(); period > 0 && bankroll) {
            const plancalc::planrow &row = table[size_t(period - 1)];
            const qint64 stake = row[plancalc::stakecolumn];
            // B + result < stake, in a form that cannot overflow (stake >= 0, B > 0).
            if (play.running() < stake - *bankroll) {
                // The draw at index `start` is bet 1, so the bet number is d - start + 1.
                const bankrupt broke{d - start + 1, d, period, row[plancalc::multiplecolumn], stake, play.running()};
                outcome out = std::move(play).finish();
                out.broke = broke;
                return out;
            }
        }
        play.enter(draws.number(d), table, true);
        // Asks every 65536 draws, never at draw 0; a refusal keeps the plans played so far.
        if ((d & 0xFFFF) == 0 && d > 0 && progress && !progress(d, draws.size())) {
            outcome out = std::move(play).finish();
            out.cancelled = true;
            return out;
        }
    }
    return std::move(play).finish();
}

} // namespace replay
