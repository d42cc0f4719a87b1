/*
 * Turns an .xlsx held in memory into the tab-and-line text the history reader takes. `firstsheet`
 * opens the bytes as a zip through `archive`, finds the first sheet's part via the workbook and
 * its relations, reads the shared strings and the date styles, then has `sheetastext` write each
 * row as a line. Any problem along the way is thrown as `refused` and returned as the refusal
 * text. A missing shared-strings or styles part gives empty bytes, which `check` lets through, so
 * such workbooks still read.
 */
#include "replay/workbook.h"

#include <QDate>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace workbook {
namespace {

// More than any sheet of draws needs; a zip that unpacks to more is refused
// rather than filling the memory.
constexpr zip_uint64_t largestpart = 512 * 1024 * 1024;

// Thrown anywhere inside `firstsheet` and caught only there, so every refusal reaches the caller
// as text rather than as an exception.
struct refused
{
    QString why;
};

class archive
{
public:
    // The buffer source does not free `bytes` (last argument 0), so `bytes` must outlive the
    // archive. Once opened, the source belongs to the zip; if opening fails it is freed here
    // instead.
    explicit archive(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (source && !m_zip)
            zip_source_free(source);
        zip_error_fini(&error);
        if (!m_zip)
            throw refused{u"这是损坏的压缩文件，不是可以读的工作簿"_s};
    }
    // Discards rather than closes, since nothing is ever written back.
    ~archive() { zip_discard(m_zip); }
    archive(const archive &) = delete;
    archive &operator=(const archive &) = delete;

    bool has(const QString &name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }

    // A part of the archive, whole; empty when there is none.
    QByteArray part(const QString &name) const
    {
        // Names match without regard to case, as in `has`.
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return {};
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw refused{u"工作簿已损坏"_s};
        // Checked against the size the directory claims, before any memory is taken for it.
        if (stat.size > largestpart)
            throw refused{u"工作簿太大，请另存为CSV后再打开"_s};
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file)
            throw refused{u"工作簿已损坏或加了密码"_s};
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_int64_t got = 0;
        // Reads in a loop because a single read may return less than asked; a short total is
        // refused below as a damaged part.
        while (got < zip_int64_t(stat.size)) {
            const zip_int64_t n = zip_fread(file, bytes.data() + got, stat.size - zip_uint64_t(got));
            if (n <= 0)
                break;
            got += n;
        }
        zip_fclose(file);
        if (got != zip_int64_t(stat.size))
            throw refused{u"工作簿已损坏"_s};
        return bytes;
    }

private:
    zip_t *m_zip = nullptr;
};

void check(const QXmlStreamReader &xml)
{
    // A premature end is let through, which is what an empty part gives, e.g. a workbook with no
    // sharedStrings.xml yields no strings rather than a refusal.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw refused{u"工作簿已损坏"_s};
}

// The text of an element and of all within it: <si><r><t>a</t></r><r><t>b</t></r></si>.
QString textwithin(QXmlStreamReader &xml)
{
    QString text;
    // Called just after the element's own start tag, so depth starts at 1 and the loop ends at its
    // matching end tag.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // Phonetic guides repeat the text in kana; they are not shown.
            if (xml.name() == u"rPh"_s) {
                // Skipping consumes the element's end tag too, so the depth counted for its start
                // is taken back here.
                xml.skipCurrentElement();
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    check(xml);
    return text;
}

std::vector<QString> sharedstrings(const QByteArray &bytes)
{
    std::vector<QString> strings;
    QXmlStreamReader xml(bytes);
    // Each string's index in the vector is its position among `si` elements, which is what an `s`
    // cell's value refers to.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si"_s)
            strings.push_back(textwithin(xml));
    check(xml);
    return strings;
}

// For each cell style, whether it shows a date.
std::vector<bool> datestyles(const QByteArray &bytes)
{
    QHash<int, QString> codes;
    std::vector<bool> dates;
    QXmlStreamReader xml(bytes);
    bool inxfs = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Only `xf` inside `cellXfs` are cell styles; `xf` elsewhere in the part are skipped so
        // indexes match the cells' `s` attribute.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs"_s)
            inxfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt"_s)
            codes.insert(a.value(u"numFmtId"_s).toInt(), a.value(u"formatCode"_s).toString());
        else if (xml.name() == u"cellXfs"_s)
            inxfs = true;
        else if (inxfs && xml.name() == u"xf"_s) {
            const int id = a.value(u"numFmtId"_s).toInt();
            dates.push_back(isdateformat(id, codes.value(id)));
        }
    }
    check(xml);
    return dates;
}

