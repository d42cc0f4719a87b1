// Reading a history of draws: the line forms with their draw, label and order
// key, refused lines with their reason, the order of the file, headers,
// encodings, limits, and the sources a history is read from.
#include "replay/history.h"
#include "replay/workbook.h"
#include "tests/checks.h"
#include "toolkit/gbk.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <random>

#include <zip.h>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// The kept draws in replay order, index 0 first, as their three-digit texts.
QStringList drawsof(const history::parsed &p)
{
    QStringList draws;
    for (qint64 i = 0; i < p.history.size(); ++i)
        draws.append(p.history.draw(i));
    return draws;
}

// The labels in the same order; a draw without one gives an empty text.
QStringList labelsof(const history::parsed &p)
{
    QStringList labels;
    for (qint64 i = 0; i < p.history.size(); ++i)
        labels.append(p.history.label(i));
    return labels;
}

// `text` in the chosen UTF-16 byte order, led by a byte-order mark (WriteBom).
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// A workbook of one sheet: the sheet's rows, its shared strings, and the number
// formats of its cell styles (style i shows format formats[i]).
QByteArray xlsx(const QString &rows, const QStringList &strings = {}, const QList<int> &formats = {0},
                const QString &workbookpr = {}, bool withworkbook = true)
{
    // Texts in the shared strings are escaped so that "<" or "&" in them stay text in the XML.
    const auto escaped = [](const QString &text) { return text.toHtmlEscaped(); };
    QString shared = u"<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"_s;
    for (const QString &text : strings)
        shared += u"<si><t>"_s + escaped(text) + u"</t></si>"_s;
    shared += u"</sst>"_s;
    // Format 164 is a custom date code; with `formats` {0, 164}, style 1, which row() gives every
    // "d:" cell, shows its cells as dates.
    QString styles = u"<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/></numFmts><cellXfs>"_s;
    for (const int format : formats)
        styles += u"<xf numFmtId=\""_s + QString::number(format) + u"\"/>"_s;
    styles += u"</cellXfs></styleSheet>"_s;
    // The workbook reaches its sheet only through relationship rId3 and a part named sheet7.xml,
    // so reading the rows means following that relationship.
    const QList<std::pair<QString, QString>> parts{
        {u"[Content_Types].xml"_s, u"<Types/>"_s},
        {u"xl/workbook.xml"_s,
         u"<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"_s + workbookpr
             + u"<sheets><sheet name=\"开奖\" sheetId=\"1\" r:id=\"rId3\"/></sheets></workbook>"_s},
        {u"xl/_rels/workbook.xml.rels"_s,
         u"<Relationships><Relationship Id=\"rId3\" Target=\"worksheets/sheet7.xml\"/></Relationships>"_s},
        {u"xl/sharedStrings.xml"_s, shared},
        {u"xl/styles.xml"_s, styles},
        {u"xl/worksheets/sheet7.xml"_s, u"<worksheet><sheetData>"_s + rows + u"</sheetData></worksheet>"_s},
    };
    // The archive is written into a growing buffer in memory; zip_source_keep holds that buffer
    // past zip_close, which drops the archive's hold on it, so its bytes can still be read back.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(out);
    zip_t *archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    // zip_source_buffer with 0 as its last argument does not take the data, so each part's UTF-8
    // bytes must live until zip_close writes them; moving a QByteArray as the vector grows keeps
    // its data where it is.
    std::vector<QByteArray> kept;
    for (const auto &[name, text] : parts) {
        // Without the workbook every part under xl/ is left out and only [Content_Types].xml is
        // stored: a zip that is no workbook.
        if (!withworkbook && name.startsWith(u"xl/"_s))
            continue;
        kept.push_back(text.toUtf8());
        zip_source_t *part = zip_source_buffer(archive, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), part, ZIP_FL_ENC_UTF_8);
    }
    // The parts are written here; before this the buffer holds nothing.
    zip_close(archive);
    QByteArray bytes;
    zip_stat_t stat;
    // The size comes from stat; on any failure the result stays empty.
    if (zip_source_stat(out, &stat) == 0 && zip_source_open(out) == 0) {
        bytes.resize(qsizetype(stat.size));
        zip_source_read(out, bytes.data(), stat.size);
        zip_source_close(out);
    }
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

// A row of cells: "n:385" a number, "s:0" a shared string, "d:45292" a number in
// the date style, "i:text" an inline string, "f:text" a formula's text.
QString row(int number, const QStringList &cells)
{
    // Cells are addressed by letter from A, so a row holds at most 26 cells.
    QString xml = u"<row r=\""_s + QString::number(number) + u"\">"_s;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // An empty entry writes no cell, leaving a gap in the row.
        if (cells[i].isEmpty())
            continue;
        const QString ref = QChar(u'A' + int(i)) + QString::number(number);
        // The first character picks the kind; the value starts after "x:" and is escaped for XML.
        const QChar kind = cells[i][0];
        const QString value = cells[i].mid(2).toHtmlEscaped();
        if (kind == u'n')
            xml += u"<c r=\""_s + ref + u"\"><v>"_s + value + u"</v></c>"_s;
        else if (kind == u's')
            xml += u"<c r=\""_s + ref + u"\" t=\"s\"><v>"_s + value + u"</v></c>"_s;
        else if (kind == u'd')
            xml += u"<c r=\""_s + ref + u"\" s=\"1\"><v>"_s + value + u"</v></c>"_s;
        else if (kind == u'i')
            xml += u"<c r=\""_s + ref + u"\" t=\"inlineStr\"><is><t>"_s + value + u"</t></is></c>"_s;
        else
            xml += u"<c r=\""_s + ref + u"\" t=\"str\"><f>A1</f><v>"_s + value + u"</v></c>"_s;
    }
    return xml + u"</row>"_s;
}

} // namespace

// Calls history::parse on bytes or text and checks what it gives: draws, labels, order, bad and
// skipped lines, refusals and counts; the last slots call history::readsource on files, devices,
// pipes and a FIFO.
class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void readslines_data();
    void readslines();
    void refuseslines_data();
    void refuseslines();
    void playsthechosenpositions_data();
    void playsthechosenpositions();
    void ordersbykeys_data();
    void ordersbykeys();
    void skipsaheader_data();
    void skipsaheader();
    void readstables_data();
    void readstables();
    void refusesfiles_data();
    void refusesfiles();
    void takesthechosencolumns_data();
    void takesthechosencolumns();
    void readsatableasitsplaintwin();
    void notesgapsinperiods();
    void readsworkbooks_data();
    void readsworkbooks();
    void showscellsasthesheetdoes();
    void padsonlywhatitkeeps();
    void decodes_data();
    void decodes();
    void limitslinelength_data();
    void limitslinelength();
    void readsahugelineasonebadline();
    void escapesandcutsshowntext();
    void keepslabelsverbatim();
    void keepslabelsacrossblocks();
    void cutsthelistofbadlines();
    void namesdrawswithoutlabels();
    void cancels();
    void readssources();
    void refusesdevices();
    void readsafifo();
    void reportsrunningoutofmemory();
};

