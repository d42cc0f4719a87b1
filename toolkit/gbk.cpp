/*
 * Converts between Qt text and GBK bytes. When every character or byte is below 0x80, it copies
 * them through Latin-1, which gives the same bytes. Otherwise it calls a platform codec: the
 * Windows conversion functions for code page 936 on Windows, and Qt's GBK string converters
 * elsewhere. Both paths throw AppError when no codec exists, and encoding also throws when a
 * character has no GBK form. The append variants extend an existing buffer instead of building a
 * new string.
 */
#include "toolkit/gbk.h"

#include "toolkit/apperror.h"

#include <algorithm>
#include <cstring>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

using namespace Qt::Literals::StringLiterals;

namespace gbk {
namespace {

[[noreturn]] void nocodec()
{
    throw AppError(u"系统不支持GBK编码"_s);
}

[[noreturn]] void unencodable()
{
    throw AppError(u"文本含有GBK无法表示的字符"_s);
}

QByteArray encodeother(QStringView text);
QString decodeother(QByteArrayView bytes);

} // namespace

bool allascii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool allascii(QByteArrayView bytes)
{
    // Eight bytes at a time: a history file of millions of lines is checked whole.
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    // ORs every byte into one word. Any byte with its top bit set leaves a high bit in one of the
    // eight byte lanes, and the final mask tests all eight lanes at once.
    quint64 high = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; p < end; ++p)
        high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

QByteArray encode(const QString &text)
{
    // ASCII maps byte for byte, so toLatin1 already yields the GBK bytes.
    return allascii(QStringView(text)) ? text.toLatin1() : encodeother(text);
}

QString decode(const QByteArray &bytes)
{
    return allascii(QByteArrayView(bytes)) ? QString::fromLatin1(bytes) : decodeother(bytes);
}

void appendencoded(QByteArray &out, QStringView text)
{
    if (!allascii(text)) {
        out += encodeother(text);
        return;
    }
    // Grows the buffer once by the text's length, then writes one byte per UTF-16 unit; the ASCII
    // check keeps each unit below 0x80.
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *to = out.data() + at;
    for (QChar c : text)
        *to++ = static_cast<char>(c.unicode());
}

void appenddecoded(QString &out, QByteArrayView bytes)
{
    if (allascii(bytes))
        out.append(QLatin1StringView(bytes));
    else
        out.append(decodeother(bytes));
}

namespace {

#ifdef Q_OS_WIN

QByteArray encodeother(QStringView text)
{
    if (text.isEmpty())
        return {};
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    BOOL useddefault = FALSE;
    // The first call only measures the output. WC_NO_BEST_FIT_CHARS makes an unmappable character
    // set useddefault instead of turning into a look-alike.
    const int size = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, &useddefault);
    if (size <= 0)
        nocodec();
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), bytes.data(), size, nullptr, &useddefault);
    // A character GBK cannot hold was replaced by the default character, so the whole result is
    // refused.
    if (useddefault)
        unencodable();
    return bytes;
}

QString decodeother(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // The same two-pass pattern: measure the UTF-16 length, then decode into a string of exactly
    // that size.
    const int size = MultiByteToWideChar(936, 0, bytes.constData(), static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0)
        nocodec();
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(936, 0, bytes.constData(), static_cast<int>(bytes.size()), reinterpret_cast<wchar_t *>(text.data()), size);
    return text;
}

#else

// One codec each way, made at the first use in a thread and kept; an encoder that
// met a character GBK cannot hold stays marked, so that one is made anew.
QByteArray encodeother(QStringView text)
{
    thread_local std::optional<QStringEncoder> encoder;
    if (!encoder)
        encoder.emplace("GBK", QStringConverter::Flag::Stateless);
    if (!encoder->isValid())
        nocodec();
    QByteArray bytes = encoder->encode(text);
    if (encoder->hasError()) {
        encoder.reset();
        unencodable();
    }
    return bytes;
}

QString decodeother(QByteArrayView bytes)
{
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        nocodec();
    return decoder.decode(bytes);
}

#endif

} // namespace

} // namespace gbk
