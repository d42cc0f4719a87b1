// The bytes of a history as text: which encoding they are in, decided once for
// the whole of them, and the bytes that are no text at all.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace history {

enum class encoding : quint8 { utf8, utf8broken, gbk, utf16 };
// "UTF-8", "GBK", …: as the preview names it.
QString encodingname(encoding kind);

struct decoded
{
    encoding kind = encoding::utf8;
    QByteArrayView utf8; // UTF-8 (or broken UTF-8) without its byte-order mark; it points into the bytes
    QString wide;        // the text, for GBK and UTF-16
};

// UTF-16 by its byte-order mark, else UTF-8 when all of the bytes are valid, else
// GBK when all of them are, else UTF-8 with each line that holds an invalid
// sequence bad.
decoded decodedof(const QByteArray &bytes);

// Why bytes are no history at all, at once and in one line (an old workbook, a
// binary file); empty when they may be one.
QString notatext(QByteArrayView bytes);

// The length of the valid UTF-8 sequence at p, 0 when it is not one.
int utf8sequence(const uchar *p, const uchar *end);
bool isutf8(const uchar *p, const uchar *end);
// Code points in UTF-8 bytes, a byte that is none counting as one.
qsizetype utf8chars(const uchar *p, const uchar *end);
// How many bytes equal `c`, a word at a time.
qint64 countbyte(QByteArrayView bytes, uchar c);

// Where the first `count` lines of bytes or text end, after their line ends
// (LF, CR LF or a lone CR).
template <class View>
qsizetype firstlinesend(View text, qsizetype count)
{
    qsizetype at = 0;
    for (qsizetype lines = 0; at < text.size() && lines < count; ++lines) {
        while (at < text.size() && text[at] != u'\n' && text[at] != u'\r')
            ++at;
        if (at < text.size())
            at += (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ? 2 : 1;
    }
    return at;
}

} // namespace history