// Each row: a line, the draw and label read from it, the reason its repeat is refused for, and
// whether it has an order key.
void TestHistory::readslines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("draw");
    QTest::addColumn<QString>("label");
    // The order key shows in what the line given twice is refused for: empty when
    // the repeat is allowed (a date alone) or when the line has no key.
    QTest::addColumn<QString>("twice");
    QTest::addColumn<bool>("keyed");

    // A seven-digit period and the draw: the period is both label and key.
    QTest::newRow("period, three digits") << u"2024001 385"_s << u"385"_s << u"2024001"_s << u"期号2024001重复"_s << true;
    QTest::newRow("period, three one-digit fields") << u"2024001 3 8 5"_s << u"385"_s << u"2024001"_s
                                                    << u"期号2024001重复"_s << true;
    QTest::newRow("five-digit period first") << u"24001 385"_s << u"385"_s << u"24001"_s << u"期号24001重复"_s << true;
    // The key is the period's digits without 第 and 期, as the reason shows.
    QTest::newRow("第…期 and commas") << u"第2024001期 3,8,5"_s << u"385"_s << u"第2024001期"_s
                                   << u"期号2024001重复"_s << true;
    // The label is the line without the draw and one separator after it: "2024001," and
    // "2024-01-01".
    QTest::newRow("date after the draw") << u"2024001,044,2024-01-01"_s << u"044"_s << u"2024001,2024-01-01"_s
                                         << u"期号2024001重复"_s << true;
    // A date alone may repeat, several draws falling on one day, so the line given twice is kept
    // and nothing refused.
    QTest::newRow("date") << u"2024-03-01 385"_s << u"385"_s << u"2024-03-01"_s << QString() << true;
    // With a time the repeat is refused; the reason writes the time as 2024-03-01 20:30 whatever
    // the line's form.
    QTest::newRow("date and time") << u"2024/3/1 20:30 3 8 5"_s << u"385"_s << u"2024/3/1 20:30"_s
                                   << u"时间2024-03-01 20:30重复"_s << true;
    // Five digits: parse without options keeps the last three, 3 8 5 7 1 giving 571.
    QTest::newRow("day and draw, five digits") << u"20240301-023 3 8 5 7 1"_s << u"571"_s << u"20240301-023"_s
                                               << u"期号20240301-023重复"_s << true;
    QTest::newRow("sum and span after the draw") << u"2024001\t3\t8\t5\t16\t8"_s << u"385"_s << u"2024001\t16\t8"_s
                                                 << u"期号2024001重复"_s << true;
    // The outer quotes go with the draw's cell: what is left of "2024001","3,8,5","2024-01-01" is
    // 2024001","2024-01-01.
    QTest::newRow("quoted spreadsheet cells") << u"\"2024001\",\"3,8,5\",\"2024-01-01\""_s << u"385"_s
                                              << u"2024001\",\"2024-01-01"_s << u"期号2024001重复"_s << true;
    // No key: the order is the file's and the line given twice is kept, refused for nothing.
    QTest::newRow("digits joined by -") << u"0-4-4"_s << u"044"_s << QString() << QString() << false;
    QTest::newRow("full-width digits") << u"３８５"_s << u"385"_s << QString() << QString() << false;

    QTest::newRow("bars") << u"2024001|3|8|5"_s << u"385"_s << u"2024001"_s << u"期号2024001重复"_s << true;
    QTest::newRow("full-width commas and semicolons") << u"2024001，3；8；5"_s << u"385"_s << u"2024001"_s
                                                      << u"期号2024001重复"_s << true;
    QTest::newRow("ideographic space") << u"2024001　385"_s << u"385"_s << u"2024001"_s << u"期号2024001重复"_s << true;
    // Full-width digits in the period: the key in the reason is written in ASCII digits.
    QTest::newRow("period with full-width digits") << u"第２０２４００１期 0-4-4"_s << u"044"_s << u"第２０２４００１期"_s
                                                   << u"期号2024001重复"_s << true;
    // A seven-digit field after the draw is still the label.
    QTest::newRow("draw before the period") << u"385 2024001"_s << u"385"_s << u"2024001"_s << u"期号2024001重复"_s
                                            << true;
    // Two three-digit fields: the first is the label, the second the draw.
    QTest::newRow("first of two candidates is the label") << u"001 385"_s << u"385"_s << u"001"_s << u"期号001重复"_s
                                                          << true;
    // The weekday stays in the label; the key is still the date alone, so a repeat is allowed.
    QTest::newRow("date and weekday") << u"2026-12-01 周二 385"_s << u"385"_s << u"2026-12-01 周二"_s << QString()
                                      << true;
    QTest::newRow("Chinese date") << u"2024年3月1日 385"_s << u"385"_s << u"2024年3月1日"_s << QString() << true;
    QTest::newRow("time with seconds") << u"2024-03-01 20:30:15 385"_s << u"385"_s << u"2024-03-01 20:30:15"_s
                                       << u"时间2024-03-01 20:30:15重复"_s << true;
    // Five digits in one field read as five one-digit fields do.
    QTest::newRow("five digits in one field") << u"2024001 38571"_s << u"571"_s << u"2024001"_s
                                              << u"期号2024001重复"_s << true;
    // A field that is no period, date or time gives a label but no key, so the order is the
    // file's.
    QTest::newRow("a field that is no key") << u"周二 385"_s << u"385"_s << u"周二"_s << QString() << false;
    // Month 13 is no date: the field is kept as the label and gives no key.
    QTest::newRow("no date: month 13") << u"2024-13-01 385"_s << u"385"_s << u"2024-13-01"_s << QString() << false;
    // Two one-digit fields are too few for a draw, so they join the label.
    QTest::newRow("two one-digit fields beside a draw") << u"2024001 385 1 2"_s << u"385"_s << u"2024001 1 2"_s
                                                        << u"期号2024001重复"_s << true;
}

void TestHistory::readslines()
{
    QFETCH(QString, line);
    QFETCH(QString, draw);
    QFETCH(QString, label);
    QFETCH(QString, twice);
    QFETCH(bool, keyed);
    // As bytes (ASCII or UTF-8) and as text: the two ways in read alike.
    for (const history::parsed &p : {history::parse(line.toUtf8()), history::parse(line)}) {
        QCOMPARE(p.badcount, qint64(0));
        QCOMPARE(drawsof(p), QStringList{draw});
        QCOMPARE(labelsof(p), QStringList{label});
        QCOMPARE(p.order, keyed ? history::orderfrom::keys : history::orderfrom::file);
        // number(i) is the draw's integer value, so "044" gives 44.
        QCOMPARE(p.history.number(0), draw.toInt());
    }
    // The same line twice: the second is refused with its key, unless the key allows repeats or
    // there is none.
    const history::parsed repeated = history::parse((line + u'\n' + line).toUtf8());
    QStringList reasons;
    for (const history::badline &bad : repeated.bad)
        reasons.append(bad.reason);
    QCOMPARE(reasons, twice.isEmpty() ? QStringList() : QStringList{twice});
}

// Lines that hold no single draw: `ambiguous` when they hold more than one candidate, `nodraw`
// when they hold none.
void TestHistory::refuseslines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<history::badkind>("kind");
    using history::badkind;
    QTest::newRow("two draws after the label") << u"2024001 385 123"_s << u"一行有两个开奖号码"_s << badkind::ambiguous;
    // Four one-digit fields make neither a three-digit nor a five-digit draw.
    QTest::newRow("four one-digit fields") << u"2024006 3 8 5 7"_s << u"4个一位数字，无法确定开奖号码"_s
                                           << badkind::ambiguous;
    QTest::newRow("six one-digit fields") << u"2024006 3 8 5 7 1 2"_s << u"6个一位数字，无法确定开奖号码"_s
                                          << badkind::ambiguous;
    QTest::newRow("four digits joined by -") << u"1-2-3-4"_s << u"4个一位数字，无法确定开奖号码"_s << badkind::ambiguous;
    QTest::newRow("still two after the first field") << u"24001 385 123"_s << u"一行有两个开奖号码"_s
                                                     << badkind::ambiguous;
    // A run of one-digit fields at the start is itself a draw, not a label, so the line holds two.
    QTest::newRow("a run first is no label") << u"3 8 5 472"_s << u"一行有两个开奖号码"_s << badkind::ambiguous;
    // A five-digit and a three-digit field are two draws.
    QTest::newRow("three and five digits") << u"2024001 38571 385"_s << u"一行有两个开奖号码"_s << badkind::ambiguous;
    QTest::newRow("two digits") << u"2024001 38"_s << u"没有开奖号码"_s << badkind::nodraw;
    QTest::newRow("two one-digit fields") << u"2024001 3 8"_s << u"没有开奖号码"_s << badkind::nodraw;
    QTest::newRow("four digits") << u"2024001 3855"_s << u"没有开奖号码"_s << badkind::nodraw;
    QTest::newRow("a letter in the draw") << u"2024001 38a"_s << u"没有开奖号码"_s << badkind::nodraw;
    // 1 and 2 are a run of only two one-digit fields, and 34 has two digits: no draw.
    QTest::newRow("one and two digits") << u"1 2 34"_s << u"没有开奖号码"_s << badkind::nodraw;
}

void TestHistory::refuseslines()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QFETCH(history::badkind, kind);
    // After a good line, so that the line cannot be taken for a header.
    const history::parsed p = history::parse((u"1999001 111\n"_s + line).toUtf8());
    QCOMPARE(p.badcount, qint64(1));
    QCOMPARE(p.bad.size(), size_t(1));
    QCOMPARE(p.bad[0].number, qint64(2));
    QCOMPARE(p.bad[0].reason, reason);
    QCOMPARE(p.bad[0].kind, kind);
    QCOMPARE(p.bad[0].text, line);
    QCOMPARE(drawsof(p), QStringList{u"111"_s});
    // describebad writes each bad line as its line number, reason and text.
    QCOMPARE(history::describebad(p), QStringList{u"第2行："_s + reason + u"："_s + line});
}

