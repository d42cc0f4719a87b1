#include "replay/simulate.h"

#include "planner/plancalc.h"
#include "replay/chartdata.h"
#include "toolkit/apperror.h"

#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace simulate {
namespace {

quint64 splitmix(quint64 &state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// xoshiro256**, its state filled by splitmix64 from the seed and the history's
// index, so history i draws the same bets on whichever thread plays it.
class generator
{
public:
    generator(quint64 seed, quint64 index)
    {
        quint64 state = seed;
        quint64 mixedindex = index;
        state = splitmix(state) ^ splitmix(mixedindex);
        for (quint64 &word : m_s)
            word = splitmix(state);
    }

    quint64 next()
    {
        const quint64 result = rotl(m_s[1] * 5, 7) * 9;
        const quint64 t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 45);
        return result;
    }

private:
    static quint64 rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
    quint64 m_s[4];
};

// The setup as the inner loop wants it. Under random draws every period of a
// plan hits with the same chance, so a plan's length follows a geometric law cut
// at its last period: one random word decides a whole plan.
struct plan
{
    std::vector<qint64> prizes;
    std::vector<qint64> spent; // stakes of periods 1..k together
    std::vector<qint64> need;  // with a bankroll: the history stops before period k's stake when running < need[k-1]
    std::vector<quint64> cut;  // a plan hits by period k when the word is below cut[k-1]
    int groupbits = 0;         // for a chance of 1/4 or 1/8: the bits a trial takes, else 0
    bool bankroll = false;
    bool always = false; // a chance of 1
    qint64 bets = 0;
    quint64 seed = 0;
};

// Whether no running result can leave 64 bits: it moves by at most
// |stake| + |prize| a bet.
bool cannotoverflow(const std::vector<qint64> &stakes, const std::vector<qint64> &prizes, qint64 bets)
{
    qint64 step = 0;
    for (size_t k = 0; k < stakes.size(); ++k) {
        const qint64 stake = stakes[k], prize = prizes[k];
        if (stake == std::numeric_limits<qint64>::min() || prize == std::numeric_limits<qint64>::min())
            return false;
        qint64 move;
        if (qAddOverflow(std::abs(stake), std::abs(prize), &move))
            return false;
        step = std::max(step, move);
    }
    qint64 bound;
    return !qMulOverflow(step, bets, &bound);
}

struct outcome
{
    qint64 final = 0;
    bool ruined = false;
};

qint64 add(qint64 a, qint64 b, bool checked)
{
    return checked ? plancalc::addchecked(a, b) : a + b;
}

qint64 sub(qint64 a, qint64 b, bool checked)
{
    return checked ? plancalc::subchecked(a, b) : a - b;
}

// Trials of a chance 2^-bits, `bits` random bits each: a trial hits when they
// are all zero. The bits of a word are used up before the next is drawn, so a
// plan of the usual few periods costs a fraction of a random word.
template <int bits>
class trials
{
public:
    explicit trials(generator &random) : m_random(random) {}

    // The first of the next `most` trials that hits (from 0), or `most` when
    // none does; exactly the trials up to it are used.
    qint64 firsthit(qint64 most)
    {
        qint64 done = 0;
        for (;;) {
            if (m_left == 0) {
                m_word = m_random.next();
                m_left = pergroup;
            }
            // The low bit of each group, set when the group has any bit set.
            quint64 any = m_word;
            for (int i = 1; i < bits; ++i)
                any |= m_word >> i;
            const int bitsleft = m_left * bits;
            const quint64 valid = bitsleft >= 64 ? ~quint64(0) : (quint64(1) << bitsleft) - 1;
            const quint64 zero = ~any & lowbits & valid;
            const qint64 wanted = most - done;
            if (zero != 0) {
                const int group = std::countr_zero(zero) / bits;
                if (group < wanted) {
                    use(group + 1);
                    return done + group;
                }
            }
            const int taken = int(std::min<qint64>(m_left, wanted));
            use(taken);
            done += taken;
            if (done == most)
                return most;
        }
    }

private:
    static constexpr int pergroup = 64 / bits;
    static constexpr quint64 lowbits = [] {
        quint64 low = 0;
        for (int g = 0; g < pergroup; ++g)
            low |= quint64(1) << (g * bits);
        return low;
    }();

    void use(int groups)
    {
        m_left -= groups;
        m_word = m_left == 0 ? 0 : m_word >> (groups * bits);
    }

