#include "replay/history.h"

#include "replay/cells.h"
#include "replay/encoding.h"
#include "replay/orderkeys.h"
#include "replay/workbook.h"

#include "toolkit/apperror.h"
#include "toolkit/textfile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace history {
namespace {


[[noreturn]] void outofmemory()
{
    throw AppError(u"内存不足"_s, errorkind::memory);
}

QString hex(uint value, int width)
{
    return QString::number(value, 16).rightJustified(width, u'0');
}

// ---- The reader --------------------------------------------------------------

// The fields of a line read line by line: its cells, each with its count of
// digits when it is all digits (else -1).
struct field
{
    int start, end;
    int digits;
};

struct candidate
{
    int first, last; // fields
    int digits;      // 3 or 5
};

// Cells that a row of a table may start with when it is a total.
bool istotal(QStringView text)
{
    for (const QStringView word : {u"合计", u"总计", u"小计", u"平均", u"统计"})
        if (text.startsWith(word))
            return true;
    return false;
}

class reader
{
public:
    reader(const readoptions &how, layout columns, qint64 expected) : m_how(how)
    {
        result.columns = std::move(columns);
        m_table = result.columns.table && result.columns.refusal.isEmpty();
        result.history.reserve(expected);
    }

    // A line of at most `longestline` characters: ASCII bytes or UTF-16.
    template <class C>
    void line(const C *s, int n, qint64 lineno);

    void toolong(qint64 lineno, const QString &start)
    {
        m_seencontent = true;
        bad(lineno, badkind::toolong, u"行太长"_s, start);
    }
    void unreadable(qint64 lineno, const QString &text)
    {
        m_seencontent = true;
        bad(lineno, badkind::unreadable, u"含有无法识别的字符"_s, text);
    }
    parsed finish();

    parsed result;
    // The UTF-8 bytes of the line being read, when it was decoded into a buffer.
    const char *rawline = nullptr;
    int rawsize = 0;

private:
    bool wanted() const { return result.bad.size() < size_t(shownbad); }
    void bad(qint64 lineno, badkind kind, const QString &reason, const QString &text)
    {
        ++result.badcount;
        if (wanted())
            result.bad.push_back({lineno, reason, shown(text), kind});
    }
    template <class C>
    void bad(qint64 lineno, badkind kind, const QString &reason, const C *s, int n)
    {
        ++result.badcount;
        if (wanted())
            result.bad.push_back({lineno, reason, shown(textof(s, 0, n)), kind});
    }
    template <class C>
    void skip(qint64 lineno, const QString &reason, const C *s, int n)
    {
        ++result.skippedcount;
        if (result.skipped.size() < size_t(shownbad))
            result.skipped.push_back({lineno, reason, shown(textof(s, 0, n))});
    }
    template <class C>
    void byline(const C *s, int n, qint64 lineno, bool first = false);
    template <class C>
    void byrow(const C *s, int n, qint64 lineno);
    template <class C>
    void offtable(const C *s, int n, qint64 lineno);
    template <class C>
    bool order(orderkey key, qint64 lineno, const C *s, int n);
    template <class C>
    void keep(const C *s, int number, int a1, int b1, int a2, int b2, bool spaced = false);
    template <class C>
    bool haskeyfield(const C *s);

    readoptions m_how;
    bool m_table = false;
    celllist m_cells;
    std::array<field, mostcells> m_fields;
    bool m_seencontent = false;
    bool m_seendraw = false;
    QByteArray m_label; // a label put together from pieces of the line
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};