// "A1" → 0, "AB7" → 27; -1 when there are no letters.
int columnof(QStringView reference)
{
    int column = 0, letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        // For "AB7": A gives 1, B gives 1·26+2 = 28, and 28−1 = 27. The loop stops at the first
        // character outside A–Z.
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

QString numbertext(double value)
{
    // 3.0 becomes "3"; below 1e15 the cast to qint64 cannot overflow. Anything else, such as 0.1,
    // keeps up to 15 significant digits.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// Cell `at` of a line, after the tabs that part it from those before; nothing
// in it may part a line or a cell.
void appendcell(QByteArray &line, int &tabs, int at, QString text)
{
    // If the cell is at column 3 and none were written, three tabs go first; cells left out of the
    // sheet stay empty.
    for (; tabs < at; ++tabs)
        line += '\t';
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    line += text.toUtf8();
}

QByteArray sheetastext(const QByteArray &bytes, const std::vector<QString> &strings, const std::vector<bool> &dates,
                       bool from1904)
{
    QByteArray text;
    QXmlStreamReader xml(bytes);
    qint64 rows = 0; // lines written
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"row"_s)
            continue;
        // Line n is row n: rows left out of the sheet are empty lines.
        const qint64 number = xml.attributes().value(u"r"_s).toLongLong();
        for (; number > 0 && rows + 1 < number; ++rows)
            text += "\r\n";
        QByteArray line;
        int column = 0, tabs = 0; // the next cell's column; the tabs written
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"row"_s)
                break;
            if (token != QXmlStreamReader::StartElement || xml.name() != u"c"_s)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            // Without an `r` attribute a cell takes the column after the one before it.
            const int at = a.hasAttribute(u"r"_s) ? columnof(a.value(u"r"_s)) : column;
            const QString type = a.value(u"t"_s).toString();
            const int style = a.value(u"s"_s).toInt();
            QString value;
            bool isvalue = false;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType inner = xml.readNext();
                if (inner == QXmlStreamReader::EndElement && xml.name() == u"c"_s)
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"v"_s) {
                    // Reading the text ends at the `v` end tag, so the next token belongs to the
                    // cell.
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    isvalue = true;
                } else if (xml.name() == u"is"_s) {
                    value = textwithin(xml);
                } else {
                    xml.skipCurrentElement(); // a formula, an extension
                }
            }
            QString shown;
            if (type == u"s"_s) {
                bool ok = false;
                // The value of a shared-string cell is its index; one out of range is refused
                // rather than shown.
                const qsizetype index = value.toLongLong(&ok);
                if (!ok || index < 0 || index >= qsizetype(strings.size()))
                    throw refused{u"工作簿已损坏"_s};
                shown = strings[size_t(index)];
            } else if (type == u"b"_s) {
                shown = value == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
            } else if (type == u"d"_s) {
                // "2024-12-20T00:00:00" becomes "2024-12-20"; a time other than midnight stays,
                // after a space.
                shown = value.replace(u'T', u' ');
                if (shown.endsWith(u" 00:00:00"_s))
                    shown.chop(9);
            } else if ((type.isEmpty() || type == u"n"_s) && isvalue && !value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    shown = value;
                else if (style >= 0 && size_t(style) < dates.size() && dates[size_t(style)])
                    shown = datetext(number, from1904);
                else
                    shown = numbertext(number);
            } else {
                shown = value; // str, inlineStr, e
            }
            // A cell at or before the previous one, including one whose column gave −1, would
            // break the line's tab count, so it is refused.
            if (at < column)
                throw refused{u"工作簿已损坏"_s};
            appendcell(line, tabs, at, shown);
            column = at + 1;
        }
        text += line + "\r\n";
        ++rows;
    }
    check(xml);
    return text;
}