void TestHistory::playsthechosenpositions_data()
{
    QTest::addColumn<history::positions>("positions");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("draws");
    QTest::newRow("front") << history::positions::front << u"前三"_s << QStringList{u"385"_s, u"012"_s, u"385"_s};
    // The middle three: 3 8 5 7 1 gives 857, 01234 gives 123.
    QTest::newRow("middle") << history::positions::middle << u"中三"_s << QStringList{u"857"_s, u"123"_s, u"385"_s};
    QTest::newRow("back") << history::positions::back << u"后三"_s << QStringList{u"571"_s, u"234"_s, u"385"_s};
}

void TestHistory::playsthechosenpositions()
{
    QFETCH(history::positions, positions);
    QFETCH(QString, name);
    QFETCH(QStringList, draws);
    QCOMPARE(history::positionsname(positions), name);
    // The positions are the first part of the options; the column choice is left empty.
    const history::parsed p =
        history::parse(QByteArray("20240301-001 3 8 5 7 1\n20240301-002 01234\n20240301-003 385\n"), {positions, {}});
    QCOMPARE(p.badcount, qint64(0));
    QCOMPARE(drawsof(p), draws);
    // fivedigit counts the lines that held five digits, 2 of the 3.
    QCOMPARE(p.fivedigit, qint64(2));
}

// Each row: the file, its draws in replay order, whether the history was reversed, whether the
// order came from keys, and the bad lines as described.
void TestHistory::ordersbykeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("draws"); // in replay order
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("fromkeys");
    QTest::addColumn<QStringList>("described");
    const QStringList none;
    const QStringList rising{u"385"_s, u"472"_s, u"391"_s};

    QTest::newRow("rising") << u"2024001 385\n2024002 472\n2024003 391\n"_s << rising << false << true << none;
    // Newest first: the draws come out oldest first and the history is marked reversed.
    QTest::newRow("falling") << u"2024003 391\n2024002 472\n2024001 385\n"_s << rising << true << true << none;
    QTest::newRow("falling 第…期") << u"第2020003期 3 9 1\n第2020002期 4 7 2\n第2020001期 3 8 5\n"_s << rising << true
                                 << true << none;
    QTest::newRow("falling dates") << u"2024-03-03 391\n2024-03-02 472\n2024-03-01 385\n"_s << rising << true << true
                                   << none;
    // The day's draw number orders draws within a day: 20240301-001, then -002, then 20240302-001.
    QTest::newRow("falling days and draws") << u"20240302-001 12391\n20240301-002 12472\n20240301-001 12385\n"_s
                                            << rising << true << true << none;
    // A line without a key between keyed ones does not stop the reversal.
    QTest::newRow("falling with a line without key") << u"2024003 391\n472\n2024001 385\n"_s << rising << true << true
                                                     << none;
    // Repeated dates are equal keys, neither a rise nor a fall.
    QTest::newRow("date-only repeats rising") << u"2024-03-01 385\n2024-03-01 472\n2024-03-02 391\n"_s << rising
                                              << false << true << none;
    QTest::newRow("date-only repeats falling") << u"2024-03-02 391\n2024-03-01 472\n2024-03-01 385\n"_s << rising
                                               << true << true << none;
    // A date without a time after times on that day still counts as rising.
    QTest::newRow("times on one day") << u"2024-03-01 10:00 385\n2024-03-01 10:10 472\n2024-03-01 391\n"_s << rising
                                      << false << true << none;
    // No line has a key: file order, not reversed, and order is orderfrom::file.
    QTest::newRow("no keys: file order") << u"385\n472\n391\n"_s << rising << false << false << none;

    QString broken, repeated;
    for (int i = 1; i <= 11; ++i)
        broken += QString::number(2024000 + i) + u" 385\n"_s;
    broken += u"2024010 385\n2024012 385\n"_s;
    QTest::newRow("broken") << broken << QStringList(13, u"385"_s) << false << true
                            << QStringList{u"第12行：期号2024010排在2024011之后：2024010 385"_s};
    for (int i = 1; i <= 29; ++i)
        repeated += QString::number(2024000 + i) + u" 385\n"_s;
    repeated += u"2024029 472\n"_s;
    QTest::newRow("repeated") << repeated << QStringList(29, u"385"_s) << false << true
                              << QStringList{u"第30行：期号2024029重复：2024029 472"_s};
    QTest::newRow("repeated while falling") << u"2024003 391\n2024002 472\n2024002 472\n2024001 385\n"_s
                                            << QStringList{u"391"_s, u"472"_s, u"385"_s} << false << true
                                            << QStringList{u"第3行：期号2024002重复：2024002 472"_s};
    // One rise in a falling file is a break: every draw is kept, in file order.
    QTest::newRow("one rise in a falling file") << u"2024005 111\n2024004 222\n2024006 333\n2024003 444\n2024002 555\n"_s
                                                << QStringList{u"111"_s, u"222"_s, u"333"_s, u"444"_s, u"555"_s}
                                                << false << true
                                                << QStringList{u"第3行：期号2024006排在2024004之后：2024006 333"_s};
    // Where the line fits between neither neighbour, the reason names them both.
    QTest::newRow("a line out of place between its neighbours")
        << u"2024001 385\n2024002 472\n2024009 391\n2024003 123\n2024004 456\n"_s
        << QStringList{u"385"_s, u"472"_s, u"391"_s, u"123"_s, u"456"_s} << false << true
        << QStringList{u"第3行：期号2024009排在2024002与2024003之间，顺序不对：2024009 391"_s};
    // Equal times are a repeat, so the second draw is dropped.
    QTest::newRow("a repeated time") << u"2024/3/1 20:30 385\n2024/3/1 20:30 472\n"_s << QStringList{u"385"_s} << false
                                     << true << QStringList{u"第2行：时间2024-03-01 20:30重复：2024/3/1 20:30 472"_s};
    // Once lines are ordered by period, a dated line is refused and its draw dropped.
    QTest::newRow("periods and dates mixed")
        << u"2024001 385\n2024-03-01 472\n"_s << QStringList{u"385"_s} << false << true
        << QStringList{u"第2行：顺序不对：前面的行按期号排列，这一行是日期：2024-03-01 472"_s};
    // Bad lines of every kind are listed by line number; the break's draw is kept, the unreadable
    // line's is not.
    QTest::newRow("bad lines and breaks by line number")
        << u"2024001 385\n2024003 391\nxx 1\n2024002 472\n"_s << QStringList{u"385"_s, u"391"_s, u"472"_s} << false
        << true << QStringList{u"第3行：没有开奖号码：xx 1"_s, u"第4行：期号2024002排在2024003之后：2024002 472"_s};
    QTest::newRow("a bad line keeps a falling file as it is")
        << u"2024002 472\nbad 1\n2024001 385\n"_s << QStringList{u"472"_s, u"385"_s} << false << true
        << QStringList{u"第2行：没有开奖号码：bad 1"_s};
}

void TestHistory::ordersbykeys()
{
    QFETCH(QString, text);
    QFETCH(QStringList, draws);
    QFETCH(bool, reversed);
    QFETCH(bool, fromkeys);
    QFETCH(QStringList, described);
    const history::parsed p = history::parse(text.toUtf8());
    QCOMPARE(drawsof(p), draws);
    QCOMPARE(p.history.reversed(), reversed);
    QCOMPARE(p.order, fromkeys ? history::orderfrom::keys : history::orderfrom::file);
    QCOMPARE(history::describebad(p), described);
    // These rows stay short of the list's limit, so every bad line is described and badcount
    // matches.
    QCOMPARE(p.badcount, qint64(described.size()));
}

// Each row: the file, the header as read, the draws and the bad lines.
void TestHistory::skipsaheader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QStringList>("described");
    // A header line ended by CR LF is kept without the CR.
    QTest::newRow("spreadsheet export") << u"期号,开奖号码,开奖日期\r\n2024001,044,2024-01-01\r\n"_s << u"期号,开奖号码,开奖日期"_s
                                        << QStringList{u"044"_s} << QStringList();
    // Comment and blank lines may come before the header.
    QTest::newRow("after comments") << u"# 导出\n\n期号 号码\n2024001 385\n"_s << u"期号 号码"_s
                                    << QStringList{u"385"_s} << QStringList();
    // The header's text again further down is skipped, not counted as a bad line.
    QTest::newRow("a header again is skipped") << u"期号 号码\n2024001 385\n期号 号码\n"_s << u"期号 号码"_s
                                               << QStringList{u"385"_s} << QStringList();
    // A first line with digits is read as data and refused; no header is found.
    QTest::newRow("a first line with digits is no header")
        << u"2024001 38\n2024002 385\n"_s << QString() << QStringList{u"385"_s}
        << QStringList{u"第1行：没有开奖号码：2024001 38"_s};
}