    // The order: each step from one keyed line to the next rises or falls. A
    // step keeps the keys around it, so that the line out of place can be told
    // once the file's way is known.
    struct step
    {
        qint64 line;
        QString text; // the line, shown
        orderkey key;
        qint64 previousline;
        QString previoustext;
        orderkey previous, beforeprevious, next; // kind none when there is none
    };
    keykind m_filekind = keykind::none;
    orderkey m_previous, m_beforeprevious;
    qint64 m_previousline = 0;
    // The previous keyed line, where it lies in the input: ASCII, UTF-8 or UTF-16.
    enum class form : quint8 { ascii, utf8, utf16 } m_previousform = form::ascii;
    const void *m_previousat = nullptr;
    int m_previoussize = 0;
    qint64 m_rises = 0, m_falls = 0;
    std::vector<step> m_risesteps, m_fallsteps;
    std::vector<step> *m_waiting = nullptr; // the steps whose last waits for the key after it
    // Period numbers that skip some within a year, each way.
    struct gaps
    {
        qint64 count = 0;
        QStringList shown;
    } m_risegaps, m_fallgaps;
    void notegap(const orderkey &key, int way);
    int m_mdyear = 5000;       // the year of dates written without one, counted across new years
    int m_mdmonth = 0;
};

template <class C>
void reader::line(const C *s, int n, qint64 lineno)
{
    int first = 0;
    while (first < n && isseparator(at(s, first)))
        ++first;
    if (first == n || at(s, first) == u'#')
        return;
    const bool wasfirst = !m_seencontent;
    m_seencontent = true;
    if (first + 1 < n && at(s, first) == u'/' && at(s, first + 1) == u'/') {
        skip(lineno, u"备注"_s, s, n);
        return;
    }
    if constexpr (sizeof(C) == 2) {
        // What the decoder could not read.
        if (std::find(s, s + n, char16_t(0xFFFD)) != s + n) {
            bad(lineno, badkind::unreadable, u"含有无法识别的字符"_s, s, n);
            return;
        }
    }
    if (!m_table) {
        byline(s, n, lineno, wasfirst);
        return;
    }
    const layout &l = result.columns;
    if (lineno <= l.headerline) {
        if (lineno == l.headerline)
            result.header = shown(textof(s, 0, n));
        else
            skip(lineno, u"标题"_s, s, n);
        return;
    }
    splitcells(s, n, l.delim, m_cells);
    if (m_cells.size() == l.columns)
        byrow(s, n, lineno);
    else
        offtable(s, n, lineno);
}

