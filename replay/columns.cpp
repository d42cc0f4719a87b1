#include "replay/columns.h"

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace history {
namespace {

// ---- Header names -------------------------------------------------------------
// The names lottery sites and spreadsheets give their columns. A name to ignore
// is looked for first, as "试机号码" holds "号码" too.

struct headername
{
    QStringView name;
    columnrole role;
    bool whole; // the cell must be the name itself, not only hold it
};

constexpr headername headernames[] = {
    {u"试机号", columnrole::ignored, false},  {u"开机号", columnrole::ignored, false},
    {u"和值", columnrole::ignored, false},    {u"跨度", columnrole::ignored, false},
    {u"形态", columnrole::ignored, false},    {u"销售", columnrole::ignored, false},
    {u"注数", columnrole::ignored, false},    {u"奖金", columnrole::ignored, false},
    {u"奖池", columnrole::ignored, false},    {u"星期", columnrole::ignored, false},
    {u"金额", columnrole::ignored, false},    {u"备注", columnrole::ignored, false},
    {u"组选", columnrole::ignored, false},    {u"直选", columnrole::ignored, false},
    {u"组三", columnrole::ignored, false},    {u"组六", columnrole::ignored, false},
    {u"大小", columnrole::ignored, false},    {u"奇偶", columnrole::ignored, false},
    {u"单双", columnrole::ignored, false},    {u"质合", columnrole::ignored, false},
    {u"周", columnrole::ignored, true},       {u"week", columnrole::ignored, false},
    {u"sum", columnrole::ignored, true},      {u"span", columnrole::ignored, true},
    {u"时间", columnrole::date, false},       {u"日期", columnrole::date, false},
    {u"date", columnrole::date, false},       {u"time", columnrole::date, false},
    {u"期号", columnrole::period, false},     {u"期数", columnrole::period, false},
    {u"期次", columnrole::period, false},     {u"期", columnrole::period, true},
    {u"issue", columnrole::period, false},    {u"period", columnrole::period, false},
    {u"万位", columnrole::digit, false},      {u"千位", columnrole::digit, false},
    {u"百位", columnrole::digit, false},      {u"十位", columnrole::digit, false},
    {u"个位", columnrole::digit, false},      {u"开奖号码", columnrole::draw, false},
    {u"中奖号码", columnrole::draw, false},   {u"开奖结果", columnrole::draw, false},
    {u"号码", columnrole::draw, false},       {u"奖号", columnrole::draw, false},
    {u"开奖号", columnrole::draw, false},     {u"number", columnrole::draw, false},
    {u"result", columnrole::draw, false},     {u"draw", columnrole::draw, false},
};

QString normalised(QStringView cell)
{
    QString text;
    for (const QChar c : cell)
        if (!c.isSpace() && c != u'"')
            text += c.toLower();
    return text;
}

// The role a header cell names; `other` when it names none.
columnrole roleofname(QStringView cell)
{
    const QString text = normalised(cell);
    for (const headername &h : headernames)
        if (h.whole ? text == h.name : text.contains(h.name))
            return h.role;
    return columnrole::other;
}

// ---- Cells -------------------------------------------------------------------

struct splitline
{
    QStringView line;
    celllist cells;
    QStringView at(int column) const
    {
        const cell &c = cells[column];
        return line.sliced(c.start, c.end - c.start);
    }
};

bool alldigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (digitof(c.unicode()) < 0)
            return false;
    return true;
}

// How the cells of one column look over the rows of the table.
struct columnstats
{
    int rows = 0;
    int nodigit = 0;   // empty, "待开奖", "-"
    int draw3 = 0, draw5 = 0;
    int single = 0;    // one digit, and nothing else
    int short12 = 0;   // one or two digits
    int keyed = 0;
    keykind kind = keykind::none; // the kind most of its keys are
    int width = 0;
    int periodsteps = 0, periodpairs = 0; // consecutive period numbers one apart
    int times = 0;
    std::vector<int> values;   // a one-digit column's digits, row by row
};

std::vector<columnstats> statsof(const std::vector<splitline> &rows, int columns)
{
    std::vector<columnstats> stats(static_cast<size_t>(columns));
    for (int j = 0; j < columns; ++j) {
        columnstats &st = stats[size_t(j)];
        std::map<keykind, int> kinds;
        std::map<int, int> widths;
        qint64 previous = -1;
        for (const splitline &row : rows) {
            const QStringView cell = row.at(j);
            const auto *s = reinterpret_cast<const char16_t *>(cell.utf16());
            const int n = int(cell.size());
            ++st.rows;
            std::array<int, 5> digits{};
            const int count = drawdigits(s, 0, n, digits);
            const bool pure = alldigits(cell);
            if (count == 0)
                ++st.nodigit;
            else if (count == 3)
                ++st.draw3;
            else if (count == 5)
                ++st.draw5;
            if (pure && count == 1) {
                ++st.single;
                st.values.push_back(digits[0]);
            } else
                st.values.push_back(-1);
            if (pure && count <= 2)
                ++st.short12;
            orderkey key;
            if (readkey(s, 0, n, key)) {
                ++st.keyed;
                ++kinds[key.kind];
                if (key.kind == keykind::period) {
                    ++widths[key.width];
                    if (previous >= 0) {
                        ++st.periodpairs;
                        st.periodsteps += key.major - previous == 1 || previous - key.major == 1;
                    }
                    previous = key.major;
                }
            } else {
                int seconds;
                st.times += readtime(s, 0, n, seconds);
                previous = -1;
            }
        }
        for (const auto &[kind, count] : kinds)
            if (st.kind == keykind::none || count > kinds[st.kind])
                st.kind = kind;
        for (const auto &[width, count] : widths)
            if (st.width == 0 || count > widths[st.width])
                st.width = width;
    }
    return stats;
}

// A period column counts up or down by one from most rows to the next.
bool periodlike(const columnstats &st)
{
    return st.kind == keykind::period && st.periodpairs > 0 && 2 * st.periodsteps >= st.periodpairs;
}

// Most of the column's cells are keys of one kind that orders a file.
bool keycolumn(const columnstats &st)
{
    const int filled = st.rows - st.nodigit;
    if (filled == 0 || 10 * st.keyed < 8 * filled)
        return false;
    return st.kind != keykind::period || periodlike(st);
}

struct candidate
{
    int first, cells;
    bool pad = false;
};

QString firstvalues(const std::vector<splitline> &rows, const candidate &c)
{
    QStringList values;
    for (const splitline &row : rows) {
        if (values.size() == 3) {
            values.append(u"…"_s);
            break;
        }
        QString value;
        for (int k = c.first; k < c.first + c.cells; ++k)
            value += row.at(k).toString();
        values.append(value);
    }
    return values.join(u'、');
}

// Nine rows in ten: a typing slip in one row does not hide its column; the
// slip is then that row's error.
bool mostly(int part, int whole)
{
    return whole > 0 && 10 * part >= 9 * whole;
}

bool onedigit(const columnstats &st)
{
    return mostly(st.single, st.rows);
}

// The one column, or run of one-digit columns, that holds the draw.
std::vector<candidate> drawcandidates(const std::vector<columnstats> &stats, const std::vector<columnrole> &roles)
{
    std::vector<candidate> found, padded;
    const int columns = int(stats.size());
    const auto free = [&](int j) { return roles[size_t(j)] == columnrole::other; };
    for (int j = 0; j < columns; ++j) {
        const columnstats &st = stats[size_t(j)];
        const int draws = st.draw3 + st.draw5, filled = st.rows - st.nodigit;
        if (!free(j) || filled == 0)
            continue;
        if (mostly(draws, filled))
            found.push_back({j, 1});
        // A spreadsheet that took the draws for numbers: 21 for 021, about one
        // draw in ten.
        else if (filled >= 20 && st.short12 + st.draw3 == filled && 4 * st.draw3 >= 3 * filled && !periodlike(st))
            padded.push_back({j, 1, true});
    }
    // Runs of one-digit columns: three or five of them, or three followed by
    // their sum (百位 十位 个位 和值 跨度).
    for (int j = 0; j < columns;) {
        int k = j;
        while (k < columns && free(k) && onedigit(stats[size_t(k)]))
            ++k;
        const int run = k - j;
        if (run == 0) {
            ++j;
            continue;
        }
        bool summed = run >= 4;
        for (size_t r = 0; summed && r < stats[size_t(j)].values.size(); ++r) {
            const auto value = [&](int column) { return stats[size_t(column)].values[r]; };
            if (value(j) >= 0 && value(j + 1) >= 0 && value(j + 2) >= 0 && value(j + 3) >= 0)
                summed = value(j + 3) == value(j) + value(j + 1) + value(j + 2);
        }
        if (summed)
            found.push_back({j, 3});
        else if (run == 3 || run == 5)
            found.push_back({j, run});
        j = k;
    }
    // Two candidates, one of them counting the periods: that one is the period.
    if (found.size() == 2) {
        const auto counts = [&](const candidate &c) { return c.cells == 1 && periodlike(stats[size_t(c.first)]); };
        if (counts(found[0]) != counts(found[1]))
            found.erase(counts(found[0]) ? found.begin() : found.begin() + 1);
    }
    return found.empty() ? padded : found;
}

// A column the player named: its number from 1, or a header name.
int columnnamed(const QString &given, const layout &l)
{
    bool number = false;
    const int n = given.trimmed().toInt(&number);
    if (number)
        return n >= 1 && n <= l.columns ? n - 1 : -1;
    for (int j = 0; j < l.names.size(); ++j)
        if (normalised(l.names[j]) == normalised(given))
            return j;
    return -1;
}

// The count of cells most lines split into, and how many lines do.
void commonwidth(const std::vector<QString> &lines, delimiter d, int &mode, int &fitting)
{
    std::map<int, int> counts;
    celllist cells;
    for (const QString &line : lines) {
        splitcells(reinterpret_cast<const char16_t *>(line.utf16()), int(line.size()), d, cells);
        ++counts[cells.size()];
    }
    mode = 0;
    fitting = 0;
    for (const auto &[count, lines] : counts)
        if (lines > fitting) {
            mode = count;
            fitting = lines;
        }
}

layout tablelayout(const samplelines &sample, delimiter d, const columnchoice &choice)
{
    layout l;
    l.delim = d;
    int mode = 0, fitting = 0;
    commonwidth(sample.text, d, mode, fitting);
    if (mode < 2 || 5 * fitting < 3 * int(sample.text.size()))
        return l;
    l.columns = mode;

    std::vector<splitline> rows;
    bool headerseen = false;
    for (size_t i = 0; i < sample.text.size(); ++i) {
        splitline row{sample.text[i], {}};
        splitcells(reinterpret_cast<const char16_t *>(row.line.utf16()), int(row.line.size()), d, row.cells);
        if (row.cells.size() != mode)
            continue;
        // A quote inside a cell that is not quoted: the delimiter cut a quoted cell.
        for (int j = 0; j < mode && d != delimiter::blanks; ++j) {
            const cell &c = row.cells[j];
            const bool quoted = c.start > 0 && row.line[c.start - 1] == u'"';
            if (!quoted && row.at(j).contains(u'"'))
                return l;
        }
        // The header: before the rows, no cell a number, a period, a date or a draw.
        if (!headerseen && rows.empty()) {
            bool data = false;
            for (int j = 0; j < mode && !data; ++j) {
                const QStringView cell = row.at(j);
                const auto *s = reinterpret_cast<const char16_t *>(cell.utf16());
                std::array<int, 5> digits{};
                orderkey key;
                const int count = drawdigits(s, 0, int(cell.size()), digits);
                data = alldigits(cell) || count == 3 || count == 5 || readkey(s, 0, int(cell.size()), key);
            }
            if (!data) {
                headerseen = true;
                l.headerline = sample.number[i];
                for (int j = 0; j < mode; ++j)
                    l.names.append(row.at(j).toString());
                continue;
            }
        }
        rows.push_back(std::move(row));
    }
    if (rows.size() < 3 && !headerseen)
        return l;
    l.table = true;
    l.roles.assign(size_t(mode), columnrole::other);
    for (int j = 0; j < l.names.size(); ++j)
        l.roles[size_t(j)] = roleofname(l.names[j]);
    // "开奖号码：591 试机号：123": a column whose cell before it says the same
    // name in every row is named by it, and that cell is only a name.
    for (int j = 1; j < mode && !rows.empty(); ++j) {
        const QString name = rows.front().at(j - 1).toString();
        bool same = !name.isEmpty() && l.roles[size_t(j)] == columnrole::other;
        for (size_t r = 1; same && r < rows.size(); ++r)
            same = rows[r].at(j - 1) == name;
        const columnrole named = same ? roleofname(name) : columnrole::other;
        if (named != columnrole::other) {
            l.roles[size_t(j)] = named;
            l.roles[size_t(j - 1)] = columnrole::ignored;
        }
    }
    const std::vector<columnstats> stats = statsof(rows, mode);

    // The draw: as chosen, as the header names it, or the one candidate.
    std::vector<candidate> drawn;
    if (!choice.draw.isEmpty()) {
        const int j = columnnamed(choice.draw, l);
        if (j < 0) {
            l.refusal = u"没有这一列："_s + choice.draw;
            return l;
        }
        int run = 1;
        if (onedigit(stats[size_t(j)]))
            while (j + run < mode && run < 5 && onedigit(stats[size_t(j + run)]))
                ++run;
        drawn.push_back({j, run == 5 ? 5 : run >= 3 ? 3 : 1, true});
    } else {
        const auto named = [&](columnrole role) {
            std::vector<int> columns;
            for (int j = 0; j < mode; ++j)
                if (l.roles[size_t(j)] == role)
                    columns.push_back(j);
            return columns;
        };
        const std::vector<int> draws = named(columnrole::draw), digits = named(columnrole::digit);
        if (!draws.empty())
            drawn.push_back({draws.front(), 1, true});
        else if ((digits.size() == 3 || digits.size() == 5) && digits.back() - digits.front() + 1 == int(digits.size()))
            drawn.push_back({digits.front(), int(digits.size())});
        else {
            // Columns the header names for what they hold are never the draw.
            std::vector<columnrole> open = l.roles;
            for (columnrole &r : open)
                if (r == columnrole::digit)
                    r = columnrole::ignored;
            drawn = drawcandidates(stats, open);
        }
    }
    if (drawn.empty()) {
        // Not a table of draws: its lines are read one by one.
        l.table = false;
        return l;
    }
    if (drawn.size() > 1) {
        QStringList named;
        for (const candidate &c : drawn)
            named.append((c.cells == 1 ? columnname(l, c.first)
                                       : columnname(l, c.first) + u"到"_s + columnname(l, c.first + c.cells - 1))
                         + u"（"_s + firstvalues(rows, c) + u"）"_s);
        l.refusal = u"无法确定开奖号码在哪一列："_s + named.join(u'和') + u"都像开奖号码"_s;
        return l;
    }
    l.draw = drawn[0].first;
    l.drawcells = drawn[0].cells;
    l.pad = drawn[0].pad;
    for (int k = l.draw; k < l.draw + l.drawcells; ++k)
        l.roles[size_t(k)] = l.drawcells == 1 ? columnrole::draw : columnrole::digit;

    // The key: as chosen, the header's period, its date, or a column of keys.
    const auto isdraw = [&](int j) { return j >= l.draw && j < l.draw + l.drawcells; };
    if (!choice.label.isEmpty()) {
        l.key = columnnamed(choice.label, l);
        if (l.key < 0 || isdraw(l.key)) {
            l.refusal = (l.key < 0 ? u"没有这一列："_s : u"期号或日期的列不能是开奖号码的列："_s) + choice.label;
            return l;
        }
    } else {
        for (const columnrole role : {columnrole::period, columnrole::date})
            for (int j = 0; j < mode && l.key < 0; ++j)
                if (l.roles[size_t(j)] == role && stats[size_t(j)].keyed > 0)
                    l.key = j;
        // A period number that names its year or day first, then a date, then
        // a short number that may start again each day ("059").
        const auto rank = [](const columnstats &st) {
            if (st.kind == keykind::date || st.kind == keykind::monthday)
                return 1;
            return st.kind == keykind::period && st.width < 5 ? 2 : 0;
        };
        for (int pass = 0; pass < 3 && l.key < 0; ++pass)
            for (int j = 0; j < mode && l.key < 0; ++j) {
                const columnstats &st = stats[size_t(j)];
                if (!isdraw(j) && l.roles[size_t(j)] == columnrole::other && keycolumn(st) && rank(st) == pass)
                    l.key = j;
            }
    }
    if (l.key >= 0) {
        const columnstats &st = stats[size_t(l.key)];
        l.keys = st.kind;
        l.keywidth = st.width;
        if (l.roles[size_t(l.key)] == columnrole::other || l.roles[size_t(l.key)] == columnrole::ignored)
            l.roles[size_t(l.key)] = l.keys == keykind::date || l.keys == keykind::monthday ? columnrole::date
                                                                                           : columnrole::period;
        const int next = l.key + 1;
        if ((l.keys == keykind::date || l.keys == keykind::monthday) && next < mode && !isdraw(next)
            && stats[size_t(next)].times == stats[size_t(next)].rows) {
            l.time = next;
            l.roles[size_t(next)] = columnrole::time;
        }
    }
    // Other columns of dates or periods are named for what they are; they are not read.
    for (int j = 0; j < mode; ++j) {
        columnrole &r = l.roles[size_t(j)];
        const columnstats &st = stats[size_t(j)];
        const bool dated = st.kind == keykind::date || st.kind == keykind::monthday;
        if (r == columnrole::other && keycolumn(st) && (dated || st.width >= 5))
            r = dated ? columnrole::date : columnrole::period;
        else if (r == columnrole::other)
            r = columnrole::ignored;
    }
    return l;
}

} // namespace

