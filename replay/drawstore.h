// The draws of a history as the reader keeps them: a number and a label each,
// oldest first, compact enough that ten million stay small.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace history {

// A number 0..999 as a draw's three digits, "007": one shared text per number,
// so that handing a draw to the plan rules allocates nothing.
const QString &drawtext(int number);

// Draws oldest first, held compactly: ten million of them stay small.
class Thistory
{
public:
    qint64 size() const { return qint64(m_draws.size()); }
    bool isempty() const { return m_draws.empty(); }
    // The draw as three digits, "007".
    const QString &draw(qint64 i) const;
    int number(qint64 i) const { return m_draws[size_t(i)]; }
    QString label(qint64 i) const;
    // The label, or "#n" (n its place from the oldest, from 1) when it has none.
    QString name(qint64 i) const;
    // The file listed the newest draw first and was turned round.
    bool reversed() const { return m_reversed; }

    // The label as UTF-8; a label keeps at most 65535 bytes.
    void appendutf8(int number, QByteArrayView label);
    void reverse();
    // Makes room for this many draws in one go.
    void reserve(qint64 count);
    // Gives back the room that appending kept in hand.
    void squeeze();

private:
    // Bytes that grow in place, so that a large history is never held twice.
    class Tbytes
    {
    public:
        Tbytes() = default;
        Tbytes(const Tbytes &other);
        Tbytes(Tbytes &&other) noexcept { swap(other); }
        Tbytes &operator=(Tbytes other) noexcept
        {
            swap(other);
            return *this;
        }
        ~Tbytes();
        void swap(Tbytes &other) noexcept;
        void append(const char *bytes, qsizetype n);
        void squeeze();
        char *data() { return m_data; }
        const char *data() const { return m_data; }
        qsizetype size() const { return m_size; }

    private:
        void grow(qsizetype needed);
        char *m_data = nullptr;
        qsizetype m_size = 0, m_capacity = 0;
    };

    // Label ends are kept relative to their block, so that four bytes hold each.
    static constexpr int blockbits = 16;
    QByteArrayView labelbytes(qint64 i) const;

    std::vector<quint16> m_draws;
    Tbytes m_labels;                 // all labels as UTF-8, one after another
    std::vector<quint32> m_ends;     // where each label ends, from its block's start
    std::vector<qint64> m_blocks;    // where each block of 2^blockbits labels starts
    bool m_reversed = false;
};

} // namespace history
