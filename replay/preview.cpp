/*
 * Builds a preview of a draw file before it is read in full. A zip workbook gives up its first
 * sheet's text; any other input must pass `notatext`, and a refusal from either ends the preview
 * early. The decoded text is parsed only up to the end of its first lines, enough for the sample,
 * while the line count covers the whole text. The sample lines are then cut into cells by the
 * column layout that the parse found.
 */
#include "replay/preview.h"

#include "replay/cells.h"
#include "replay/workbook.h"

#include <new>

using namespace Qt::Literals::StringLiterals;

namespace history {
namespace {

// Lines as the reader counts them: the last needs no line end.
template <class View>
qint64 linecount(View text)
{
    qint64 ends = 0, crs = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        ends += text[i] == u'\n';
        crs += text[i] == u'\r';
    }
    // With no line feed at all, carriage returns count as line ends instead: "a\rb\r" gives 2.
    if (ends == 0)
        ends = crs; // an old Mac file
    // An unterminated last line still counts: "a\nb" has one end plus the open line, so 2.
    const bool open = !text.isEmpty() && text.back() != u'\n' && text.back() != u'\r';
    return ends + open;
}

std::vector<previewline> cellsof(const samplelines &sample, const layout &l, int shown)
{
    std::vector<previewline> lines;
    celllist cells;
    for (size_t i = 0; i < sample.text.size() && int(i) < shown; ++i) {
        const QString &line = sample.text[i];
        // `splitcells` takes raw UTF-16 code units, and `cells` holds offsets into this same line.
        const auto *s = reinterpret_cast<const char16_t *>(line.utf16());
        previewline out{sample.number[i], {}};
        // With a table layout, each delimited cell is shown separately; otherwise the trimmed line
        // becomes a single cell.
        if (l.table) {
            splitcells(s, int(line.size()), l.delim, cells);
            for (int k = 0; k < cells.size(); ++k)
                out.cells.append(line.mid(cells[k].start, cells[k].end - cells[k].start));
        } else {
            out.cells.append(line.trimmed());
        }
        lines.push_back(std::move(out));
    }
    return lines;
}

} // namespace

preview previewof(const QByteArray &bytes, const readoptions &how, int shown)
{
    preview p;
    p.workbook = workbook::iszip(bytes);
    const workbook::sheettext sheet = p.workbook ? workbook::firstsheet(bytes) : workbook::sheettext{};
    p.refusal = p.workbook ? sheet.refusal : notatext(bytes);
    if (!p.refusal.isEmpty())
        return p;
    const decoded text = decodedof(p.workbook ? sheet.text : bytes);
    p.kind = text.kind;
    // Enough lines for the sample whatever the blank lines among them.
    constexpr qsizetype enough = 4 * samplesize;
    QString first;
    if (text.kind == encoding::utf8 || text.kind == encoding::utf8broken) {
        const qsizetype end = firstlinesend(text.utf8, enough);
        // `whole` is true when the prefix already reaches the end of the text, so the parse saw
        // every line.
        p.whole = end == text.utf8.size();
        p.totallines = linecount(text.utf8);
        const QByteArray prefix = text.utf8.first(end).toByteArray();
        p.read = parse(prefix, how);
        p.read.workbook = p.workbook;
        first = QString::fromUtf8(prefix);
    } else {
        const QStringView wide(text.wide);
        const qsizetype end = firstlinesend(wide, enough);
        p.whole = end == wide.size();
        p.totallines = linecount(wide);
        first = wide.first(end).toString();
        p.read = parse(first, how);
    }
    // The sample comes from the same prefix that was parsed, so its cells follow the columns the
    // parse chose.
    p.lines = cellsof(samplefrom(first, shown), p.read.columns, shown);
    return p;
}

} // namespace history