// A row of the table, read by its columns.
template <class C>
void reader::byrow(const C *s, int n, qint64 lineno)
{
    const layout &l = result.columns;
    const auto cellview = [&](int column) {
        const cell &c = m_cells[column];
        return std::pair{c.start, c.end};
    };
    orderkey key;
    bool haskey = false;
    if (l.key >= 0) {
        const cell &c = m_cells[l.key];
        const auto [a, b] = cellview(l.key);
        // A period number the split has read already, as most are.
        if (c.digits == b - a && c.value >= 0 && b > a) {
            key = {keykind::period, c.value, -1, b - a};
            haskey = true;
        } else
            haskey = readkey(s, a, b, key);
        int seconds = 0;
        if (haskey && l.time >= 0 && key.minor < 0) {
            const auto [ta, tb] = cellview(l.time);
            if (readtime(s, ta, tb, seconds))
                key.minor = seconds;
        }
    }

    std::array<int, 5> digits{};
    int count = 0;
    bool malformed = false, empty = true, padded = false;
    if (l.drawcells == 1) {
        const cell &c = m_cells[l.draw];
        const auto [a, b] = cellview(l.draw);
        if (c.digits == 3 && b - a == 3 && c.value >= 0) {
            digits = {int(c.value / 100), int(c.value / 10 % 10), int(c.value % 10), 0, 0};
            count = 3;
        } else
            count = drawdigits(s, a, b, digits);
        empty = count == 0;
        if (count == 1 || count == 2) {
            // A number a spreadsheet wrote without its zeros: 21 for 021.
            if (l.pad && b - a == count) {
                const std::array<int, 5> read = digits;
                digits = {};
                for (int k = 0; k < count; ++k)
                    digits[size_t(3 - count + k)] = read[size_t(k)];
                padded = true;
                count = 3;
            } else
                malformed = true;
        } else if (count != 0 && count != 3 && count != 5)
            malformed = true;
    } else {
        for (int k = 0; k < l.drawcells; ++k) {
            const auto [a, b] = cellview(l.draw + k);
            std::array<int, 5> one{};
            const int got = drawdigits(s, a, b, one);
            empty = empty && got == 0;
            if (got == 1 && b - a == 1)
                digits[size_t(k)] = one[0];
            else
                malformed = true;
        }
        count = l.drawcells;
    }
    const auto [firsta, firstb] = cellview(0);
    const bool total = !haskey && istotal(QStringView(textof(s, firsta, firstb)));
    // A row with no draw: not yet drawn, a total, or no data at all; a total
    // whatever its draw cell holds ("共25期"), and before the rows of a table of
    // periods or dates a row with neither ("福彩3D 2024").
    if (empty || total || (malformed && l.key >= 0 && !haskey && !m_seendraw)) {
        skip(lineno,
             haskey       ? u"未开奖"_s
             : total      ? u"合计"_s
             : m_seendraw ? u"不是开奖数据"_s
                          : u"标题"_s,
             s, n);
        return;
    }
    if (malformed) {
        bad(lineno, badkind::nodraw, u"开奖号码有误"_s, s, n);
        return;
    }
    size_t offset = 0;
    if (count == 5) {
        ++result.fivedigit;
        offset = fiveoffset(m_how.five);
    }
    const int number = digits[offset] * 100 + digits[offset + 1] * 10 + digits[offset + 2];
    if (haskey && !order(key, lineno, s, n))
        return;
    m_seendraw = true;
    result.padded += padded;
    // The label is what orders the row: the period, or the date with its time;
    // without them, the row's first other cell.
    if (l.key < 0) {
        const int other = l.draw > 0 ? 0 : l.drawcells;
        if (other < m_cells.size())
            keep(s, number, m_cells[other].start, m_cells[other].end, 0, 0);
        else
            keep(s, number, 0, 0, 0, 0);
    }
    else if (l.time >= 0)
        keep(s, number, m_cells[l.key].start, m_cells[l.key].end, m_cells[l.time].start, m_cells[l.time].end, true);
    else
        keep(s, number, m_cells[l.key].start, m_cells[l.key].end, 0, 0);
}

// A line of a table whose cells do not fit it: a title or footer is skipped; a
// line that carries a key of the table is read as a line.
template <class C>
void reader::offtable(const C *s, int n, qint64 lineno)
{
    if (!m_seendraw) {
        skip(lineno, u"标题"_s, s, n);
        return;
    }
    if (result.columns.key < 0) {
        bool digits = false;
        for (int i = 0; i < n && !digits; ++i)
            digits = digitof(at(s, i)) >= 0;
        if (digits)
            bad(lineno, badkind::nodraw, u"与其他行的列不同"_s, s, n);
        else
            skip(lineno, u"不是开奖数据"_s, s, n);
        return;
    }
    splitcells(s, n, delimiter::blanks, m_cells);
    if (!haskeyfield(s)) {
        skip(lineno, u"不是开奖数据"_s, s, n);
        return;
    }
    byline(s, n, lineno);
}

// One of the fields in m_cells is a key like the table's.
template <class C>
bool reader::haskeyfield(const C *s)
{
    const layout &l = result.columns;
    for (int k = 0; k < m_cells.size(); ++k) {
        orderkey key;
        if (readkey(s, m_cells[k].start, m_cells[k].end, key) && key.kind == l.keys
            && (key.kind != keykind::period || key.width == l.keywidth))
            return true;
    }
    return false;
}

