// A history of past draws, read from a file, pasted text or standard input. A
// file whose lines split into the same columns is read as a table: its header,
// or what its columns hold, says which column is the draw and which period or
// date orders it, and a line that does not fit the table (a title, a note, a
// total) is skipped and listed. Other files are read line by line: a draw is
// three digits (or five for 时时彩) in one field or in one-digit fields, the
// rest of the line is its label, and a period number, date or day-and-draw in
// the label orders the file. Empty lines and lines that start with "#" are
// passed over; a line that cannot be read one way only is bad, with its reason.
#pragma once

#include "replay/columns.h"
#include "replay/drawstore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace history {

// Reports progress (done of total) now and then; false cancels.
using progressfn = std::function<bool(qint64 done, qint64 total)>;

// Which three of a five-digit draw are played.
enum class positions { front, middle, back }; // 前三 中三 后三
QString positionsname(positions p);
// Where the three digits start in a five-digit draw: 0, 1 or 2.
inline int fiveoffset(positions p)
{
    return p == positions::front ? 0 : p == positions::middle ? 1 : 2;
}

struct readoptions
{
    positions five = positions::back;
    columnchoice columns;
};

enum class badkind { nodraw, ambiguous, unreadable, toolong, order, repeated };

struct badline
{
    qint64 number;  // 1-based line number in the text
    QString reason; // 没有开奖号码, 一行有两个开奖号码, 期号2024010排在2024011之后, …
    QString text;   // the line, cut to 60 characters, control characters escaped
    badkind kind = badkind::nodraw;
};

enum class orderfrom { keys, file };

// A line passed over: 标题, 表头, 备注, 合计, 未开奖, 不是开奖数据.
struct skippedline
{
    qint64 number;
    QString reason;
    QString text; // cut and escaped
};

struct parsed
{
    Thistory history;          // oldest first
    qint64 badcount = 0;
    std::vector<badline> bad;  // the first `shownbad` of them, by line number
    bool cancelled = false;
    QString header;            // the skipped header line (cut and escaped), empty when none
    orderfrom order = orderfrom::file;
    qint64 fivedigit = 0;      // lines whose draw had five digits
    bool workbook = false;     // read from the first sheet of an Excel workbook
    layout columns;            // how the lines were read
    // Why the whole file cannot be read (no draws are then kept); empty when it can.
    QString refusal;
    qint64 skippedcount = 0;
    std::vector<skippedline> skipped; // the first `shownbad` of them
    qint64 padded = 0;         // draws of one or two digits, read with their zeros put back
    qint64 gapcount = 0;       // places where a period number skips some, within a year
    QStringList gaps;          // the first of them: "2024057之后是2024059"
};

constexpr int shownbad = 20;
// Longer lines are bad, and are neither split nor kept.
constexpr int longestline = 1000;
// Bad lines and headers are shown cut to this many characters.
constexpr int shownchars = 60;

// The encoding is decided for the whole of the bytes: UTF-16 by its byte-order
// mark, else UTF-8 when all of it is valid, else GBK when all of it is, else UTF-8
// with each line that holds an invalid sequence bad. Fails with "内存不足" when
// memory runs out.
parsed parse(const QByteArray &bytes, const readoptions &how = {}, const progressfn &progress = {});
parsed parse(const QString &text, const readoptions &how = {}, const progressfn &progress = {});

// "第3行：没有开奖号码：abc" for each bad line shown, then "另有N行无法识别"
// when more were cut.
QStringList describebad(const parsed &p);
// "跳过3行：第1行（标题）：…；第2行（表头）：…", empty when none was.
QString describeskipped(const parsed &p);
// How the columns were read: "按列读取：第1列（期号）是期号，第3列（开奖号码）是开奖号码";
// empty for a file read line by line.
QString describecolumns(const parsed &p);

// Text from a file made safe to show: at most `shownchars` characters (then "…"),
// control and format characters written as escapes ("\x1b").
QString shown(QStringView text);

// The bytes of a history source: a file path, or "-" for standard input. Refuses
// what is not a regular file, a FIFO or standard input ("不是普通文件"); file
// errors as readwholefile() raises them; "内存不足" when memory runs out.
QByteArray readsource(const QString &path);

} // namespace history
