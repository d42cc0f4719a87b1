/*
 * Keeps a history compactly. Each draw is a 16-bit number, and all labels sit end to end in one
 * growable byte buffer. Each label end is a 32-bit offset from the start of its block of 2^16
 * labels, and each block start is a 64-bit offset. appendutf8 extends the three arrays in step,
 * and labelbytes reads them back. reverse rebuilds the arrays after turning the order round, and
 * squeeze trims spare room once reading ends.
 */
#include "replay/drawstore.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace history {
const QString &drawtext(int number)
{
    // Built once, on first use: 7 becomes "007".
    static const std::array<QString, 1000> texts = [] {
        std::array<QString, 1000> all;
        for (int n = 0; n < 1000; ++n)
            all[size_t(n)] = QString::number(n).rightJustified(3, u'0');
        return all;
    }();
    return texts[size_t(number)];
}

Thistory::Tbytes::Tbytes(const Tbytes &other)
{
    append(other.m_data, other.m_size);
}

Thistory::Tbytes::~Tbytes()
{
    std::free(m_data);
}

void Thistory::Tbytes::swap(Tbytes &other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

void Thistory::Tbytes::grow(qsizetype needed)
{
    // realloc moves a large block by remapping its pages, not by copying them.
    const qsizetype capacity = std::max({needed, m_capacity + m_capacity / 2, qsizetype(4096)});
    void *grown = std::realloc(m_data, size_t(capacity));
    // A failed realloc leaves the old block in place, so the data stays intact when bad_alloc is
    // thrown.
    if (!grown)
        throw std::bad_alloc();
    m_data = static_cast<char *>(grown);
    m_capacity = capacity;
}

void Thistory::Tbytes::append(const char *bytes, qsizetype n)
{
    if (n <= 0)
        return;
    if (m_size + n > m_capacity)
        grow(m_size + n);
    std::memcpy(m_data + m_size, bytes, size_t(n));
    m_size += n;
}

void Thistory::Tbytes::squeeze()
{
    // Skipping an empty buffer avoids a realloc to zero bytes.
    if (m_capacity == m_size || m_size == 0)
        return;
    // If shrinking fails, the larger block is kept.
    if (void *fitted = std::realloc(m_data, size_t(m_size))) {
        m_data = static_cast<char *>(fitted);
        m_capacity = m_size;
    }
}

const QString &Thistory::draw(qint64 i) const
{
    return drawtext(m_draws[size_t(i)]);
}

QByteArrayView Thistory::labelbytes(qint64 i) const
{
    constexpr qint64 mask = (qint64(1) << blockbits) - 1;
    const qint64 base = m_blocks[size_t(i >> blockbits)];
    // The first label of a block starts at the block's start: for i = 65536, base is m_blocks[1]
    // and start is 0.
    const quint32 start = (i & mask) == 0 ? 0 : m_ends[size_t(i - 1)];
    return QByteArrayView(m_labels.data() + base + start, qsizetype(m_ends[size_t(i)] - start));
}

QString Thistory::label(qint64 i) const
{
    return QString::fromUtf8(labelbytes(i));
}

QString Thistory::name(qint64 i) const
{
    const QByteArrayView text = labelbytes(i);
    return text.isEmpty() ? u"#"_s + QString::number(i + 1) : QString::fromUtf8(text);
}

void Thistory::appendutf8(int number, QByteArrayView label)
{
    if (label.size() > 65535) {
        // Cut where a character starts.
        qsizetype cut = 65535;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so that no character is split.
        while (cut > 0 && (uchar(label[cut]) & 0xC0) == 0x80)
            --cut;
        label = label.first(cut);
    }
    constexpr qint64 mask = (qint64(1) << blockbits) - 1;
    // Every 65536th draw opens a block at the current end of the label bytes.
    if ((size() & mask) == 0)
        m_blocks.push_back(m_labels.size());
    m_draws.push_back(quint16(number));
    m_labels.append(label.data(), label.size());
    // A label holds at most 65535 bytes and a block at most 65536 labels, so an offset within a
    // block stays below 2^32.
    m_ends.push_back(quint32(m_labels.size() - m_blocks.back()));
}

void Thistory::reserve(qint64 count)
{
    m_draws.reserve(size_t(count));
    m_ends.reserve(size_t(count));
}

void Thistory::squeeze()
{
    // Copying to fit is only worth it when much is kept in hand.
    if (m_draws.capacity() > m_draws.size() + m_draws.size() / 8 + 64) {
        m_draws.shrink_to_fit();
        m_ends.shrink_to_fit();
    }
    m_labels.squeeze();
}

void Thistory::reverse()
{
    const qint64 n = size();
    // Turned round in place: the bytes of all labels, then each label back.
    std::vector<quint16> lengths(static_cast<size_t>(n));
    for (qint64 i = 0; i < n; ++i)
        lengths[size_t(n - 1 - i)] = quint16(labelbytes(i).size());
    std::reverse(m_draws.begin(), m_draws.end());
    char *bytes = m_labels.data();
    // Reversing all the bytes puts the labels in the new order but backwards; the loop below turns
    // each one round again and rebuilds the ends and blocks.
    std::reverse(bytes, bytes + m_labels.size());
    m_ends.clear();
    m_blocks.clear();
    constexpr qint64 mask = (qint64(1) << blockbits) - 1;
    qint64 at = 0;
    for (qint64 i = 0; i < n; ++i) {
        if ((i & mask) == 0)
            m_blocks.push_back(at);
        std::reverse(bytes + at, bytes + at + lengths[size_t(i)]);
        at += lengths[size_t(i)];
        m_ends.push_back(quint32(at - m_blocks.back()));
    }
    m_reversed = !m_reversed;
}

} // namespace history