// A line read on its own: the draw is the one field of three or five digits,
// or the one run of three or five one-digit fields. The `first` line with
// content and no digits is the header.
template <class C>
void reader::byline(const C *s, int n, qint64 lineno, bool first)
{
    splitcells(s, n, delimiter::blanks, m_cells);
    const int nf = m_cells.size();
    for (int k = 0; k < nf; ++k) {
        const cell &c = m_cells[k];
        int digits = 0;
        for (int i = c.start; i < c.end; ++i) {
            const char16_t ch = at(s, i);
            digits += ch < 0x80 ? (ch >= u'0' && ch <= u'9') : digitof(ch) >= 0;
        }
        m_fields[size_t(k)] = {c.start, c.end, digits == c.end - c.start ? digits : -1};
    }
    const auto fieldat = [this](int k) -> const field & { return m_fields[size_t(k)]; };

    // The candidate draws. Three are enough to know whether one is left after
    // the first-field rule.
    std::array<candidate, 3> candidates;
    int found = 0;
    const auto add = [&](const candidate &c) {
        if (found < 3)
            candidates[size_t(found)] = c;
        ++found;
    };
    int wrongrun = 0;
    bool anydigits = false;
    for (int k = 0; k < nf;) {
        const field &f = fieldat(k);
        anydigits = anydigits || f.digits > 0;
        if (f.digits == 1) {
            int j = k + 1;
            while (j < nf && fieldat(j).digits == 1)
                ++j;
            const int run = j - k;
            if (run == 3 || run == 5)
                add({k, j - 1, run});
            else if ((run == 4 || run >= 6) && wrongrun == 0)
                wrongrun = run;
            k = j;
        } else {
            if (f.digits == 3 || f.digits == 5)
                add({k, k, f.digits});
            ++k;
        }
    }
    if (wrongrun > 0) {
        bad(lineno, badkind::ambiguous, QString::number(wrongrun) + u"个一位数字，无法确定开奖号码"_s, s, n);
        return;
    }
    // "24001 385": a first field that could be a draw is the period number.
    int chosen = 0;
    if (found >= 2 && candidates[0].first == 0 && candidates[0].last == 0) {
        chosen = 1;
        --found;
    }
    if (found == 0) {
        if (first && !anydigits) {
            result.header = shown(textof(s, 0, n));
            return;
        }
        bad(lineno, badkind::nodraw, u"没有开奖号码"_s, s, n);
        return;
    }
    if (found >= 2) {
        bad(lineno, badkind::ambiguous, u"一行有两个开奖号码"_s, s, n);
        return;
    }

    const candidate draw = candidates[size_t(chosen)];
    std::array<int, 5> digits{};
    int count = 0;
    if (draw.first == draw.last) {
        const field &f = fieldat(draw.first);
        for (int i = f.start; i < f.end; ++i)
            digits[size_t(count++)] = digitof(at(s, i));
    } else {
        for (int k = draw.first; k <= draw.last; ++k)
            digits[size_t(count++)] = digitof(at(s, fieldat(k).start));
    }
    size_t offset = 0;
    if (draw.digits == 5) {
        ++result.fivedigit;
        offset = fiveoffset(m_how.five);
    }
    const int number = digits[offset] * 100 + digits[offset + 1] * 10 + digits[offset + 2];

    // The order key: the first field of the label that is one, those before the
    // draw first; a date may have its time in the field after it.
    orderkey key;
    const auto tryfield = [&](int k, int limit) {
        const field &f = fieldat(k);
        if (!readkey(s, f.start, f.end, key))
            return false;
        int seconds = 0;
        if ((key.kind == keykind::date || key.kind == keykind::monthday) && key.minor < 0 && k + 1 < limit
            && readtime(s, fieldat(k + 1).start, fieldat(k + 1).end, seconds))
            key.minor = seconds;
        return true;
    };
    bool haskey = false;
    for (int k = 0; k < draw.first && !haskey; ++k)
        haskey = tryfield(k, draw.first);
    for (int k = draw.last + 1; k < nf && !haskey; ++k)
        haskey = tryfield(k, nf);
    if (haskey && !order(key, lineno, s, n))
        return;
    m_seendraw = true;
    // The label: the line without its draw.
    const bool before = draw.first > 0, after = draw.last + 1 < nf;
    const int drawstart = fieldat(draw.first).start;
    const int afterstart = after ? fieldat(draw.last + 1).start : 0;
    const int lineend = fieldat(nf - 1).end;
    const int beforestart = fieldat(0).start;
    if (before && after)
        keep(s, number, beforestart, drawstart, afterstart, lineend);
    else if (before)
        keep(s, number, beforestart, fieldat(draw.first - 1).end, 0, 0);
    else if (after)
        keep(s, number, afterstart, lineend, 0, 0);
    else
        keep(s, number, 0, 0, 0, 0);
}