    generator &m_random;
    quint64 m_word = 0;
    int m_left = 0;
};

// One history, a plan at a time; gives up early (its figures unused) once
// `stop` is set.
template <bool checked, int groupbits>
outcome play(const plan &p, qint64 index, const std::atomic<bool> &stop)
{
    generator random(p.seed, quint64(index));
    trials<std::max(groupbits, 1)> bits(random);
    const qint64 periods = qint64(p.spent.size());
    qint64 running = 0;
    qint64 plans = 0;
    for (qint64 left = p.bets; left > 0;) {
        if ((++plans & 0xFFF) == 0 && stop.load(std::memory_order_relaxed))
            break;
        // The period it hits at (from 0), or `periods` for a bust.
        qint64 hit = 0;
        if constexpr (groupbits > 0) {
            // Only the trials the history still has room for are drawn.
            hit = bits.firsthit(std::min(left, periods));
            if (hit == std::min(left, periods))
                hit = periods;
        } else if (!p.always) {
            const quint64 word = random.next();
            while (hit < periods && word >= p.cut[size_t(hit)])
                ++hit;
        }
        const qint64 played = std::min(left, hit < periods ? hit + 1 : periods);
        if (p.bankroll && running < p.need[size_t(played - 1)]) {
            // The bankroll runs out within the plan: before the first stake it cannot pay.
            const auto first = std::upper_bound(p.need.begin(), p.need.begin() + played, running);
            const qint64 paid = first - p.need.begin();
            return {paid > 0 ? sub(running, p.spent[size_t(paid - 1)], checked) : running, true};
        }
        running = sub(running, p.spent[size_t(played - 1)], checked);
        if (hit < played)
            running = add(running, p.prizes[size_t(hit)], checked);
        left -= played;
    }
    return {running, false};
}

// The one loop for these chances and sums, made for them at compile time.
template <bool checked>
outcome (*playerfor(int groupbits))(const plan &, qint64, const std::atomic<bool> &)
{
    switch (groupbits) {
    case 2:
        return play<checked, 2>;
    case 3:
        return play<checked, 3>;
    default:
        return play<checked, 0>;
    }
}

auto playerfor(int groupbits, bool checked)
{
    return checked ? playerfor<true>(groupbits) : playerfor<false>(groupbits);
}

plan planof(const setup &s)
{
    if (s.stakes.size() != s.prizes.size())
        throw AppError(u"计划表的各列长度不一致"_s);
    if (!(s.hit >= 0 && s.hit <= 1))
        throw AppError(u"中出概率必须在0到1之间"_s);
    if (s.bets < 0 || s.runs < 0)
        throw AppError(u"模拟次数和投注期数不能为负"_s);
    if (s.bankroll && *s.bankroll < 0)
        throw AppError(u"本金不能为负"_s);
    for (const qint64 stake : s.stakes)
        if (stake < 0)
            throw AppError(u"投注不能为负"_s);
    plan p;
    p.prizes = s.prizes;
    // With no plan to play every history stays at 0.
    p.bets = s.stakes.empty() ? 0 : s.bets;
    p.seed = s.seed;
    p.always = s.hit >= 1;
    // 1/4 and 1/8, the chances of the plans: a trial is a group of random bits.
    for (const int bits : {2, 3})
        if (s.hit == std::ldexp(1.0, -bits))
            p.groupbits = bits;
    qint64 spent = 0;
    long double miss = 1;
    for (const qint64 stake : s.stakes) {
        spent = plancalc::addchecked(spent, stake);
        p.spent.push_back(spent);
        // The chance of a hit by this period, as a share of 2^64.
        miss *= 1.0L - (long double)s.hit;
        const long double by = std::ldexp(1.0L - miss, 64);
        p.cut.push_back(by >= std::ldexp(1.0L, 64) ? std::numeric_limits<quint64>::max() : quint64(by));
    }
    if (s.bankroll) {
        p.bankroll = true;
        // Before period k's stake the running result is r - spent[k-1] (no prize
        // yet in this plan); the history stops when that is below stake - bankroll.
        for (const qint64 total : p.spent)
            p.need.push_back(plancalc::subchecked(total, *s.bankroll));
    }
    return p;
}

// The work shared by the threads: histories handed out in chunks, each result
// written to its own slot.
struct pool
{
    pool(const plan &played, std::vector<outcome> &results) : p(played), outcomes(results) {}

    const plan &p;
    std::vector<outcome> &outcomes;
    qint64 chunk = 1;
    outcome (*player)(const plan &, qint64, const std::atomic<bool> &) = nullptr;
    std::atomic<qint64> next{0};
    std::atomic<qint64> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    int active = 0;
    std::exception_ptr error;

    void work()
    {
        try {
            const qint64 runs = qint64(outcomes.size());
            while (!stop.load(std::memory_order_relaxed)) {
                const qint64 from = next.fetch_add(chunk);
                if (from >= runs)
                    break;
                const qint64 to = std::min(runs, from + chunk);
                for (qint64 i = from; i < to; ++i)
                    outcomes[size_t(i)] = player(p, i, stop);
                done.fetch_add(to - from);
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!error)
                error = std::current_exception();
            stop = true;
        }
        const std::lock_guard lock(mutex);
        --active;
        finished.notify_all();
    }
};

int threadcount(int wanted, qint64 chunks)
{
    int n = wanted > 0 ? wanted : int(std::thread::hardware_concurrency());
    n = std::clamp(n, 1, 64);
    return int(std::min<qint64>(n, std::max<qint64>(chunks, 1)));
}

} // namespace