void TestHistory::skipsaheader()
{
    QFETCH(QString, text);
    QFETCH(QString, header);
    QFETCH(QStringList, draws);
    QFETCH(QStringList, described);
    const history::parsed p = history::parse(text.toUtf8());
    QCOMPARE(p.header, header);
    QCOMPARE(drawsof(p), draws);
    QCOMPARE(history::describebad(p), described);
}

// Files laid out as tables, as lottery sites and spreadsheets give them: each
// must give exactly the draws it holds, oldest first.
void TestHistory::readstables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<QString>("columns");

    // With a header the columns are described with their names; the sum and span cells stay out of
    // the draw.
    QTest::newRow("百位 十位 个位 和值 跨度, with a header")
        << u"期号,开奖日期,百位,十位,个位,和值,跨度\n2022165,2022-06-21,1,1,6,8,5\n2022166,2022-06-22,3,8,5,16,5\n"
           "2022167,2022-06-23,0,0,2,2,2\n"_s
        << QStringList{u"116"_s, u"385"_s, u"002"_s} << QStringList{u"2022165"_s, u"2022166"_s, u"2022167"_s}
        << QString()
        << u"按列读取：第1列（期号）是期号，第2列（开奖日期）是日期，第3列（百位）到第5列（个位）是开奖号码"_s;
    // Every 和值 below 10: five one-digit cells, the fourth their sum.
    QTest::newRow("百位 十位 个位 和值 跨度, no header")
        << u"2022165,2022-06-21,1,1,6,8,5\n2022166,2022-06-22,0,2,1,3,2\n2022167,2022-06-23,1,0,0,1,1\n"_s
        << QStringList{u"116"_s, u"021"_s, u"100"_s} << QStringList{u"2022165"_s, u"2022166"_s, u"2022167"_s}
        << QString() << u"按列读取：第1列是期号，第2列是日期，第3列到第5列是开奖号码"_s;
    // Tab-separated and newest first, read back oldest first; the sum, span and 豹子/组三/组六 columns
    // are left out.
    QTest::newRow("a web table pasted, newest first")
        << u"2024348\t2024-12-21\t0\t0\t0\t0\t0\t豹子\n2024347\t2024-12-20\t1\t1\t2\t4\t1\t组三\n"
           "2024346\t2024-12-19\t3\t0\t4\t7\t4\t组六\n"_s
        << QStringList{u"304"_s, u"112"_s, u"000"_s} << QStringList{u"2024346"_s, u"2024347"_s, u"2024348"_s}
        << QString() << u"按列读取：第1列是期号，第2列是日期，第3列到第5列是开奖号码"_s;
    // The draw is one quoted cell of digits and spaces; the 试机号 column, three digits too, is not
    // taken, and the commas inside quoted sales stay in their cells.
    QTest::newRow("the standard download, quoted")
        << u"期号,开奖日期,开奖号码,试机号,销售额,直选注数,直选奖金,组三注数\n"
           "\"2024347\",\"2024-12-20\",\"3 1 7\",\"940\",\"60,983,815\",\"1,040\",\"1040\",\"0\"\n"
           "\"2024346\",\"2024-12-19\",\"5 9 1\",\"123\",\"61,000,000\",\"2,000\",\"1040\",\"0\"\n"_s
        << QStringList{u"591"_s, u"317"_s} << QStringList{u"2024346"_s, u"2024347"_s} << QString()
        << u"按列读取：第1列（期号）是期号，第2列（开奖日期）是日期，第3列（开奖号码）是开奖号码"_s;
    // "2024-174" is a year and a period, not a date, and its falling order is reversed.
    QTest::newRow("year and period, newest first")
        << u"2024-174 385\n2024-173 472\n2024-172 391\n"_s << QStringList{u"391"_s, u"472"_s, u"385"_s}
        << QStringList{u"2024-172"_s, u"2024-173"_s, u"2024-174"_s} << QString() << u"按列读取：第1列是期号，第2列是开奖号码"_s;
    QTest::newRow("年 and 期, newest first")
        << u"2024年174期,385\n2024年173期,472\n2024年172期,391\n"_s << QStringList{u"391"_s, u"472"_s, u"385"_s}
        << QStringList{u"2024年172期"_s, u"2024年173期"_s, u"2024年174期"_s} << QString()
        << u"按列读取：第1列是期号，第2列是开奖号码"_s;
    // Weekdays in brackets or after a space, and both - and / in dates, still make one date
    // column.
    QTest::newRow("dates with weekdays, newest first")
        << u"2024-06-30(周日),385\n2024-06-29(周六),472\n2024/06/28 星期五,391\n"_s
        << QStringList{u"391"_s, u"472"_s, u"385"_s}
        << QStringList{u"2024/06/28 星期五"_s, u"2024-06-29(周六)"_s, u"2024-06-30(周日)"_s} << QString()
        << u"按列读取：第1列是日期，第2列是开奖号码"_s;
    // Month and day without a year: 12-30 and 12-31 are taken as the year before 01-01, so the
    // four come out from 12-30 to 01-02; 周二 in column 2 is no draw.
    QTest::newRow("month and day across a new year, newest first")
        << u"01-02 周二 385\n01-01 周一 472\n12-31 周日 391\n12-30 周六 123\n"_s
        << QStringList{u"123"_s, u"391"_s, u"472"_s, u"385"_s}
        << QStringList{u"12-30"_s, u"12-31"_s, u"01-01"_s, u"01-02"_s} << QString()
        << u"按列读取：第1列是日期，第3列是开奖号码"_s;
    // The title is skipped and described; the lines below it are read newest first.
    QTest::newRow("a title above newest-first lines")
        << u"福彩3D 最近 100 期开奖号码\n2024003 391\n2024002 472\n2024001 385\n"_s
        << QStringList{u"385"_s, u"472"_s, u"391"_s} << QStringList{u"2024001"_s, u"2024002"_s, u"2024003"_s}
        << u"跳过1行：第1行（标题）：福彩3D 最近 100 期开奖号码"_s << u"按列读取：第1列是期号，第2列是开奖号码"_s;
    QTest::newRow("commas inside quotes")
        << u"2022164,816,\"60,983,815\",\"1,040\"\n2022165,385,\"61,000,000\",\"1,040\"\n"
           "2022166,472,\"59,100,200\",\"1,040\"\n"_s
        << QStringList{u"816"_s, u"385"_s, u"472"_s} << QStringList{u"2022164"_s, u"2022165"_s, u"2022166"_s}
        << QString() << u"按列读取：第1列是期号，第2列是开奖号码"_s;
    // A five-digit period after the date is a period, not a five-digit draw.
    QTest::newRow("a date, then a five-digit period")
        << u"2022-06-20,22164,816\n2022-06-21,22165,385\n2022-06-22,22166,472\n"_s
        << QStringList{u"816"_s, u"385"_s, u"472"_s} << QStringList{u"22164"_s, u"22165"_s, u"22166"_s} << QString()
        << u"按列读取：第1列是日期，第2列是期号，第3列是开奖号码"_s;
    // Five digits with the default positions keep the last three: 7,0,6,6,8 gives 668. The day's
    // draw number, 059, three digits too, is not taken as the draw.
    QTest::newRow("时时彩: time, the day's draw, five digits quoted")
        << u"2024-03-15 19:40:00,059,\"7,0,6,6,8\"\n2024-03-15 19:50:00,060,\"1,2,3,4,5\"\n"
           "2024-03-15 20:00:00,061,\"0,0,9,8,7\"\n"_s
        << QStringList{u"668"_s, u"345"_s, u"987"_s}
        << QStringList{u"2024-03-15 19:40:00"_s, u"2024-03-15 19:50:00"_s, u"2024-03-15 20:00:00"_s} << QString()
        << u"按列读取：第1列是日期，第3列是开奖号码"_s;
    // Five lines are skipped, each with its kind: a title, a draw still to come (待开奖), a comment,
    // a total and a note of the source. They are not bad lines, and the header is not counted
    // among them.
    QTest::newRow("lines that are no draw are skipped")
        << u"福彩3D开奖\n期号,开奖日期,开奖号码,销售额\n2024348,2024-12-21,待开奖,\n2024347,2024-12-20,317,100\n"
           "2024346,2024-12-19,940,200\n// 备注\n2024345,2024-12-18,385,300\n合计,,,600\n数据来源：某网站\n"_s
        << QStringList{u"385"_s, u"940"_s, u"317"_s} << QStringList{u"2024345"_s, u"2024346"_s, u"2024347"_s}
        << u"跳过5行：第1行（标题）：福彩3D开奖；第3行（未开奖）：2024348,2024-12-21,待开奖,；第6行（备注）：// 备注；"
           "第8行（合计）：合计,,,600；第9行（不是开奖数据）：数据来源：某网站"_s
        << u"按列读取：第1列（期号）是期号，第2列（开奖日期）是日期，第3列（开奖号码）是开奖号码"_s;
    // Numbers written without their leading zeros get them back: 21 gives 021, 7 gives 007.
    QTest::newRow("zeros a spreadsheet dropped")
        << u"期号,日期,开奖号码\n2021014,2021/1/14,21\n2021015,2021/1/15,385\n2021016,2021/1/16,7\n"_s
        << QStringList{u"021"_s, u"385"_s, u"007"_s} << QStringList{u"2021014"_s, u"2021015"_s, u"2021016"_s}
        << QString() << u"按列读取：第1列（期号）是期号，第2列（日期）是日期，第3列（开奖号码）是开奖号码"_s;
    // 、, / and . join digits as - does.
    QTest::newRow("digits joined by 、 / and .")
        << u"2024001,5、9、1\n2024002,5/9/2\n2024003,5.9.3\n"_s << QStringList{u"591"_s, u"592"_s, u"593"_s}
        << QStringList{u"2024001"_s, u"2024002"_s, u"2024003"_s} << QString()
        << u"按列读取：第1列是期号，第2列是开奖号码"_s;
    // Three-digit periods in column 1 are taken as periods, the next column as the draw.
    QTest::newRow("a period column that looks like draws")
        << u"001 385\n002 472\n003 391\n"_s << QStringList{u"385"_s, u"472"_s, u"391"_s}
        << QStringList{u"001"_s, u"002"_s, u"003"_s} << QString() << u"按列读取：第1列是期号，第2列是开奖号码"_s;
    // Found by trying the files players have: a first row of data is no header,
    // a day without its zero no pair of digits, a name before each value no draw.
    QTest::newRow("dates and dashed draws, no header")
        << u"2024-06-01,5-0-0\n2024-06-02,8-3-7\n2024-06-03,1-2-3\n"_s << QStringList{u"500"_s, u"837"_s, u"123"_s}
        << QStringList{u"2024-06-01"_s, u"2024-06-02"_s, u"2024-06-03"_s} << QString()
        << u"按列读取：第1列是日期，第2列是开奖号码"_s;
    // 1-1 and 1-2 are dates after 12-31, not pairs of digits; the first line is a header.
    QTest::newRow("days without their zeros across a new year")
        << u"开奖日期 开奖号码\n12-30 111\n12-31 222\n1-1 333\n1-2 444\n"_s
        << QStringList{u"111"_s, u"222"_s, u"333"_s, u"444"_s} << QStringList{u"12-30"_s, u"12-31"_s, u"1-1"_s, u"1-2"_s}
        << QString() << u"按列读取：第1列（开奖日期）是日期，第2列（开奖号码）是开奖号码"_s;
    // Each value is led by its name and a full-width colon: column 3 holds the draw, the 试机号 after
    // it is left out.
    QTest::newRow("a name before each value")
        << u"2024001期 开奖号码：591 试机号：123\n2024002期 开奖号码：385 试机号：940\n2024003期 开奖号码：472 试机号：555\n"_s
        << QStringList{u"591"_s, u"385"_s, u"472"_s} << QStringList{u"2024001期"_s, u"2024002期"_s, u"2024003期"_s}
        << QString() << u"按列读取：第1列是期号，第3列是开奖号码"_s;
    // Twenty periods with draws i * 37 % 1000 written with three digits: 037 for i = 1, 740 for i
    // = 20.
    QString titled = u"福彩3D 2024\n"_s;
    QStringList titleddraws, titledlabels;
    for (int i = 1; i <= 20; ++i) {
        titledlabels.append(QString::number(2024000 + i));
        titleddraws.append(QString::number(i * 37 % 1000).rightJustified(3, u'0'));
        titled += titledlabels.last() + u' ' + titleddraws.last() + u'\n';
    }
    QTest::newRow("a total whatever its draw cell holds, a title with a year")
        << titled + u"合计 共20期\n"_s << titleddraws << titledlabels
        << u"跳过2行：第1行（标题）：福彩3D 2024；第22行（合计）：合计 共20期"_s << u"按列读取：第1列是期号，第2列是开奖号码"_s;
    // Bare draws have no labels (three empty texts), no skipped lines and no columns to describe.
    QTest::newRow("bare draws in file order") << u"385\n472\n391\n"_s << QStringList{u"385"_s, u"472"_s, u"391"_s}
                                              << QStringList(3) << QString() << QString();
}