// Keeps the draw with its label: s[a1..b1) and s[a2..b2), `spaced` by a blank.
template <class C>
void reader::keep(const C *s, int number, int a1, int b1, int a2, int b2, bool spaced)
{
    const bool joined = spaced && b2 > a2;
    if constexpr (sizeof(C) == 1) {
        const auto piece = [s](int a, int b) { return QByteArrayView(s + a, b - a); };
        if (b2 <= a2) {
            result.history.appendutf8(number, piece(a1, b1));
            return;
        }
        m_label.clear();
        m_label.append(piece(a1, b1));
        if (joined)
            m_label.append(' ');
        m_label.append(piece(a2, b2));
        result.history.appendutf8(number, m_label);
    } else {
        // Back to UTF-8 in a buffer kept from line to line.
        const QStringView first(s + a1, b1 - a1), second(s + a2, std::max(0, b2 - a2));
        m_label.resize(3 * (first.size() + second.size()) + 1);
        char *out = m_encoder.appendToBuffer(m_label.data(), first);
        if (joined)
            *out++ = ' ';
        out = m_encoder.appendToBuffer(out, second);
        result.history.appendutf8(number, QByteArrayView(m_label.constData(), out - m_label.constData()));
    }
}

template <class C>
bool reader::order(orderkey key, qint64 lineno, const C *s, int n)
{
    if (key.kind == keykind::monthday) {
        // Without a year: a month far from the last one is across a new year.
        const int month = int(key.major / 100);
        if (m_mdmonth >= 10 && month <= 3)
            ++m_mdyear;
        else if (m_mdmonth != 0 && m_mdmonth <= 3 && month >= 10)
            --m_mdyear;
        m_mdmonth = month;
        key.major += qint64(m_mdyear) * 10000;
    }
    const auto remember = [&] {
        if (m_waiting) {
            m_waiting->back().next = key;
            m_waiting = nullptr;
        }
        m_beforeprevious = m_previous;
        m_previous = key;
        m_previousline = lineno;
        if constexpr (sizeof(C) == 1) {
            m_previousform = form::ascii;
            m_previousat = s;
            m_previoussize = n;
        } else if (rawline) {
            // A line decoded into a buffer that the next one reuses.
            m_previousform = form::utf8;
            m_previousat = rawline;
            m_previoussize = rawsize;
        } else {
            m_previousform = form::utf16;
            m_previousat = s;
            m_previoussize = n;
        }
    };
    if (m_filekind == keykind::none) {
        m_filekind = key.kind;
        remember();
        return true;
    }
    if (key.kind != m_filekind) {
        bad(lineno, badkind::order,
            u"顺序不对：前面的行按"_s + kindname(m_filekind) + u"排列，这一行是"_s + kindname(key.kind), s, n);
        return false;
    }
    const bool dated = key.kind == keykind::date || key.kind == keykind::monthday;
    int way = 0;
    if (key.major != m_previous.major)
        way = key.major < m_previous.major ? -1 : 1;
    else if (dated && (key.minor < 0 || m_previous.minor < 0)) {
        // A day has many draws: a date without its time says nothing of their order.
        if (m_previous.minor < 0)
            remember();
        return true;
    } else if (key.minor != m_previous.minor)
        way = key.minor < m_previous.minor ? -1 : 1;
    if (way == 0) {
        bad(lineno, badkind::repeated, keyword(key) + keytext(key) + u"重复"_s, s, n);
        return false;
    }
    std::vector<step> &steps = way > 0 ? m_risesteps : m_fallsteps;
    (way > 0 ? m_rises : m_falls) += 1;
    notegap(key, way);
    std::vector<step> *waiting = nullptr;
    if (steps.size() < size_t(shownbad)) {
        const QString previous =
            m_previousform == form::ascii  ? QString::fromLatin1(static_cast<const char *>(m_previousat), m_previoussize)
            : m_previousform == form::utf8 ? QString::fromUtf8(static_cast<const char *>(m_previousat), m_previoussize)
                                           : QString::fromUtf16(static_cast<const char16_t *>(m_previousat), m_previoussize);
        steps.push_back({lineno, shown(textof(s, 0, n)), key, m_previousline, shown(previous), m_previous,
                         m_beforeprevious, {}});
        waiting = &steps;
    }
    remember();
    m_waiting = waiting;
    return true;
}

