#include "replay/encoding.h"

#include "toolkit/gbk.h"

#include <QStringDecoder>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace history {
namespace {

// Bytes equal to `c` in a word, counted without a branch per byte.
inline int countbyte(quint64 word, uchar c)
{
    constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    const quint64 v = word ^ (0x0101010101010101ULL * c);
    // 0x80 in each byte that was `c`; then the top byte of the product sums them.
    const quint64 hits = ~(((v & low7) + low7) | v | low7);
    return int(((hits >> 7) * 0x0101010101010101ULL) >> 56);
}

// Counts well-formed multi-byte sequences and bytes that are not UTF-8.
void utf8counts(const uchar *p, const uchar *end, qint64 &good, qint64 &bad)
{
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = utf8sequence(p, end);
        if (n == 0) {
            ++bad;
            ++p;
        } else {
            ++good;
            p += n;
        }
    }
}

bool isgbk(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (*p == 0x80 || *p == 0xFF || end - p < 2)
            return false;
        const uchar t = p[1];
        if (t < 0x40 || t == 0x7F || t == 0xFF)
            return false;
        p += 2;
    }
    return true;
}

} // namespace

// The length of the valid UTF-8 sequence at p, 0 when it is not one.
int utf8sequence(const uchar *p, const uchar *end)
{
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    int n;
    uchar lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            lo = 0xA0; // overlong
        else if (b == 0xED)
            hi = 0x9F; // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (end - p < n || p[1] < lo || p[1] > hi)
        return 0;
    for (int k = 2; k < n; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    return n;
}

qint64 countbyte(QByteArrayView bytes, uchar c)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    qint64 n = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        memcpy(&word, p, 8);
        n += countbyte(word, c);
    }
    for (; p < end; ++p)
        n += *p == c;
    return n;
}

// Code points in UTF-8 bytes, a byte that is none counting as one.
qsizetype utf8chars(const uchar *p, const uchar *end)
{
    qsizetype n = 0;
    for (; p < end; ++p)
        n += (*p & 0xC0) != 0x80;
    return n;
}

bool isutf8(const uchar *p, const uchar *end)
{
    while (p < end) {
        const int n = utf8sequence(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

QString notatext(QByteArrayView bytes)
{
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return u"这是旧版Excel工作簿（.xls），请另存为CSV或.xlsx"_s;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return {};
    if (bytes.first(std::min<qsizetype>(bytes.size(), 4096)).contains('\0'))
        return u"这不是文本文件"_s;
    return {};
}

decoded decodedof(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    const bool le = view.startsWith("\xFF\xFE"), be = view.startsWith("\xFE\xFF");
    if (le || be) {
        QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return {encoding::utf16, {}, decoder.decode(view.sliced(2))};
    }
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (gbk::allascii(view))
        return {encoding::utf8, view, {}};
    const auto *begin = reinterpret_cast<const uchar *>(view.data());
    qint64 good = 0, broken = 0;
    utf8counts(begin, begin + view.size(), good, broken);
    if (broken == 0)
        return {encoding::utf8, view, {}};
    // A UTF-8 file with a few broken bytes stays UTF-8, even where its bytes
    // happen to pair up as GBK.
    if (good < broken && isgbk(view)) {
        QString text = gbk::decode(view.toByteArray());
        if (!text.contains(QChar(0xFFFD)))
            return {encoding::gbk, {}, std::move(text)};
    }
    return {encoding::utf8broken, view, {}};
}

QString encodingname(encoding kind)
{
    switch (kind) {
    case encoding::utf8:
        return u"UTF-8"_s;
    case encoding::utf8broken:
        return u"UTF-8（有无法识别的字节）"_s;
    case encoding::gbk:
        return u"GBK"_s;
    case encoding::utf16:
        return u"UTF-16"_s;
    }
    return {};
}

} // namespace history