QString rolename(columnrole role)
{
    switch (role) {
    case columnrole::draw:
        return u"开奖号码"_s;
    case columnrole::digit:
        return u"开奖号码的一位"_s;
    case columnrole::period:
        return u"期号"_s;
    case columnrole::date:
        return u"日期"_s;
    case columnrole::time:
        return u"时间"_s;
    case columnrole::other:
    case columnrole::ignored:
        break;
    }
    return u"忽略"_s;
}

QString columnname(const layout &l, int column)
{
    QString text = u"第"_s + QString::number(column + 1) + u"列"_s;
    if (column < l.names.size() && !l.names[column].trimmed().isEmpty())
        text += u"（"_s + l.names[column].trimmed() + u"）"_s;
    return text;
}

samplelines samplefrom(QStringView text, int most)
{
    samplelines sample;
    qint64 lineno = 0;
    for (qsizetype p = 0; p < text.size() && int(sample.text.size()) < most;) {
        const qsizetype start = p;
        while (p < text.size() && text[p] != u'\n' && text[p] != u'\r')
            ++p;
        const QStringView line = text.sliced(start, p - start);
        if (p < text.size())
            p += (text[p] == u'\r' && p + 1 < text.size() && text[p + 1] == u'\n') ? 2 : 1;
        ++lineno;
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u"//"))
            continue;
        sample.text.push_back(line.toString());
        sample.number.push_back(lineno);
    }
    return sample;
}

layout findlayout(const samplelines &lines, const columnchoice &choice)
{
    // The first way of splitting that makes a table with a draw; a refusal
    // from one that makes a table but cannot tell its draw stands.
    layout refused;
    for (const delimiter d : {delimiter::tab, delimiter::comma, delimiter::semicolon, delimiter::bar, delimiter::blanks}) {
        const layout l = tablelayout(lines, d, choice);
        if (l.table && l.refusal.isEmpty())
            return l;
        if (l.table && refused.refusal.isEmpty())
            refused = l;
    }
    if (!refused.refusal.isEmpty())
        return refused;
    layout none;
    if (!choice.draw.isEmpty() || !choice.label.isEmpty())
        none.refusal = u"各行的列数不一，无法按列读取"_s;
    return none;
}

} // namespace history