void reader::notegap(const orderkey &key, int way)
{
    const orderkey &from = m_previous;
    if (key.major - from.major == way || (key.major == from.major && key.minor - from.minor == way))
        return; // the next period, as nearly always
    qint64 a = 0, b = 0;
    if (key.kind == keykind::period && key.width >= 5 && key.major / 1000 == from.major / 1000) {
        a = from.major;
        b = key.major;
    } else if (key.kind == keykind::yearperiod && key.major == from.major) {
        a = from.minor;
        b = key.minor;
    } else
        return;
    if (std::abs(b - a) <= 1)
        return;
    gaps &g = way > 0 ? m_risegaps : m_fallgaps;
    ++g.count;
    if (g.shown.size() < 5) {
        const bool rising = way > 0;
        g.shown.append(keytext(rising ? from : key) + u"之后是"_s + keytext(rising ? key : from));
    }
}

parsed reader::finish()
{
    // The way most steps go is the file's, unless the player said which; the
    // others are where it breaks.
    const orderchoice chosen = m_how.columns.order;
    const bool falling = chosen == orderchoice::found ? m_falls > m_rises : chosen == orderchoice::newestfirst;
    const std::vector<step> &breaks = falling ? m_risesteps : m_fallsteps;
    result.badcount += falling ? m_rises : m_falls;
    // y follows x in time.
    const auto follows = [falling](const orderkey &x, const orderkey &y) {
        const bool later = x.major != y.major ? y.major > x.major : y.minor > x.minor;
        return falling ? !later : later;
    };
    std::vector<badline> found;
    for (const step &b : breaks) {
        // The line before is the odd one when its neighbours are in order
        // without it, and this line is not in order with the next.
        const bool previousodd = b.beforeprevious.kind != keykind::none && b.next.kind != keykind::none
                                 && follows(b.beforeprevious, b.key) && !follows(b.previous, b.next);
        if (previousodd)
            found.push_back({b.previousline,
                             keyword(b.previous) + keytext(b.previous) + u"排在"_s + keytext(b.beforeprevious)
                                 + u"与"_s + keytext(b.key) + u"之间，顺序不对"_s,
                             b.previoustext, badkind::order});
        else
            found.push_back({b.line, keyword(b.key) + keytext(b.key) + u"排在"_s + keytext(b.previous) + u"之后"_s,
                             b.text, badkind::order});
    }
    if (!found.empty()) {
        std::stable_sort(found.begin(), found.end(), [](const badline &a, const badline &b) { return a.number < b.number; });
        std::vector<badline> all;
        all.reserve(result.bad.size() + found.size());
        std::merge(result.bad.begin(), result.bad.end(), found.begin(), found.end(), std::back_inserter(all),
                   [](const badline &a, const badline &b) { return a.number < b.number; });
        if (all.size() > size_t(shownbad))
            all.resize(size_t(shownbad));
        result.bad = std::move(all);
    }
    const gaps &g = falling ? m_fallgaps : m_risegaps;
    result.gapcount = g.count;
    result.gaps = g.shown;
    result.order = m_filekind == keykind::none ? orderfrom::file : orderfrom::keys;
    if (falling && result.badcount == 0 && result.history.size() >= 2)
        result.history.reverse();
    result.history.squeeze();
    return std::move(result);
}

constexpr qint64 progressevery = 16384;

parsed refused(layout columns)
{
    parsed p;
    p.refusal = columns.refusal;
    p.columns = std::move(columns);
    return p;
}

