// The characters of a history line and the cells they split into. Lines reach
// the reader either as ASCII bytes or as UTF-16, so each routine is a template
// that serves both; a byte is widened as it is read.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>

namespace history {

inline char16_t at(const char *s, int i)
{
    return char16_t(uchar(s[i]));
}

inline char16_t at(const char16_t *s, int i)
{
    return s[i];
}

inline QString textof(const char *s, int a, int b)
{
    return QString::fromLatin1(s + a, b - a);
}

inline QString textof(const char16_t *s, int a, int b)
{
    return QStringView(s + a, b - a).toString();
}

inline bool isblank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || (c >= 0x80 && QChar::isSpace(c));
}

// What separates the fields of a line that is not read as a table.
inline bool isseparator(char16_t c)
{
    if (c < 0x80)
        // A spreadsheet quotes its cells: "2024001","3,8,5".
        return c == u' ' || c == u'\t' || c == u',' || c == u'|' || c == u';' || c == u'"' || c == u'\v'
               || c == u'\f';
    // "2024年179期：352": a full-width colon parts a name from its value.
    return c == u'，' || c == u'；' || c == u'：' || QChar::isSpace(c);
}

// Full-width digits read as digits.
inline int digitof(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= 0xFF10 && c <= 0xFF19)
        return c - 0xFF10;
    return -1;
}

// How the cells of a table's line are separated. `blanks` also takes the
// other separators between fields, as a line typed by hand mixes them.
enum class delimiter : quint8 { blanks, tab, comma, semicolon, bar };

// The most cells a line holds: a line of at most 1000 characters has at most
// half as many, each a character and a separator.
constexpr int mostcells = 501;

struct cell
{
    int start, end;  // the text, without blanks around it or the quotes
    int digits = -1; // when known (split at blanks): how many of its characters are digits
    int value = -1;  // and when they all are, up to 9 of them, their number
};

class celllist
{
public:
    void clear() { m_size = 0; }
    void push_back(const cell &c)
    {
        if (m_size < mostcells)
            m_items[size_t(m_size++)] = c;
    }
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const cell &operator[](int i) const { return m_items[size_t(i)]; }

private:
    std::array<cell, mostcells> m_items;
    int m_size = 0;
};

inline bool isdelimiter(char16_t c, delimiter d)
{
    switch (d) {
    case delimiter::tab:
        return c == u'\t';
    case delimiter::comma:
        return c == u',' || c == u'，';
    case delimiter::semicolon:
        return c == u';' || c == u'；';
    case delimiter::bar:
        return c == u'|';
    case delimiter::blanks:
        break;
    }
    return isseparator(c);
}

// Splits a line into its cells. With a delimiter, a cell in double quotes keeps
// its delimiters ("60,983,815") and an empty cell counts; with blanks, runs of
// separators part the fields, and single digits joined by "-" ("0-4-4") are
// fields of their own.
template <class C>
void splitcells(const C *s, int n, delimiter d, celllist &cells)
{
    cells.clear();
    if (d == delimiter::blanks) {
        // Most lines are ASCII: a table tells separators, digits and dashes.
        static constexpr std::array<quint8, 128> classes = [] {
            std::array<quint8, 128> all{};
            for (const char c : {' ', '\t', ',', '|', ';', '"', '\v', '\f'})
                all[size_t(c)] = 1;
            for (char c = '0'; c <= '9'; ++c)
                all[size_t(c)] = 2;
            all[size_t('-')] = 3;
            return all;
        }();
        const auto classof = [](char16_t c) -> quint8 {
            if (c < 0x80)
                return classes[c];
            return isseparator(c) ? 1 : digitof(c) >= 0 ? 2 : 0;
        };
        for (int i = 0;;) {
            while (i < n && classof(at(s, i)) == 1)
                ++i;
            if (i >= n)
                return;
            const int start = i;
            int digits = 0;
            quint32 value = 0;
            bool dash = false;
            for (quint8 k; i < n && (k = classof(at(s, i))) != 1; ++i) {
                // The number goes along with the split: read again, it costs as much.
                if (k == 2) {
                    ++digits;
                    value = value * 10 + quint32(digitof(at(s, i)));
                }
                dash = dash || k == 3;
            }
            const int size = i - start;
            // Not two digits: "1-1" is the first of January.
            bool dashed = dash && size >= 5 && (size & 1) && digits == size / 2 + 1;
            for (int k = start; dashed && k < i; ++k)
                dashed = ((k - start) & 1) ? at(s, k) == u'-' : digitof(at(s, k)) >= 0;
            if (dashed)
                for (int k = start; k < i; k += 2)
                    cells.push_back({k, k + 1, 1, digitof(at(s, k))});
            else
                cells.push_back({start, i, digits, digits == size && size <= 9 ? int(value) : -1});
        }
    }
    for (int i = 0;;) {
        while (i < n && isblank(at(s, i)) && !isdelimiter(at(s, i), d))
            ++i;
        int start = i, end = i;
        if (i < n && at(s, i) == u'"') {
            // RFC 4180: a quote inside is written twice; the cell is kept as written.
            start = ++i;
            while (i < n && !(at(s, i) == u'"' && !(i + 1 < n && at(s, i + 1) == u'"')))
                i += at(s, i) == u'"' ? 2 : 1;
            end = i;
            if (i < n)
                ++i;
            while (i < n && !isdelimiter(at(s, i), d))
                ++i;
        } else {
            while (i < n && !isdelimiter(at(s, i), d))
                ++i;
            end = i;
            while (end > start && isblank(at(s, end - 1)))
                --end;
        }
        cells.push_back({start, end});
        if (i >= n)
            return;
        ++i; // the delimiter
    }
}

// What a separator between the single digits of one draw may be: "3 1 7",
// "3,1,7", "5、9、1", "5/9/1", "5.9.1", "0-4-4".
inline bool isdigitjoin(char16_t c)
{
    return isseparator(c) || c == u'、' || c == u'/' || c == u'.' || c == u'-' || c == u'．' || c == u'／';
}

// The digits of a draw cell: all of it digits, or single digits with joining
// characters between them. Gives the count of digits (up to 5 kept);
// 0 when the cell has no digit at all; -1 when it has digits in any other form.
template <class C>
int drawdigits(const C *s, int a, int b, std::array<int, 5> &digits)
{
    int count = 0;
    bool any = false, joined = false, pure = true;
    for (int i = a; i < b; ++i) {
        const int d = digitof(at(s, i));
        if (d >= 0) {
            any = true;
            if (count < 5)
                digits[size_t(count)] = d;
            ++count;
        } else
            pure = false;
    }
    if (!any)
        return 0;
    if (pure)
        return count;
    // Joined: digit, then one join, digit, … and nothing else.
    int i = a;
    for (;;) {
        if (i >= b || digitof(at(s, i)) < 0)
            return -1;
        ++i;
        if (i == b)
            break;
        if (!isdigitjoin(at(s, i)))
            return -1;
        while (i < b && isdigitjoin(at(s, i)))
            ++i;
        joined = true;
    }
    return joined ? count : -1;
}

} // namespace history