// The first sheet's part, as the workbook and its relations name it.
QString firstsheetpart(const archive &zip, bool &from1904)
{
    QString id;
    {
        QXmlStreamReader xml(zip.part(u"xl/workbook.xml"_s));
        // Stops at the first `sheet`, so a `workbookPr` that comes after it is not seen and the
        // count stays from 1900.
        while (!xml.atEnd() && id.isEmpty()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"workbookPr"_s)
                from1904 = a.value(u"date1904"_s) == u"1"_s || a.value(u"date1904"_s) == u"true"_s;
            else if (xml.name() == u"sheet"_s)
                for (const QXmlStreamAttribute &attribute : a)
                    if (attribute.name() == u"id"_s)
                        id = attribute.value().toString();
        }
        check(xml);
    }
    if (id.isEmpty())
        throw refused{u"工作簿中没有工作表"_s};
    QXmlStreamReader xml(zip.part(u"xl/_rels/workbook.xml.rels"_s));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship"_s)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(u"Id"_s) != id)
            continue;
        QString target = a.value(u"Target"_s).toString();
        // Targets are relative to xl/ unless they start with a slash, e.g. "worksheets/sheet1.xml"
        // becomes "xl/worksheets/sheet1.xml".
        return target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
    }
    check(xml);
    throw refused{u"工作簿已损坏"_s};
}

} // namespace

bool iszip(QByteArrayView bytes)
{
    // The signature of a zip's first local file header.
    return bytes.startsWith("PK\x03\x04");
}

sheettext firstsheet(const QByteArray &bytes)
{
    try {
        const archive zip(bytes);
        // A zip without this part is refused with its own text, apart from a damaged one.
        if (!zip.has(u"xl/workbook.xml"_s))
            return {{}, u"这是压缩文件，不是Excel工作簿（.xlsx）"_s};
        bool from1904 = false;
        const QString sheet = firstsheetpart(zip, from1904);
        const std::vector<QString> strings = sharedstrings(zip.part(u"xl/sharedStrings.xml"_s));
        const std::vector<bool> dates = datestyles(zip.part(u"xl/styles.xml"_s));
        const QByteArray part = zip.part(sheet);
        if (part.isEmpty())
            throw refused{u"工作簿已损坏"_s};
        return {sheetastext(part, strings, dates, from1904), {}};
    } catch (const refused &no) {
        return {{}, no.why};
    }
}

QString datetext(double serial, bool from1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // 9999-12-31
        return numbertext(serial);
    qint64 day = qint64(std::floor(serial));
    // The fraction of a day is rounded to whole seconds: 0.5 gives 43200, shown as "12:00:00".
    qint64 seconds = std::llround((serial - double(day)) * 86400);
    // Rounding up to a full day carries into the next date with no time.
    if (seconds == 86400) {
        ++day;
        seconds = 0;
    }
    QString time;
    if (seconds > 0)
        time = QStringLiteral("%1:%2:%3")
                   .arg(seconds / 3600, 2, 10, QChar(u'0'))
                   .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                   .arg(seconds % 60, 2, 10, QChar(u'0'));
    // In a 1900 workbook, 0.75 shows as "18:00:00" alone.
    if (day == 0 && !from1904 && !time.isEmpty())
        return time; // a time of no day
    QDate date;
    // Serial 1 gives 1900-01-01 in the first branch and serial 61 gives 1900-03-01 in the last.
    if (from1904)
        date = QDate(1904, 1, 1).addDays(day);
    else if (day < 60)
        date = QDate(1899, 12, 31).addDays(day); // before the day 1900 never had
    else
        date = QDate(1899, 12, 30).addDays(day);
    const QString text = date.toString(u"yyyy-MM-dd"_s);
    return time.isEmpty() ? text : text + u' ' + time;
}

bool isdateformat(int id, QStringView code)
{
    // Built-in ids carry no code in the styles, so they are recognised by number alone.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    bool quoted = false;
    int bracket = 0;
    // In "yyyy-mm-dd" the first y returns true; in "[Red]0" the letters in brackets do not count;
    // in "0\d" the escaped d is skipped. Letters are compared lower-cased, so "D" counts too.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i; // the next character is shown as it is
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's'))
            return true;
    }
    return false;
}

} // namespace workbook