// UTF-8 bytes, ASCII lines read as they stand; `checklines` when the bytes are
// not all valid, so that each line is checked on its own.
parsed parseutf8(QByteArrayView bytes, bool checklines, const readoptions &how, const progressfn &progress)
{
    // Enough lines for the sample whatever the blank lines among them.
    const QByteArrayView first = bytes.first(firstlinesend(bytes, 4 * samplesize));
    layout columns = findlayout(samplefrom(QString::fromUtf8(first), samplesize), how.columns);
    qint64 expected = countbyte(bytes, '\n');
    if (expected == 0)
        expected = countbyte(bytes, '\r');
    if (!columns.refusal.isEmpty())
        return refused(std::move(columns));
    reader r(how, std::move(columns), expected + 1);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString wide;
    const auto *begin = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = begin + bytes.size();
    qint64 lineno = 0;
    for (const uchar *p = begin; p < end;) {
        const uchar *start = p;
        uchar high = 0;
        while (p < end && *p != '\n' && *p != '\r')
            high |= *p++;
        const uchar *stop = p;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        if (++lineno % progressevery == 0 && progress && !progress(p - begin, end - begin)) {
            r.result.cancelled = true;
            break;
        }
        const qsizetype size = stop - start;
        const char *line = reinterpret_cast<const char *>(start);
        if ((high & 0x80) == 0) {
            if (size > longestline)
                r.toolong(lineno, QString::fromLatin1(line, shownchars + 1));
            else
                r.line(line, int(size), lineno);
            continue;
        }
        if (size > longestline && utf8chars(start, stop) > longestline) {
            r.toolong(lineno, QString::fromUtf8(line, std::min<qsizetype>(size, 4 * (shownchars + 1))));
            continue;
        }
        if (checklines && !isutf8(start, stop)) {
            r.unreadable(lineno, QString::fromUtf8(line, size));
            continue;
        }
        wide.resize(size);
        const QChar *wideend = decoder.appendToBuffer(wide.data(), QByteArrayView(line, size));
        r.rawline = line;
        r.rawsize = int(size);
        r.line(reinterpret_cast<const char16_t *>(wide.constData()), int(wideend - wide.constData()), lineno);
        r.rawline = nullptr;
    }
    return r.finish();
}

parsed parsetext(QStringView text, const readoptions &how, const progressfn &progress)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    layout columns = findlayout(samplefrom(text, samplesize), how.columns);
    qint64 expected = text.count(u'\n');
    if (expected == 0)
        expected = text.count(u'\r');
    if (!columns.refusal.isEmpty())
        return refused(std::move(columns));
    reader r(how, std::move(columns), expected + 1);
    const auto *begin = reinterpret_cast<const char16_t *>(text.utf16());
    const auto *end = begin + text.size();
    qint64 lineno = 0;
    for (const char16_t *p = begin; p < end;) {
        const char16_t *start = p;
        while (p < end && *p != u'\n' && *p != u'\r')
            ++p;
        const char16_t *stop = p;
        if (p < end)
            p += (*p == u'\r' && p + 1 < end && p[1] == u'\n') ? 2 : 1;
        if (++lineno % progressevery == 0 && progress && !progress(p - begin, end - begin)) {
            r.result.cancelled = true;
            break;
        }
        const qsizetype size = stop - start;
        if (size > longestline) {
            const QStringView line(start, size);
            // A pair of surrogates is one character.
            qsizetype chars = size;
            for (qsizetype i = 0; i + 1 < size; ++i)
                if (line[i].isHighSurrogate() && line[i + 1].isLowSurrogate())
                    --chars;
            if (chars > longestline) {
                r.toolong(lineno, line.first(2 * (shownchars + 1)).toString());
                continue;
            }
        }
        r.line(start, int(size), lineno);
    }
    return r.finish();
}

} // namespace

QString positionsname(positions p)
{
    switch (p) {
    case positions::front:
        return u"前三"_s;
    case positions::middle:
        return u"中三"_s;
    case positions::back:
        break;
    }
    return u"后三"_s;
}