void TestHistory::readstables()
{
    QFETCH(QString, text);
    QFETCH(QStringList, draws);
    QFETCH(QStringList, labels);
    QFETCH(QString, skipped);
    QFETCH(QString, columns);
    // Each file is read three ways, as UTF-8 bytes, as GBK bytes and as text, and all three must
    // agree.
    for (const history::parsed &p : {history::parse(text.toUtf8()), history::parse(gbk::encode(text)),
                                     history::parse(text)}) {
        QCOMPARE(p.refusal, QString());
        QCOMPARE(history::describebad(p), QStringList());
        QCOMPARE(drawsof(p), draws);
        QCOMPARE(labelsof(p), labels);
        QCOMPARE(history::describeskipped(p), skipped);
        QCOMPARE(history::describecolumns(p), columns);
    }
}

// Whole files that cannot be read one way only, and files that are no text.
void TestHistory::refusesfiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    // The refusal names both columns with their first three values each.
    QTest::newRow("two columns of draws")
        << QByteArray("2024001,385,940\n2024002,472,123\n2024003,391,555\n2024004,111,222\n")
        << u"无法确定开奖号码在哪一列：第2列（385、472、391、…）和第3列（940、123、555、…）都像开奖号码"_s;
    // The lengths are given because the bytes hold NULs, which would end a plain C string.
    QTest::newRow("a broken workbook") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8)
                                       << u"这是损坏的压缩文件，不是可以读的工作簿"_s;
    QTest::newRow("an old Excel workbook") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10)
                                           << u"这是旧版Excel工作簿（.xls），请另存为CSV或.xlsx"_s;
    // 15 bytes: a good line, then a NUL and two control bytes; the whole file is refused, good
    // line and all.
    QTest::newRow("a binary file") << QByteArray("2024001 385\n\x00\x01\x02", 15) << u"这不是文本文件"_s;
}

void TestHistory::refusesfiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const history::parsed p = history::parse(bytes);
    QCOMPARE(p.refusal, refusal);
    // A refused file keeps no draw.
    QCOMPARE(p.history.size(), qint64(0));
}

void TestHistory::takesthechosencolumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<history::columnchoice>("choice");
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<qint64>("bad");
    const QString twodraws = u"2024001,385,940\n2024002,472,123\n2024003,391,555\n"_s;
    const QString named = u"期号,甲,乙\n"_s + twodraws;
    using history::orderchoice;
    // The choice names the draw column by number, from 1.
    QTest::newRow("by number") << twodraws << history::columnchoice{u"3"_s, {}, orderchoice::found}
                               << QStringList{u"940"_s, u"123"_s, u"555"_s} << QString() << qint64(0);
    // Or by its header text.
    QTest::newRow("by header name") << named << history::columnchoice{u"乙"_s, {}, orderchoice::found}
                                    << QStringList{u"940"_s, u"123"_s, u"555"_s} << QString() << qint64(0);
    // Saying newest first reverses lines that have no keys: 391 comes first.
    QTest::newRow("newest first, said") << u"385\n472\n391\n"_s << history::columnchoice{{}, {}, orderchoice::newestfirst}
                                        << QStringList{u"391"_s, u"472"_s, u"385"_s} << QString() << qint64(0);
    // Each rise is then a break.
    QTest::newRow("newest first, said against the periods")
        << twodraws << history::columnchoice{u"2"_s, u"1"_s, orderchoice::newestfirst}
        << QStringList{u"385"_s, u"472"_s, u"391"_s} << QString() << qint64(2);
    // A column that does not exist refuses the file, naming the choice in the reason.
    QTest::newRow("no such column") << twodraws << history::columnchoice{u"9"_s, {}, orderchoice::found}
                                    << QStringList() << u"没有这一列：9"_s << qint64(0);
    QTest::newRow("no such name") << named << history::columnchoice{u"丙"_s, {}, orderchoice::found} << QStringList()
                                  << u"没有这一列：丙"_s << qint64(0);
}

