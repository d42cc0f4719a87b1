// A plan played draw by draw, with its money: the replay runs a history through
// it, and the ledger runs a player's entries through it, so that both count
// the plans, the stakes and the wins the same way.
#pragma once

#include "replay/replay.h"

#include <array>
#include <memory>

namespace replay {

// What one draw did to the bet on it.
struct stepped
{
    qint64 period = 0;   // the bet's period in its plan, from 1; 0: no bet (the plan was starting)
    qint64 multiple = 0; // the table's multiple for that period
    qint64 stake = 0;    // what was staked: 0 for a bet not placed
    qint64 won = 0;
    bool placed = false;
    bool hit = false;
    bool bust = false; // the plan's last period missed
};

class Tplay
{
public:
    explicit Tplay(const settings &how);
    ~Tplay();
    Tplay(Tplay &&) noexcept;
    Tplay &operator=(Tplay &&) noexcept;

    const settings &how() const { return m_how; }
    // A new plan waits for its first draws: one for two positions, two for three.
    bool started() const { return m_current != notstarted; }
    // The period the next draw decides, from 1; 0 before the plan has started.
    qint64 nextperiod() const { return started() ? m_plan.periods + 1 : 0; }
    // The plan that the next draw decides (its text and its bet), when started.
    const planrules::plan &currentplan() const;
    // The plan so far: its first draw, its periods, what it staked.
    const planresult &plan() const { return m_plan; }
    const outcome &result() const { return m_out; }
    qint64 running() const { return m_running; }
    // Draws taken, each with its index in the caller's numbering.
    qint64 draws() const { return m_draws; }

    // The next draw, by its number 0..999. The bet on it is
    // period nextperiod() of `table`; `placed` says whether it was staked. A plan
    // that has missed table.size() periods is a bust; after a hit or a bust a new
    // plan starts from this draw (and the one before it).
    stepped enter(int number, const plancalc::plantabletype &table, bool placed);

    // Other settings for the plans to come, between plans only: the current
    // plan starts again from the latest draws.
    void resettle(const settings &how);

    // The outcome, with an open plan at its end.
    outcome finish() &&;

private:
    static constexpr int notstarted = -3;
    class Tsteps;
    void begin();

    settings m_how;
    std::unique_ptr<Tsteps> m_steps;
    int m_current = notstarted;
    int m_second = 0, m_latest = 0; // the last two draws' numbers
    qint64 m_draws = 0;
    planresult m_plan;
    qint64 m_running = 0, m_peak = 0;
    outcome m_out;
};

} // namespace replay