QString shown(QStringView text)
{
    QString out;
    int chars = 0;
    for (qsizetype i = 0; i < text.size(); ++chars) {
        if (chars == shownchars) {
            out += u'…';
            break;
        }
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const QChar::Category category = QChar::category(c);
        if (c == u'\t')
            out += u"\\t"_s;
        else if (category == QChar::Other_Control || category == QChar::Other_Format
                 || category == QChar::Other_Surrogate || category == QChar::Separator_Line
                 || category == QChar::Separator_Paragraph)
            out += c < 0x100 ? u"\\x"_s + hex(c, 2) : c < 0x10000 ? u"\\u"_s + hex(c, 4) : u"\\U"_s + hex(c, 8);
        else
            out += text.sliced(i, width);
        i += width;
    }
    return out;
}

parsed parse(const QByteArray &bytes, const readoptions &how, const progressfn &progress)
{
    try {
        // A workbook is read as the text of its first sheet.
        const workbook::sheettext sheet = workbook::iszip(bytes) ? workbook::firstsheet(bytes) : workbook::sheettext{};
        const QByteArray &text = workbook::iszip(bytes) ? sheet.text : bytes;
        QString why = workbook::iszip(bytes) ? sheet.refusal : notatext(bytes);
        if (!why.isEmpty()) {
            parsed p;
            p.refusal = why;
            return p;
        }
        const decoded decodedtext = decodedof(text);
        parsed p = decodedtext.kind == encoding::utf8 || decodedtext.kind == encoding::utf8broken
                       ? parseutf8(decodedtext.utf8, decodedtext.kind == encoding::utf8broken, how, progress)
                       : parsetext(decodedtext.wide, how, progress);
        p.workbook = workbook::iszip(bytes);
        return p;
    } catch (const std::bad_alloc &) {
        outofmemory();
    }
}

parsed parse(const QString &text, const readoptions &how, const progressfn &progress)
{
    try {
        return parsetext(text, how, progress);
    } catch (const std::bad_alloc &) {
        outofmemory();
    }
}

QStringList describebad(const parsed &p)
{
    // Concatenated, never through arg(): a label may hold "%1".
    QStringList lines;
    for (const badline &bad : p.bad)
        lines.append(u"第"_s + QString::number(bad.number) + u"行："_s + bad.reason
                     + (bad.text.isEmpty() ? QString() : u"："_s + bad.text));
    if (p.badcount > qint64(p.bad.size()))
        lines.append(u"另有"_s + QString::number(p.badcount - qint64(p.bad.size())) + u"行无法识别"_s);
    return lines;
}

QString describeskipped(const parsed &p)
{
    if (p.skippedcount == 0)
        return {};
    QStringList lines;
    for (const skippedline &line : p.skipped)
        lines.append(u"第"_s + QString::number(line.number) + u"行（"_s + line.reason + u"）："_s + line.text);
    QString text = u"跳过"_s + QString::number(p.skippedcount) + u"行："_s + lines.join(u'；');
    if (p.skippedcount > qint64(p.skipped.size()))
        text += u"；另有"_s + QString::number(p.skippedcount - qint64(p.skipped.size())) + u"行"_s;
    return text;
}

QString describecolumns(const parsed &p)
{
    const layout &l = p.columns;
    if (!l.table)
        return {};
    QStringList parts;
    for (int j = 0; j < int(l.roles.size()); ++j) {
        const columnrole role = l.roles[size_t(j)];
        if (role == columnrole::ignored || role == columnrole::other)
            continue;
        if (role == columnrole::digit && j != l.draw)
            continue;
        if (role == columnrole::digit)
            parts.append(columnname(l, j) + u"到"_s + columnname(l, j + l.drawcells - 1) + u"是开奖号码"_s);
        else
            parts.append(columnname(l, j) + u"是"_s + rolename(role));
    }
    return u"按列读取："_s + parts.join(u'，');
}

QByteArray readsource(const QString &path)
{
    try {
        return readinput(path);
    } catch (const std::bad_alloc &) {
        outofmemory();
    }
}

} // namespace history
