// The ledger's rules, with no file and no widget: its entries played one after
// another through the replay's own plan and money, the bet it proposes next (or
// why none), and the risk in figures. The same entries always give the same
// ledger.
#pragma once

#include "replay/play.h"
#include "replay/prepare.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace track {

// The settings plans are played with, as checked by the replay's prepare(),
// and the planner's table worked out from them.
struct setup
{
    replay::settings how;
    plancalc::inputs in;
    qint64 longest = 0;
    std::optional<qint64> stoploss;   // no bet once the result is at or below -stoploss
    std::optional<qint64> takeprofit; // no bet once the result is at or above it
    plancalc::plantabletype table;
    std::optional<qint64> bankroll; // the money a new ledger starts with; later settings keep it
};

// What a player gives for new settings, as typed; empty texts take the defaults.
struct setuprequest
{
    replay::request plan; // its bankroll is the ledger's starting money
    QString stoploss, takeprofit;
};

// A setup, or the refusal in the replay's words.
std::variant<setup, replay::refusal> setupof(const setuprequest &given);

enum class entrykind { settings, draw, deposit, withdrawal };

struct entry
{
    qint64 id = 0;
    qint64 at = 0; // when it was entered: seconds since 1970, UTC
    entrykind kind = entrykind::draw;
    QString draw;  // three digits, or five as typed
    QString label; // 期号 or date, as typed; may be empty
    bool placed = true; // the proposed bet was placed as proposed
    qint64 amount = 0;  // a deposit or a withdrawal
    QString note;
    std::shared_ptr<const setup> settings; // a settings entry's
    QString undone; // when it was undone; empty while in effect
    bool ineffect() const { return undone.isEmpty(); }
};

// A time as the file and the CSV write it: "2026-12-13T06:21:18Z"; and back,
// none for anything else.
QString timetext(qint64 at);
std::optional<qint64> timeof(QByteArrayView text);

// A draw as a player types it: three digits, or five for 时时彩, with or without
// blanks or joins ("385", "3 8 5", "12345"); its three digits, or none.
std::optional<QString> drawof(const QString &typed, history::positions positions);
// "2024001" → "2024002": a 期号 of digits counted on; none for anything else.
QString nextlabel(const QString &label);

// The bet the next draw decides.
struct nextbet
{
    qint64 period = 0, of = 0; // 第k期/共N期
    planrules::plan plan;
    qint64 multiple = 0, stake = 0;
    qint64 planstaked = 0; // what this plan has staked before it
    qint64 prize = 0;      // paid if it hits
    qint64 ifhit = 0;      // this plan's result if it hits: prize - everything it staked
};

struct risk
{
    double hit = 0;             // this period's bet hits
    double bustfromhere = 0;    // every period left misses
    qint64 bustcost = 0;        // what this plan then loses
    std::optional<double> stakeshare; // the stake as a share of the money there is
};

// One line of the ledger's history, for the table, the chart and the CSV.
// Kept small: a ledger holds one for every entry.
struct line
{
    const entry *source = nullptr;
    const QString *words = nullptr; // the plan bet on, or the entry's kind in words; the book's
    qint64 multiple = 0, stake = 0, won = 0;
    qint64 running = 0;             // the ledger's result after it
    std::optional<qint64> bankroll; // the money after it
    qint32 period = 0, of = 0;      // 0: no bet decided by this entry
    bool placed = false, hit = false, bust = false;
    const QString &plantext() const { return *words; }
};

class Tbook
{
public:
    // From the first entry, the ledger's settings; its bankroll (if any) the starting money.
    explicit Tbook(const entry &created);
    // Its lines point into it.
    Tbook(const Tbook &) = delete;
    Tbook &operator=(const Tbook &) = delete;

    // Why this entry cannot be added now (settings while a plan runs, a
    // withdrawal of more than there is, an amount that would overflow), or none.
    std::optional<QString> refusalof(const entry &e) const;
    // Room for the lines of this many entries, made at once.
    void reserve(size_t entries);
    // Plays an entry in effect; an undone one is only listed. Fails where
    // refusalof() would refuse.
    void apply(const entry &e);

    const setup &current() const { return *m_setup; }
    const std::vector<line> &lines() const { return m_lines; }
    const replay::outcome &result() const { return m_play.result(); }
    qint64 draws() const { return m_draws; }
    qint64 placedbets() const { return m_placed; }

    std::optional<qint64> startmoney() const { return m_start; }
    qint64 deposits() const { return m_deposits; }
    qint64 withdrawals() const { return m_withdrawals; }
    // The money there is now: start + deposits - withdrawals + result.
    std::optional<qint64> money() const;

    // The plan's next period, once the plan has started.
    std::optional<nextbet> upcoming() const;
    // Why no bet is proposed for the next draw; none when one is.
    std::optional<QString> whynobet() const;
    // The bet proposed for the next draw: the next period's, when nothing stands against it.
    std::optional<nextbet> proposed() const;
    risk riskof(const nextbet &next) const;
    // A plan is running: settings cannot change.
    bool planrunning() const { return m_play.plan().periods > 0; }
    // The last label, for the next one to follow.
    QString lastlabel() const { return m_lastlabel; }

private:
    std::shared_ptr<const setup> m_setup;
    replay::Tplay m_play;
    const QString &plantextof(const planrules::plan &p);
    // whynobet() for the next bet worked out already, and the reason alone.
    enum class nobet { starting, notable, stoploss, takeprofit, money };
    std::optional<nobet> nobetfor(const std::optional<nextbet> &next) const;
    std::optional<QString> whynobetfor(const std::optional<nextbet> &next) const;
    // The one copy of a line's words, shared by every line that says them.
    const QString *wordsof(const QString &text);
    line lineof(const entry &e, const QString &text);

    std::vector<line> m_lines;
    std::deque<std::pair<planrules::plan, QString>> m_plantexts;
    std::deque<QString> m_words;
    std::optional<qint64> m_start;
    qint64 m_deposits = 0, m_withdrawals = 0;
    qint64 m_draws = 0, m_placed = 0;
    QString m_lastlabel;
};

// "本期中出的概率25%；本计划已连续5期未中，若再连续6期未中即爆仓（概率17.8%），将亏损3,951,000元；本期投注占本金的12%"
QString risktext(const nextbet &next, const risk &r);
// "第3期/共11期 百十位奇偶：倍数4，投注2,000元，本计划已投注1,500元；若中出奖金4,160元，本计划盈利660元"
QString nexttext(const nextbet &next);
// The kind of an entry in words: "开奖", "追加本金", "取出", "更改设置".
QString kindtext(entrykind kind);
QString setuptext(const setup &s);

} // namespace track
