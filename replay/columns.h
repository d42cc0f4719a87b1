// What the columns of a history hold, decided once for the whole file from its
// first lines: how the cells are separated, the header, which column holds the
// draw (one cell, or one digit a cell), and which the period or date that
// orders the file. Never a guess: when two columns could each be the draw, the
// file is refused with the candidates named.
#pragma once

#include "replay/cells.h"
#include "replay/orderkeys.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace history {

enum class columnrole : quint8 { other, ignored, draw, digit, period, date, time };
// 开奖号码, 期号, 日期, 忽略, …: a role as the preview and the summary name it.
QString rolename(columnrole role);

enum class orderchoice : quint8 { found, oldestfirst, newestfirst };

// What the player chose; empty columns are worked out from the file.
struct columnchoice
{
    QString draw;  // a column number from 1, or a header name
    QString label; // the same, for the period or date that orders the file
    orderchoice order = orderchoice::found;
};

struct samplelines
{
    std::vector<QString> text;
    std::vector<qint64> number; // 1-based line numbers
};

// The first lines that hold anything but blanks and comments, at most `most`.
samplelines samplefrom(QStringView text, int most);
constexpr int samplesize = 2000;

struct layout
{
    bool table = false;              // rows are read by their columns; else line by line
    delimiter delim = delimiter::blanks;
    int columns = 0;                 // cells in a row of the table
    qint64 headerline = 0;           // 0 when there is none
    QStringList names;               // the header's cells
    std::vector<columnrole> roles;   // one a column
    int draw = -1;                   // the draw's first column
    int drawcells = 1;               // 1, or 3 or 5 one-digit cells
    bool pad = false;                // one or two digits are a draw whose zeros a spreadsheet dropped
    int key = -1;                    // the column that orders the file, -1 when none
    int time = -1;                   // the column of the key's time, -1 when none
    keykind keys = keykind::none;    // what that column holds
    int keywidth = 0;                // digits of a period number
    QString refusal;                 // why the file cannot be read; empty when it can
};

// The layout of the lines; a choice that names no column is refused.
layout findlayout(const samplelines &lines, const columnchoice &choice = {});

// "第2列" and, with a header, its name: "第2列（开奖号码）".
QString columnname(const layout &l, int column);

} // namespace history