void TestHistory::takesthechosencolumns()
{
    QFETCH(QString, text);
    QFETCH(history::columnchoice, choice);
    QFETCH(QStringList, draws);
    QFETCH(QString, refusal);
    QFETCH(qint64, bad);
    // The back positions and the choice are passed together as the options.
    const history::parsed p = history::parse(text.toUtf8(), {history::positions::back, choice});
    QCOMPARE(p.refusal, refusal);
    QCOMPARE(drawsof(p), draws);
    QCOMPARE(p.badcount, bad);
}

// A table with columns of every other kind reads as its plain twin, "期号 号码"
// a line, whatever the columns and their order.
void TestHistory::readsatableasitsplaintwin()
{
    // A fixed seed: every run builds the same 200 tables.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 200; ++round) {
        // 3 to 42 lines of data; bounded(n) gives 0 to n - 1.
        const int rows = 3 + int(random.bounded(40));
        const bool newestfirst = random.bounded(2) == 1, header = random.bounded(2) == 1;
        const char *separators[] = {",", "\t", ";", " "};
        const QString sep = QString::fromLatin1(separators[random.bounded(4)]);
        // The extra columns: a date, a sum, a text, sales with quotes.
        QStringList kinds{u"date"_s, u"sum"_s, u"text"_s, u"sales"_s};
        // Shuffled, then cut to 0 to 4 kinds, so any of the extra columns may be there, in any
        // order.
        std::shuffle(kinds.begin(), kinds.end(), std::mt19937(random.generate()));
        kinds = kinds.mid(0, int(random.bounded(5)));
        // The draw goes anywhere among the extra columns; the period always comes first.
        const int drawat = int(random.bounded(kinds.size() + 1));
        QStringList columns = kinds;
        columns.insert(drawat, u"draw"_s);
        columns.prepend(u"period"_s);
        if (sep == u" "_s)
            columns.removeAll(u"sales"_s);
        QString table, plain;
        // Half the tables get a header line with Chinese column names.
        if (header) {
            QStringList names;
            for (const QString &c : columns)
                names.append(c == u"period"_s ? u"期号"_s
                             : c == u"draw"_s ? u"开奖号码"_s
                             : c == u"date"_s ? u"开奖日期"_s
                             : c == u"sum"_s  ? u"和值"_s
                             : c == u"text"_s ? u"形态"_s
                                              : u"销售额"_s);
            table += names.join(sep) + u'\n';
        }
        QStringList lines;
        for (int r = 0; r < rows; ++r) {
            const int draw = int(random.bounded(1000));
            const QString digits = QString::number(draw).rightJustified(3, u'0');
            const QString period = QString::number(2024001 + r);
            QStringList cells;
            // Sums are the digits' sum, 385 giving 16; sales are quoted numbers with English
            // thousands commas.
            for (const QString &c : columns) {
                if (c == u"period"_s)
                    cells.append(period);
                else if (c == u"draw"_s)
                    cells.append(digits);
                else if (c == u"date"_s)
                    cells.append(QDate(2024, 1, 1).addDays(r).toString(u"yyyy-MM-dd"_s));
                else if (c == u"sum"_s)
                    cells.append(QString::number(draw / 100 + draw / 10 % 10 + draw % 10));
                else if (c == u"text"_s)
                    cells.append(r % 2 ? u"组六"_s : u"组三"_s);
                else
                    cells.append(u"\""_s + QLocale(QLocale::English).toString(random.bounded(100000000)) + u'"');
            }
            lines.append(cells.join(sep));
            // The twin holds the same period and draw, always oldest first.
            plain += period + u' ' + digits + u'\n';
        }
        // Only the data lines are reversed; the header stays on top.
        if (newestfirst)
            std::reverse(lines.begin(), lines.end());
        table += lines.join(u'\n') + u'\n';
        const history::parsed a = history::parse(table.toUtf8()), b = history::parse(plain.toUtf8());
        // The table must read as its twin, with no bad line; the message gives the round, the
        // table and what was refused.
        if (drawsof(a) != drawsof(b) || labelsof(a) != labelsof(b) || a.badcount != 0)
            QFAIL(qPrintable(u"round %1 reads otherwise:\n%2\n%3"_s.arg(round).arg(table, history::describebad(a).join(u'\n') + a.refusal)));
    }
}

void TestHistory::notesgapsinperiods()
{
    // Each case: a file, the number of gaps and the gaps as described.
    const struct
    {
        QString text;
        qint64 count;
        QStringList gaps;
    } cases[] = {
        {u"2024056 385\n2024057 472\n2024059 391\n2024060 111\n"_s, 1, {u"2024057之后是2024059"_s}},
        {u"2024060 111\n2024059 391\n2024057 472\n2024056 385\n"_s, 1, {u"2024057之后是2024059"_s}},
        {u"2024357 111\n2024358 391\n2025001 472\n2025002 385\n"_s, 0, {}},
        {u"2024-356 111\n2024-358 391\n2025-001 472\n2025-003 385\n"_s, 2, {u"2024-356之后是2024-358"_s, u"2025-001之后是2025-003"_s}},
    };
    // Gaps are noted, not counted as bad lines. Case 1: 2024057 then 2024059 is one gap. Case 2:
    // the same file newest first gives the same gap, told oldest first. Case 3: 2024358 then
    // 2025001 is a new year, not a gap. Case 4: year-period labels give one gap in each year and
    // none across it.
    for (const auto &c : cases) {
        const history::parsed p = history::parse(c.text.toUtf8());
        QCOMPARE(p.badcount, qint64(0));
        QCOMPARE(p.gapcount, c.count);
        QCOMPARE(p.gaps, c.gaps);
    }
}

// Zeros go back only in front of a number a spreadsheet wrote, and only draws
// that are kept count as padded.
void TestHistory::padsonlywhatitkeeps()
{
    const history::parsed p = history::parse(
        u"期号,开奖号码\n2021014,21\n2021014,21\n2021015,7\n2021016,8 5\n2021017,385\n"_s.toUtf8());
    QCOMPARE(drawsof(p), (QStringList{u"021"_s, u"007"_s, u"385"_s}));
    QCOMPARE(p.padded, qint64(2));
    QCOMPARE(history::describebad(p), (QStringList{u"第3行：期号2021014重复：2021014,21"_s,
                                                   u"第5行：开奖号码有误：2021016,8 5"_s}));
}

// A workbook reads as its first sheet would read saved as text.
void TestHistory::readsworkbooks_data()
{
    // Each row: the workbook's bytes, its draws and labels, its bad lines and its refusal.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("described");
    QTest::addColumn<QString>("refusal");
    // Shared strings 0 to 3; rows that need another add "3 8 5" as string 4.
    const QStringList header{u"期号"_s, u"开奖日期"_s, u"开奖号码"_s, u"试机号"_s};
    // Style 1 shows format 164, a date.
    const QList<int> dated{0, 164};
    // Row 2 holds period 2024002 and the number 21, read as 021; row 3 holds 2024001 and the
    // shared string "3 8 5". The periods fall, so 385 comes first.
    QTest::newRow("numbers, shared strings, dates, zeros dropped")
        << xlsx(row(1, {u"s:0"_s, u"s:1"_s, u"s:2"_s, u"s:3"_s}) + row(2, {u"n:2024002"_s, u"d:45293"_s, u"n:21"_s, u"n:940"_s})
                    + row(3, {u"n:2024001"_s, u"d:45292"_s, u"s:4"_s, u"n:123"_s}),
                header + QStringList{u"3 8 5"_s}, dated)
        << QStringList{u"385"_s, u"021"_s} << QStringList{u"2024001"_s, u"2024002"_s} << QStringList() << QString();
    QTest::newRow("rows left out keep their numbers")
        << xlsx(row(1, {u"s:0"_s, u"s:1"_s, u"s:2"_s}) + row(3, {u"n:2024001"_s, u"d:45292"_s, u"n:385"_s})
                    + row(4, {u"n:2024002"_s, u"d:45293"_s, u"i:38a"_s}) + row(5, {u"n:2024003"_s, u"d:45294"_s, u"f:472"_s}),
                header, dated)
        << QStringList{u"385"_s, u"472"_s} << QStringList{u"2024001"_s, u"2024003"_s}
        << QStringList{u"第4行：开奖号码有误：2024002\\t2024-01-02\\t38a"_s} << QString();
    // Only [Content_Types].xml is in the zip.
    QTest::newRow("a zip that is no workbook") << xlsx(row(1, {u"n:385"_s}), {}, {0}, {}, false) << QStringList()
                                               << QStringList() << QStringList() << u"这是压缩文件，不是Excel工作簿（.xlsx）"_s;
    QTest::newRow("a broken zip") << QByteArray("PK\x03\x04" "broken") << QStringList() << QStringList()
                                  << QStringList() << u"这是损坏的压缩文件，不是可以读的工作簿"_s;
    // The row asks for shared string 9 of a list holding 1.
    QTest::newRow("a shared string that is not there")
        << xlsx(row(1, {u"n:2024001"_s, u"s:9"_s}), {u"385"_s}) << QStringList() << QStringList() << QStringList()
        << u"工作簿已损坏"_s;
}

