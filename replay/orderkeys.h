// The keys that order a history: a period number, a year and its period, a
// date (with its time, or without its year), or a day and the draw of that day.
#pragma once

#include "replay/cells.h"

#include <QString>

namespace history {

enum class keykind : quint8 { none, period, yearperiod, date, monthday, daydraw };

struct orderkey
{
    keykind kind = keykind::none;
    qint64 major = 0; // the period number, the year, or the day as yyyymmdd (mmdd without a year)
    int minor = -1;   // the time in seconds, the period of the year or the draw of the day; -1 when none
    int width = 0;    // digits written, so that "0023" reads back as written
};

// What the key is called: 期号, 日期 or 时间.
QString keyword(const orderkey &k);
// The key as one writes it: "2024001", "2024-174", "2024-03-01 20:30", "06-30".
QString keytext(const orderkey &k);
// 期号, 日期 or 日期加当日序号: what a file is ordered by.
QString kindname(keykind kind);

// Reads up to `most` digits at s[i..b); gives their count, 0 when none.
template <class C>
int readdigits(const C *s, int &i, int b, int most, int &value)
{
    int n = 0;
    value = 0;
    for (; i < b && n < most; ++i, ++n) {
        const int d = digitof(at(s, i));
        if (d < 0)
            break;
        value = value * 10 + d;
    }
    return n;
}

inline bool isday(int y, int m, int d)
{
    return y >= 1900 && y <= 2999 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

// "2024001", "第2024001期".
template <class C>
bool readperiod(const C *s, int a, int b, orderkey &k)
{
    if (b > a && at(s, a) == u'第')
        ++a;
    if (b > a && at(s, b - 1) == u'期')
        --b;
    const int n = b - a;
    if (n < 1 || n > 18)
        return false;
    qint64 value = 0;
    for (int i = a; i < b; ++i) {
        const int d = digitof(at(s, i));
        if (d < 0)
            return false;
        value = value * 10 + d;
    }
    k = {keykind::period, value, -1, n};
    return true;
}

// "2024-174", "2024年174期", "第2024-174期": a year and its period.
template <class C>
bool readyearperiod(const C *s, int a, int b, orderkey &k)
{
    if (b > a && at(s, a) == u'第')
        ++a;
    const bool nian = b > a + 4 && at(s, a + 4) == u'年';
    if (b > a && at(s, b - 1) == u'期')
        --b;
    else if (nian)
        return false;
    int i = a, year = 0, period = 0;
    if (readdigits(s, i, b, 4, year) != 4 || i >= b || at(s, i) != (nian ? u'年' : u'-'))
        return false;
    ++i;
    const int width = readdigits(s, i, b, 4, period);
    if (width == 0 || i != b || year < 1900 || year > 2999)
        return false;
    k = {keykind::yearperiod, year, period, width};
    return true;
}

// "20240301-023": a day and the draw of that day.
template <class C>
bool readdaydraw(const C *s, int a, int b, orderkey &k)
{
    int i = a, day = 0, draw = 0;
    if (readdigits(s, i, b, 8, day) != 8 || i >= b || at(s, i) != u'-')
        return false;
    ++i;
    const int width = readdigits(s, i, b, 4, draw);
    if (width == 0 || i != b || !isday(day / 10000, day / 100 % 100, day % 100))
        return false;
    k = {keykind::daydraw, day, draw, width};
    return true;
}

// "2024-03-01", "2024/3/1", "2024.3.1", "2024年3月1日"; without the year,
// "06-30", "6/30", "6月30日".
template <class C>
bool readdate(const C *s, int a, int b, orderkey &k)
{
    int i = a, y = 0, m = 0, d = 0;
    const int first = readdigits(s, i, b, 4, y);
    if ((first != 4 && first != 2 && first != 1) || i >= b)
        return false;
    char16_t sep = at(s, i);
    if (first < 4) {
        // A month and a day.
        m = y;
        if (sep != u'-' && sep != u'/' && sep != u'月')
            return false;
        ++i;
        if (readdigits(s, i, b, 2, d) == 0)
            return false;
        if (sep == u'月' && i < b && at(s, i) == u'日')
            ++i;
        if (i != b || !isday(2000, m, d))
            return false;
        k = {keykind::monthday, m * 100 + d, -1, 0};
        return true;
    }
    if (sep != u'-' && sep != u'/' && sep != u'.' && sep != u'年')
        return false;
    ++i;
    if (readdigits(s, i, b, 2, m) == 0 || i >= b || at(s, i) != (sep == u'年' ? u'月' : sep))
        return false;
    ++i;
    if (readdigits(s, i, b, 2, d) == 0)
        return false;
    if (sep == u'年' && i < b && at(s, i) == u'日')
        ++i;
    if (i != b || !isday(y, m, d))
        return false;
    k = {keykind::date, qint64(y) * 10000 + m * 100 + d, -1, 0};
    return true;
}

// "20:30", "20:30:05": the time of a date just before it.
template <class C>
bool readtime(const C *s, int a, int b, int &seconds)
{
    int i = a, h = 0, m = 0, sec = 0;
    const auto colon = [&] { return i < b && (at(s, i) == u':' || at(s, i) == u'：'); };
    if (readdigits(s, i, b, 2, h) == 0 || !colon())
        return false;
    ++i;
    if (readdigits(s, i, b, 2, m) != 2)
        return false;
    if (colon()) {
        ++i;
        if (readdigits(s, i, b, 2, sec) != 2)
            return false;
    }
    if (i != b || h > 23 || m > 59 || sec > 59)
        return false;
    seconds = h * 3600 + m * 60 + sec;
    return true;
}

// Where a weekday written after a date starts: "(周日)", "（星期日）", " 周日",
// "星期日"; b when there is none.
template <class C>
int weekdaystart(const C *s, int a, int b)
{
    static constexpr char16_t days[] = u"一二三四五六日天";
    const auto isdayname = [](char16_t c) {
        for (const char16_t d : days)
            if (d != 0 && c == d)
                return true;
        return false;
    };
    int e = b;
    const bool paren = e > a && (at(s, e - 1) == u')' || at(s, e - 1) == u'）');
    if (paren)
        --e;
    if (e <= a || !isdayname(at(s, e - 1)))
        return b;
    --e;
    if (e > a && at(s, e - 1) == u'周')
        --e;
    else if (e - 1 > a && at(s, e - 2) == u'星' && at(s, e - 1) == u'期')
        e -= 2;
    else if (!paren)
        return b;
    if (paren) {
        if (e <= a || (at(s, e - 1) != u'(' && at(s, e - 1) != u'（'))
            return b;
        --e;
    }
    while (e > a && isblank(at(s, e - 1)))
        --e;
    return e;
}

// One cell's key: the forms above, a date followed by its time after a blank
// ("2024-03-15 19:40:00") or by its weekday ("2024-06-30(周日)").
template <class C>
bool readkey(const C *s, int a, int b, orderkey &k)
{
    if (readperiod(s, a, b, k) || readyearperiod(s, a, b, k) || readdaydraw(s, a, b, k))
        return true;
    b = weekdaystart(s, a, b);
    int split = a;
    while (split < b && !isblank(at(s, split)))
        ++split;
    if (!readdate(s, a, split, k))
        return false;
    int timestart = split;
    while (timestart < b && isblank(at(s, timestart)))
        ++timestart;
    if (timestart == b)
        return true;
    int seconds = 0;
    if (!readtime(s, timestart, b, seconds))
        return false;
    k.minor = seconds;
    return true;
}

} // namespace history
