// What the reader makes of the first lines of a history, before the whole of it
// is read: the encoding, the lines split into their cells, what each column
// holds, and the draws, skipped lines and errors of those lines. The window's
// preview shows it and follows each change of the player's choices at once.
#pragma once

#include "replay/encoding.h"
#include "replay/history.h"

#include <QStringList>

#include <vector>

namespace history {

struct previewline
{
    qint64 number;     // 1-based, in the whole text
    QStringList cells; // as the table splits it; the whole line when it is not one
};

struct preview
{
    encoding kind = encoding::utf8;
    bool workbook = false;           // the first sheet of an Excel workbook
    QString refusal;                 // the bytes are no text at all
    std::vector<previewline> lines;  // the first lines that hold anything
    qint64 totallines = 0;           // lines in the whole text
    bool whole = false;              // the first lines are all of them
    parsed read;                     // the first lines, read with the options given
};

constexpr int previewlines = 40;

// The first `samplesize` lines read as parse() reads them, and the first
// `shown` of them split into cells.
preview previewof(const QByteArray &bytes, const readoptions &how, int shown = previewlines);

} // namespace history