void TestHistory::readsworkbooks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, draws);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, described);
    QFETCH(QString, refusal);
    // Every row's bytes start as a zip does.
    QVERIFY(bytes.startsWith("PK"));
    const history::parsed p = history::parse(bytes);
    QCOMPARE(p.refusal, refusal);
    QCOMPARE(drawsof(p), draws);
    QCOMPARE(labelsof(p), labels);
    QCOMPARE(history::describebad(p), described);
    // workbook is set only when the file was read as one, without a refusal.
    QCOMPARE(p.workbook, refusal.isEmpty());
}

void TestHistory::showscellsasthesheetdoes()
{
    const struct
    {
        double serial;
        bool from1904;
        QString text;
    } dates[] = {
        {45292, false, u"2024-01-01"_s},          {45292.819444444445, false, u"2024-01-01 19:40:00"_s},
        {59, false, u"1900-02-28"_s},             {61, false, u"1900-03-01"_s},
        {0.5, false, u"12:00:00"_s},              {43830, true, u"2024-01-01"_s},
        {45292.99999999, false, u"2024-01-02"_s},
    };
    // datetext turns a serial day into text: 45292 is 2024-01-01, and .819444 of a day is 19:40:00
    // (× 24 = 19.667 hours). 59 and 61 land on the days either side of serial 60, which the 1900
    // date system counts as 1900-02-29. A fraction alone is a time. In the 1904 system the same
    // day is 1462 less, 43830. A time within a second of midnight rounds into the next day.
    for (const auto &d : dates)
        QCOMPARE(workbook::datetext(d.serial, d.from1904), d.text);
    const struct
    {
        int id;
        QString code;
        bool date;
    } formats[] = {
        {0, {}, false},          {14, {}, true},           {22, {}, true},           {49, {}, false},
        {164, u"yyyy/m/d"_s, true}, {164, u"0.00"_s, false}, {165, u"\"d\"0"_s, false}, {166, u"[Red]0"_s, false},
        {167, u"[$-804]yyyy\"年\"m\"月\"d\"日\""_s, true}, {168, u"#,##0_);(#,##0)"_s, false},
    };
    // isdateformat, as the table has it: built-in ids 14 and 22 are dates, 0 and 49 are not;
    // letters in quotes ("d"0) or in brackets ([Red]) make no date, and a locale prefix such as
    // [$-804] leaves a date a date.
    for (const auto &f : formats)
        QVERIFY2(workbook::isdateformat(f.id, f.code) == f.date, qPrintable(f.code + QString::number(f.id)));
}

void TestHistory::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("described");
    // Two lines ended by CR LF, each labelled with a period and a weekday.
    const QString text = u"第2024001期 周二 385\r\n第2024002期 周三 472\r\n"_s;
    const QStringList labels{u"第2024001期 周二"_s, u"第2024002期 周三"_s};
    // The same text in five encodings must give the same labels and no bad line.
    QTest::newRow("UTF-8") << text.toUtf8() << labels << QStringList();
    QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8() << labels << QStringList();
    QTest::newRow("GBK") << gbk::encode(text) << labels << QStringList();
    QTest::newRow("UTF-16 LE") << utf16(text, QStringConverter::Utf16LE) << labels << QStringList();
    QTest::newRow("UTF-16 BE") << utf16(text, QStringConverter::Utf16BE) << labels << QStringList();
    // Every byte here also pairs up as GBK: one broken pair must not turn the
    // whole file into GBK.
    QTest::newRow("UTF-8 with one bad pair of bytes")
        << u"2024-03-01 周二 385\n2024-03-02 周三"_s.toUtf8() + "\xB0\xA1" + u" 472\n2024-03-03 周四 391\n"_s.toUtf8()
        << QStringList{u"2024-03-01"_s, u"2024-03-03"_s}
        << QStringList{u"第2行：含有无法识别的字符：2024-03-02 周三\uFFFD\uFFFD 472"_s};
    QTest::newRow("UTF-8 with one bad byte") << QByteArray("2024001 385\n2024002 47\xFF\n2024003 391\n")
                                             << QStringList{u"2024001"_s, u"2024003"_s}
                                             << QStringList{u"第2行：含有无法识别的字符：2024002 47\uFFFD"_s};
    // A lone CR ends a line too.
    QTest::newRow("lone CR") << QByteArray("2024001 385\r2024002 472\r") << QStringList{u"2024001"_s, u"2024002"_s}
                             << QStringList();
    // All three line ends in one file, and a last line with none.
    QTest::newRow("every line end") << QByteArray("2024001 385\r\n2024002 472\n2024003 391\r2024004 123")
                                    << QStringList{u"2024001"_s, u"2024002"_s, u"2024003"_s, u"2024004"_s}
                                    << QStringList();
    QTest::newRow("UTF-16 cut short") << utf16(u"2024001 385\n2024002 472"_s, QStringConverter::Utf16LE).chopped(1)
                                      << QStringList{u"2024001"_s}
                                      << QStringList{u"第2行：含有无法识别的字符：2024002 47\uFFFD"_s};
}

void TestHistory::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, described);
    const history::parsed p = history::parse(bytes);
    QCOMPARE(labelsof(p), labels);
    QCOMPARE(history::describebad(p), described);
}

// The limit is 1000 characters; 1001 is too long.
void TestHistory::limitslinelength_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("toolong");
    // 12 characters, filled with x up to the length.
    const QString ascii = u"2024002 385 "_s;
    QTest::newRow("1000 characters") << ascii + QString(1000 - ascii.size(), u'x') << false;
    QTest::newRow("1001 characters") << ascii + QString(1001 - ascii.size(), u'x') << true;
    // Three bytes each in UTF-8: characters count, not bytes.
    QTest::newRow("1000 Chinese characters") << ascii + QString(1000 - ascii.size(), u'期') << false;
    QTest::newRow("1001 Chinese characters") << ascii + QString(1001 - ascii.size(), u'期') << true;
    // "1 " 501 times is 1002 characters.
    QTest::newRow("one-digit fields") << u"1 "_s.repeated(501) << true;
}

void TestHistory::limitslinelength()
{
    QFETCH(QString, line);
    QFETCH(bool, toolong);
    const QString text = u"2024001 111\n"_s + line + u"\n2024003 222\n"_s;
    for (const history::parsed &p : {history::parse(text.toUtf8()), history::parse(text)}) {
        if (!toolong) {
            QCOMPARE(p.badcount, qint64(0));
            // A line that fits is read: its label is the line without "385 ", characters 8 to 11.
            QCOMPARE(p.history.label(1), line.left(8) + line.mid(12));
            continue;
        }
        QCOMPARE(p.badcount, qint64(1));
        QCOMPARE(p.bad[0].number, qint64(2));
        QCOMPARE(p.bad[0].reason, u"行太长"_s);
        // A long line is shown cut to shownchars characters and an ellipsis.
        QCOMPARE(p.bad[0].text, line.left(history::shownchars) + u'…');
        QCOMPARE(drawsof(p), (QStringList{u"111"_s, u"222"_s}));
    }
}

void TestHistory::readsahugelineasonebadline()
{
    // An 8 MiB line, "1 " repeated 4 Mi times, between two good lines.
    QByteArray bytes = "2024001 385\n" + QByteArray("1 ").repeated(4 * 1024 * 1024) + "\n2024002 472";
    const history::parsed p = history::parse(bytes);
    QCOMPARE(p.badcount, qint64(1));
    QCOMPARE(p.bad[0].reason, u"行太长"_s);
    // Shown cut, shownchars characters and the ellipsis, however long the line.
    QCOMPARE(p.bad[0].text.size(), history::shownchars + 1);
    QCOMPARE(drawsof(p), (QStringList{u"385"_s, u"472"_s}));
}

