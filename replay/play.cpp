#include "replay/play.h"

#include "replay/drawstore.h"

#include "toolkit/apperror.h"

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

using planrules::kind;

namespace replay {

// The plan rules as one replay asks them, with each plan held once by number
// and each answer worked out once by the rules, then looked up. A
// two-position plan reads only the latest draw; a three-position plan reads
// the classes of the second-latest and the latest draw at each position. So
// an answer depends on the plan and the latest number, or on the plan and six
// classes, and there are only a dozen plans.
class Tplay::Tsteps
{
public:
    static constexpr int none = -1; // no plan: the draw hit

    Tsteps(kind type, planrules::mode m) : m_type(type), m_mode(m)
    {
        const QChar first = planrules::classof(0, m);
        for (int n = 0; n < 1000; ++n)
            m_classes[size_t(n)] = quint8((planrules::classof(n / 100, m) != first) << 2
                                          | (planrules::classof(n / 10 % 10, m) != first) << 1
                                          | (planrules::classof(n % 10, m) != first));
        m_starts.fill(unknown);
    }

    // The plan a new plan starts with, from its first draw (and the one before).
    int begin(int secondlatest, int latest)
    {
        qint16 &known = m_starts[key(secondlatest, latest)];
        if (known == unknown)
            known = qint16(intern(planrules::nextplan(m_type, m_mode, std::nullopt, history::drawtext(secondlatest),
                                                      history::drawtext(latest))));
        return known;
    }

    // The plan after `current` once `latest` is drawn, or none on a hit.
    int next(int current, int secondlatest, int latest)
    {
        const size_t key = this->key(secondlatest, latest);
        if (const qint16 known = m_answers[size_t(current)][key]; known != unknown)
            return known;
        // Interning may grow the table, so the answer is stored only after it.
        const int found = intern(planrules::nextplan(m_type, m_mode, m_plans[size_t(current)],
                                                     history::drawtext(secondlatest), history::drawtext(latest)));
        m_answers[size_t(current)][key] = qint16(found);
        return found;
    }

    const planrules::plan &plan(int index) const { return *m_plans[size_t(index)]; }

private:
    static constexpr qint16 unknown = -2;

    size_t key(int secondlatest, int latest) const
    {
        return m_type == kind::two ? size_t(latest)
                                   : size_t(m_classes[size_t(secondlatest)]) * 8 + m_classes[size_t(latest)];
    }

    int intern(std::optional<planrules::plan> plan)
    {
        if (!plan)
            return none;
        const auto found = std::find(m_plans.begin(), m_plans.end(), plan);
        if (found != m_plans.end())
            return int(found - m_plans.begin());
        m_plans.push_back(std::move(plan));
        m_answers.emplace_back();
        m_answers.back().fill(unknown);
        return int(m_plans.size() - 1);
    }

    kind m_type;
    planrules::mode m_mode;
    std::array<quint8, 1000> m_classes{}; // a number's class at each position, as three bits
    std::vector<std::optional<planrules::plan>> m_plans;
    std::vector<std::array<qint16, 1000>> m_answers; // by plan, then by number or by classes
    std::array<qint16, 1000> m_starts;               // a new plan's, by number or by classes
};

Tplay::Tplay(const settings &how) : m_how(how), m_steps(std::make_unique<Tsteps>(how.type, how.mode)) {}
Tplay::~Tplay() = default;
Tplay::Tplay(Tplay &&) noexcept = default;
Tplay &Tplay::operator=(Tplay &&) noexcept = default;

const planrules::plan &Tplay::currentplan() const
{
    if (!started())
        throw AppError(u"计划尚未开始"_s);
    return m_steps->plan(m_current);
}

void Tplay::begin()
{
    // Two positions read only the latest draw; three, the second-latest too.
    m_current = m_steps->begin(m_how.type == kind::two ? m_latest : m_second, m_latest);
    m_plan = planresult{m_draws};
}

stepped Tplay::enter(int number, const plancalc::plantabletype &table, bool placed)
{
    using plancalc::addchecked;
    if (number < 0 || number > 999)
        throw AppError(u"开奖号码有误"_s);
    m_second = std::exchange(m_latest, number);
    ++m_draws;
    if (!started()) {
        if (m_draws >= firstbet(m_how.type))
            begin();
        return {};
    }
    if (m_plan.periods >= qint64(table.size()))
        throw AppError(u"倍投表没有第"_s + QString::number(m_plan.periods + 1) + u"期"_s);

    const plancalc::planrow &row = table[size_t(m_plan.periods)];
    stepped step;
    step.period = ++m_plan.periods;
    step.multiple = row[plancalc::multiplecolumn];
    step.placed = placed;
    m_out.deepest = std::max<qint64>(m_out.deepest, m_plan.periods);
    if (placed) {
        step.stake = row[plancalc::stakecolumn];
        m_plan.staked = addchecked(m_plan.staked, step.stake);
        m_out.staked = addchecked(m_out.staked, step.stake);
        m_out.largeststake = std::max(m_out.largeststake, step.stake);
        m_running = plancalc::subchecked(m_running, step.stake);
        m_out.lowest = std::min(m_out.lowest, m_running);
        m_out.drawdown = std::max(m_out.drawdown, plancalc::subchecked(m_peak, m_running));
    }

    const int next = m_steps->next(m_current, m_second, m_latest);
    step.hit = next == Tsteps::none;
    if (step.hit && placed) {
        step.won = row[plancalc::prizecolumn];
        m_plan.won = addchecked(m_plan.won, step.won);
        m_out.won = addchecked(m_out.won, step.won);
        m_running = addchecked(m_running, step.won);
        m_peak = std::max(m_peak, m_running);
    }
    m_out.running.push_back(m_running);

    if (step.hit || m_plan.periods == qint64(table.size())) {
        step.bust = !step.hit;
        m_plan.end = step.hit ? ending::hit : ending::bust;
        ++(step.hit ? m_out.hits : m_out.busts);
        m_out.largestplancash = std::max(m_out.largestplancash, m_plan.staked);
        m_out.plans.push_back(m_plan);
        // As after a hit: a new plan from this draw (and the one before it).
        begin();
    } else {
        m_current = next;
    }
    return step;
}

void Tplay::resettle(const settings &how)
{
    if (m_plan.periods > 0)
        throw AppError(u"计划进行中，不能更改设置"_s);
    m_how = how;
    m_steps = std::make_unique<Tsteps>(how.type, how.mode);
    m_current = notstarted;
    if (m_draws >= firstbet(how.type))
        begin();
}

outcome Tplay::finish() &&
{
    if (m_plan.periods > 0) {
        m_out.largestplancash = std::max(m_out.largestplancash, m_plan.staked);
        m_out.plans.push_back(m_plan);
    }
    return std::move(m_out);
}

} // namespace replay