result run(const setup &s, const std::function<bool(qint64 done, qint64 total)> &progress)
{
    const plan p = planof(s);
    result r;
    r.seed = s.seed;
    std::vector<outcome> outcomes(size_t(s.runs));

    pool work(p, outcomes);
    // About a quarter of a million bets a chunk: small enough to share out
    // evenly and to notice a cancel soon.
    work.chunk = std::clamp<qint64>((qint64(1) << 18) / std::max<qint64>(p.bets, 1), 1, 256);
    work.player = playerfor(p.groupbits, !cannotoverflow(s.stakes, s.prizes, p.bets));
    const int threads = threadcount(s.threads, (s.runs + work.chunk - 1) / work.chunk);

    // Whatever leaves this block, a throwing progress callback included, the
    // workers are stopped and joined first.
    struct crew
    {
        pool &work;
        std::vector<std::thread> threads;
        ~crew()
        {
            if (threads.empty())
                return;
            work.stop = true;
            for (std::thread &t : threads)
                t.join();
        }
    } workers{work, {}};
    workers.threads.reserve(size_t(threads));
    bool cancelled = false;
    {
        std::unique_lock lock(work.mutex);
        for (int t = 0; t < threads; ++t) {
            workers.threads.emplace_back([&work] { work.work(); });
            ++work.active;
        }
        while (!work.finished.wait_for(lock, std::chrono::milliseconds(50), [&work] { return work.active == 0; })) {
            if (progress && !cancelled) {
                lock.unlock();
                const bool goon = progress(work.done.load(), s.runs);
                lock.lock();
                if (!goon) {
                    cancelled = true;
                    work.stop = true;
                }
            }
        }
    }
    for (std::thread &w : workers.threads)
        w.join();
    workers.threads.clear();
    if (work.error)
        std::rethrow_exception(work.error);
    if (cancelled) {
        r.cancelled = true;
        return r;
    }

    r.runs = s.runs;
    r.finals.reserve(outcomes.size());
    qint64 ruined = 0, losses = 0;
    for (const outcome &o : outcomes) {
        r.finals.push_back(o.final);
        ruined += o.ruined;
        losses += o.final < 0;
    }
    std::sort(r.finals.begin(), r.finals.end());
    if (r.runs == 0)
        return r;
    if (s.bankroll) {
        const interval i = wilson(ruined, r.runs);
        r.ruin = double(ruined) / double(r.runs);
        r.ruinlow = i.low;
        r.ruinhigh = i.high;
    }
    r.median = quantile(r.finals, 0.5);
    r.p05 = quantile(r.finals, 0.05);
    r.p95 = quantile(r.finals, 0.95);
    r.lossshare = double(losses) / double(r.runs);
    return r;
}

double quantile(const std::vector<qint64> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    const double position = std::clamp(q, 0.0, 1.0) * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(position));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double low = double(sorted[below]), high = double(sorted[above]);
    return low + (position - double(below)) * (high - low);
}

interval wilson(qint64 hits, qint64 trials)
{
    constexpr double z = 1.959963984540054; // the normal's 97.5 % point
    const double n = double(trials), phat = double(hits) / n;
    const double denominator = 1 + z * z / n;
    const double centre = (phat + z * z / (2 * n)) / denominator;
    const double half = z * std::sqrt(phat * (1 - phat) / n + z * z / (4 * n * n)) / denominator;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

histogram histogramof(const std::vector<qint64> &sorted, int bins)
{
    histogram h;
    if (sorted.empty())
        return h;
    bins = std::max(bins, 1);
    // In double: exact for any sum of money below 2^53, and the bins only place.
    const double low = double(sorted.front()), high = double(sorted.back());
    // Whole money: no bin narrower than 1.
    const double raw = (high - low) / bins;
    const double width = raw <= 1 ? 1 : replay::roundstep(raw, false);
    const double first = std::floor(low / width) * width;
    const qint64 count = std::clamp<qint64>(qint64(std::floor((high - first) / width)) + 1, 1, qint64(bins) * 10);
    h.counts.assign(size_t(count), 0);
    for (qint64 i = 0; i <= count; ++i)
        h.edges.push_back(first + double(i) * width);
    for (const qint64 v : sorted) {
        const qint64 bin = std::clamp<qint64>(qint64(std::floor((double(v) - first) / width)), 0, count - 1);
        ++h.counts[size_t(bin)];
    }
    return h;
}

} // namespace simulate