void TestHistory::escapesandcutsshowntext()
{
    QCOMPARE(history::shown(u"\x1b[31m红\x07\tx\u202e"_s), u"\\x1b[31m红\\x07\\tx\\u202e"_s);
    // 61 characters are cut to 60 and "…"; 60 stay whole.
    QCOMPARE(history::shown(QString(61, u'a')), QString(60, u'a') + u'…');
    QCOMPARE(history::shown(QString(60, u'a')), QString(60, u'a'));
    // A character outside the BMP counts once and is never split.
    const QString wide = QString(59, u'a') + u"😀b"_s;
    // 59 a's and the emoji make 60, so only the b is cut: the emoji's two UTF-16 units count as
    // one character.
    QCOMPARE(history::shown(wide), QString(59, u'a') + u"😀…"_s);
    // Escape sequences in a bad line or a header are shown escaped, never raw.
    const history::parsed p = history::parse(QByteArray("2024001 385\n\x1b]0;x\x07 38\n"));
    QCOMPARE(history::describebad(p), QStringList{u"第2行：没有开奖号码：\\x1b]0;x\\x07 38"_s});
    const history::parsed header = history::parse(QByteArray("\x1b[2J期号\n2024001 385\n"));
    QCOMPARE(header.header, u"\\x1b[2J期号"_s);
}

void TestHistory::keepslabelsverbatim()
{
    // Labels holding %1 or %L2 come out as written, in labels, names and descriptions alike.
    const history::parsed p = history::parse(u"%1期 %L2 385\n%2 第%1期 38\n"_s);
    QCOMPARE(labelsof(p), QStringList{u"%1期 %L2"_s});
    QCOMPARE(p.history.name(0), u"%1期 %L2"_s);
    QCOMPARE(history::describebad(p), QStringList{u"第2行：没有开奖号码：%2 第%1期 38"_s});
}

void TestHistory::keepslabelsacrossblocks()
{
    // More labels than one block of ends holds, of every length, newest first.
    constexpr int count = 140000;
    // Line i gets i % 7 leading zeros before 1000000 + i as its label and i % 1000 as its draw;
    // lines are written from i = 139999 down.
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += QByteArray(i % 7, '0') + QByteArray::number(1000000 + i) + ' '
                 + QByteArray::number(i % 1000).rightJustified(3, '0') + '\n';
    // Newest first, so the history is reversed and draw i must carry label i again.
    const history::parsed p = history::parse(bytes);
    QCOMPARE(p.badcount, qint64(0));
    QVERIFY(p.history.reversed());
    QCOMPARE(p.history.size(), qint64(count));
    for (int i = 0; i < count; ++i) {
        const QString label = QString(i % 7, u'0') + QString::number(1000000 + i);
        // One message at the first wrong draw, not a check logged per draw.
        if (p.history.label(i) != label || p.history.number(i) != i % 1000)
            QFAIL(qPrintable(u"draw %1: %2 %3"_s.arg(i).arg(p.history.label(i)).arg(p.history.number(i))));
    }
}

void TestHistory::cutsthelistofbadlines()
{
    QByteArray bytes;
    for (int i = 0; i < 30; ++i)
        bytes += "bad " + QByteArray::number(i) + "\n";
    const history::parsed p = history::parse(bytes);
    QCOMPARE(p.badcount, qint64(30));
    // Only shownbad bad lines are kept with their text; badcount counts all 30.
    QCOMPARE(int(p.bad.size()), history::shownbad);
    const QStringList described = history::describebad(p);
    QCOMPARE(described.size(), history::shownbad + 1);
    QCOMPARE(described.first(), u"第1行：没有开奖号码：bad 0"_s);
    // The summary counts the rest: 30 lines less the 10 left over means shownbad lines, 20, are
    // described.
    QCOMPARE(described.last(), u"另有10行无法识别"_s);
}

void TestHistory::namesdrawswithoutlabels()
{
    // With no label, name gives "#" and the draw's place from 1.
    const history::parsed p = history::parse(QByteArray("385\n2026002 472\n"));
    QCOMPARE(p.history.name(0), u"#1"_s);
    QCOMPARE(p.history.name(1), u"2026002"_s);
}

void TestHistory::cancels()
{
    const QByteArray bytes = QByteArray("385\n").repeated(100000);
    for (const bool astext : {false, true}) {
        int calls = 0;
        // Gets progress as done and total; returning false once half is done cancels the read.
        const auto progress = [&](qint64 done, qint64 total) {
            ++calls;
            return done < total / 2;
        };
        const history::parsed p =
            astext ? history::parse(QString::fromLatin1(bytes), {}, progress) : history::parse(bytes, {}, progress);
        // The read stops with cancelled set and only part of the draws, for bytes and for text
        // alike.
        QVERIFY(p.cancelled);
        QVERIFY(calls >= 2);
        QVERIFY(p.history.size() < 100000);
    }
}

void TestHistory::readssources()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"开奖.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("2024001 385\n");
    file.close();
    // readsource gives a file's bytes as they are.
    QCOMPARE(history::readsource(path), QByteArray("2024001 385\n"));
    // A missing file and a folder fail with an AppError whose message failuremessage returns.
    QCOMPARE(failuremessage([&] { history::readsource(folder.filePath(u"没有.txt"_s)); }), u"文件没找到"_s);
    QCOMPARE(failuremessage([&] { history::readsource(folder.path()); }), u"不是普通文件"_s);
}

void TestHistory::refusesdevices()
{
#ifdef Q_OS_UNIX
    // /dev/zero is refused by its kind.
    QCOMPARE(failuremessage([] { history::readsource(u"/dev/zero"_s); }), u"不是普通文件"_s);
    // Standard input is read, unless it is such a device.
    const int saved = ::dup(STDIN_FILENO);
    // Standard input is saved first, then pointed at /dev/zero; "-" reads standard input.
    const int zero = ::open("/dev/zero", O_RDONLY);
    ::dup2(zero, STDIN_FILENO);
    const QString refused = failuremessage([] { history::readsource(u"-"_s); });
    int pipefds[2];
    // Then at a pipe holding one line, its write end closed so the read meets end of input.
    QVERIFY(::pipe(pipefds) == 0);
    QVERIFY(::write(pipefds[1], "2024001 385\n", 12) == 12);
    ::close(pipefds[1]);
    ::dup2(pipefds[0], STDIN_FILENO);
    QByteArray piped;
    const QString failed = failuremessage([&] { piped = history::readsource(u"-"_s); });
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ::close(zero);
    ::close(pipefds[0]);
    // Standard input is put back before any check, so a failing check cannot leave it redirected;
    // clearerr resets end-of-file and error marks a read may have left on the C stream.
    std::clearerr(stdin);
    QCOMPARE(refused, u"不是普通文件"_s);
    QCOMPARE(failed, QString());
    QCOMPARE(piped, QByteArray("2024001 385\n"));
#else
    QSKIP("devices are a Unix matter");
#endif
}

void TestHistory::readsafifo()
{
#ifdef Q_OS_UNIX
    QTemporaryDir folder;
    const QString path = folder.filePath(u"fifo"_s);
    // A FIFO in the test's folder, read and write for the owner.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
    // thread while readsource reads.
    std::thread writer([&] {
        QFile fifo(path);
        if (fifo.open(QIODevice::WriteOnly))
            fifo.write("2024001 385\n2024002 472\n");
    });
    const QByteArray bytes = history::readsource(path);
    writer.join();
    QCOMPARE(drawsof(history::parse(bytes)), (QStringList{u"385"_s, u"472"_s}));
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestHistory::reportsrunningoutofmemory()
{
#if defined(Q_OS_UNIX) && !defined(__SANITIZE_ADDRESS__)
    // A sparse file far larger than memory: reading it must fail with a message.
    QFile overcommit(u"/proc/sys/vm/overcommit_memory"_s);
    // With overcommit mode 1 every allocation is granted, so running out cannot be seen; the test
    // is also skipped when the setting cannot be read.
    if (!overcommit.open(QIODevice::ReadOnly) || overcommit.readAll().trimmed() == "1")
        QSKIP("memory here is promised without limit");
    QTemporaryDir folder;
    const QString path = folder.filePath(u"huge.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 256 GiB, 256 << 30 bytes.
    if (!file.resize(qint64(256) << 30))
        QSKIP("no sparse files here");
    file.close();
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
    // st_blocks counts 512-byte blocks; more than 1 GiB on disk means the file is not sparse here.
    if (qint64(info.st_blocks) * 512 > (qint64(1) << 30))
        QSKIP("no sparse files here");
    // readsource fails with the out-of-memory message instead of ending the process.
    QCOMPARE(failuremessage([&] { history::readsource(path); }), u"内存不足"_s);
#else
    QSKIP("needs a Unix build without the address sanitizer");
#endif
}

// Defines main without a GUI application.
QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
