// An Excel workbook (.xlsx) as text: its first sheet, one line a row and a tab
// between cells, each cell as the sheet shows it (dates as dates, whole numbers
// without a decimal point), line n holding row n, so that the history reader
// reads it as it reads a file saved as text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace workbook {

// The bytes start as a zip archive does.
bool iszip(QByteArrayView bytes);

struct sheettext
{
    QByteArray text;  // UTF-8, empty when refused
    QString refusal;  // why the bytes give no sheet: "这是压缩文件，不是Excel工作簿", …
};

// The first sheet of the workbook in `bytes`.
sheettext firstsheet(const QByteArray &bytes);

// A serial day of a sheet as a date, "2024-12-20", with its time when it has
// one ("2024-12-20 19:40:00"); `from1904` for workbooks that count from 1904.
QString datetext(double serial, bool from1904);

// Whether a number format shows a date: the built-in ones, or a format code
// with a year, month or day outside quotes and brackets.
bool isdateformat(int id, QStringView code);

} // namespace workbook
