/*
 * Shows how a history's bytes will be read before the whole is parsed: a text of what was found,
 * and a grid of the first lines with the role of each column. Each change to the draw, label,
 * order or positions box makes a new preview from the same bytes through chosen() and redraws it.
 * fillcolumns refills the two column boxes only when the column count changes. askreadoptions
 * builds the dialog and either runs it modally or, while the test seam is active, hands the seam
 * the found text and returns its answer without showing anything.
 */
#include "replay/u_preview.h"

#include "replay/report.h"
#include "toolkit/guard.h"
#include "toolkit/window.h"

#include "ui_frmpreview.h"

#include <QHeaderView>
#include <QTableWidgetItem>

using namespace Qt::Literals::StringLiterals;

namespace {

// A column of the choice boxes: 0 for "worked out", else its number from 1.
QString choiceof(int index)
{
    return index <= 0 ? QString() : QString::number(index);
}

// The inverse of choiceof: a stored column number gives its box index, and an empty or non-numeric
// choice gives 0, the automatic item; the constructor clamps the result to the items the box has.
int indexof(const QString &choice)
{
    bool number = false;
    const int n = choice.toInt(&number);
    return number ? n : 0;
}

} // namespace

Tfrmpreview::Tfrmpreview(const QByteArray &bytes, const QString &source, const history::readoptions &how,
                         QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfrmpreview>()), m_bytes(bytes), m_source(source)
{
    ui->setupUi(this);
    exposeaswindow(this);
    ui->memfound->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    ui->grdpreview->setAccessibleName(u"文件的前几行"_s);
    ui->cboorder->setCurrentIndex(int(how.columns.order));
    ui->cbopositions->setCurrentIndex(int(how.five));
    // The preview is made before the boxes are filled, as fillcolumns reads the column layout from
    // it; at least one column is asked for, and since m_columns starts at -1 this first call
    // always fills the boxes.
    m_preview = history::previewof(m_bytes, how);
    fillcolumns(std::max(1, m_preview.read.columns.columns));
    // Set only once the items exist; a stored column beyond the preview's, say 7 with five
    // columns, lands on the last item.
    ui->cbodraw->setCurrentIndex(std::clamp(indexof(how.columns.draw), 0, ui->cbodraw->count() - 1));
    ui->cbolabel->setCurrentIndex(std::clamp(indexof(how.columns.label), 0, ui->cbolabel->count() - 1));
    showpreview();

    // Connected after the initial indexes are set, so setting them up does not rebuild the
    // preview.
    for (QComboBox *box : {ui->cbodraw, ui->cbolabel, ui->cboorder, ui->cbopositions})
        connecthandler(box, &QComboBox::currentIndexChanged, this, &Tfrmpreview::choiceChange);
    connect(ui->btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmpreview::~Tfrmpreview() = default;

// Built fresh from the four boxes; the order and positions box indexes are taken as enum values,
// so their items must keep the enums' order, and fields with no box keep their defaults.
history::readoptions Tfrmpreview::chosen() const
{
    history::readoptions how;
    how.five = history::positions(ui->cbopositions->currentIndex());
    how.columns.draw = choiceof(ui->cbodraw->currentIndex());
    how.columns.label = choiceof(ui->cbolabel->currentIndex());
    how.columns.order = history::orderchoice(ui->cboorder->currentIndex());
    return how;
}

QString Tfrmpreview::found() const
{
    return ui->memfound->toPlainText();
}

void Tfrmpreview::choiceChange()
{
    // The preview is read again from the same bytes with the boxes' current choices, then shown.
    m_preview = history::previewof(m_bytes, chosen());
    showpreview();
}

// The choice boxes offer "worked out" and each column of the table.
void Tfrmpreview::fillcolumns(int columns)
{
    // Rebuilding only on a change of column count keeps the player's column choice while the other
    // boxes are changed.
    if (columns == m_columns)
        return;
    m_columns = columns;
    const history::layout &l = m_preview.read.columns;
    for (QComboBox *box : {ui->cbodraw, ui->cbolabel}) {
        // Without the blocker, clearing and refilling would fire currentIndexChanged and rebuild
        // the preview from inside its own display.
        const QSignalBlocker quiet(box);
        const int keep = box->currentIndex();
        box->clear();
        box->addItem(u"自动"_s);
        // A layout that is not a table offers only the automatic item.
        for (int j = 0; j < columns && l.table; ++j)
            box->addItem(history::columnname(l, j));
        // The old index is kept where it still exists, else the last column: index 5 with three
        // columns becomes 3.
        box->setCurrentIndex(std::clamp(keep, 0, box->count() - 1));
    }
}

void Tfrmpreview::showpreview()
{
    const history::preview &p = m_preview;
    const history::parsed &read = p.read;
    const history::layout &l = read.columns;
    QStringList lines;
    lines.append(u"来源："_s + m_source
                 + (p.workbook ? u"；Excel工作簿的第一个工作表"_s : u"；编码："_s + history::encodingname(p.kind))
                 + u"；共"_s + QString::number(p.totallines) + u"行"_s);
    // A refusal of the preview itself outranks the parser's.
    const QString refusal = p.refusal.isEmpty() ? read.refusal : p.refusal;
    if (!refusal.isEmpty())
        lines.append(u"■ 无法读入："_s + refusal
                     + (l.table ? u"。请在下面选择开奖号码所在的列"_s : QString()));
    if (refusal.isEmpty()) {
        lines.append(l.table ? history::describecolumns(read)
                             : u"逐行读取：每行一期，三位数字（或五位），其余是期号、日期等"_s);
        if (!read.header.isEmpty())
            lines.append(u"表头："_s + read.header);
        lines.append(u"顺序："_s + replay::orderline(read));
        if (const QString skipped = history::describeskipped(read); !skipped.isEmpty())
            lines.append(skipped);
        if (read.badcount > 0) {
            const QStringList bad = history::describebad(read);
            // Only the first three reasons are joined, with an ellipsis when there are more.
            lines.append(u"■ "_s + QString::number(read.badcount) + u"行有误："_s + bad.mid(0, 3).join(u'；')
                         + (bad.size() > 3 ? u"…"_s : QString()));
        }
        const history::Thistory &draws = read.history;
        // When the preview did not read the whole input, the count is that of the sample's first
        // lines.
        if (!draws.isempty())
            lines.append((p.whole ? u"共读出"_s : u"前"_s + QString::number(history::samplesize) + u"行读出"_s)
                         + QString::number(draws.size()) + u"期：最早"_s + draws.name(0) + u' ' + draws.draw(0)
                         + u"，最新"_s + draws.name(draws.size() - 1) + u' ' + draws.draw(draws.size() - 1));
        if (read.padded > 0)
            lines.append(QString::number(read.padded) + u"期开奖号码不足三位，已在前面补0"_s);
    }
    ui->memfound->setPlainText(lines.join(u'\n'));

    // The grid is as wide as the widest line, at least one column, whatever the detected layout
    // says.
    int columns = 1;
    for (const history::previewline &line : p.lines)
        columns = std::max(columns, int(line.cells.size()));
    fillcolumns(l.table ? l.columns : 1);
    QTableWidget *grid = ui->grdpreview;
    grid->clear();
    grid->setColumnCount(columns);
    grid->setRowCount(int(p.lines.size()));
    QStringList headers;
    for (int j = 0; j < columns; ++j)
        headers.append(u"第"_s + QString::number(j + 1) + u"列"_s
                       + (l.table && j < int(l.roles.size()) ? u"："_s + history::rolename(l.roles[size_t(j)])
                                                             : QString()));
    grid->setHorizontalHeaderLabels(headers);
    QStringList numbers;
    for (int r = 0; r < int(p.lines.size()); ++r) {
        const history::previewline &line = p.lines[size_t(r)];
        // Row headers carry each line's own number rather than its row in the grid.
        numbers.append(u"第"_s + QString::number(line.number) + u"行"_s);
        for (int j = 0; j < int(line.cells.size()); ++j)
            grid->setItem(r, j, new QTableWidgetItem(history::shown(line.cells[j])));
    }
    grid->setVerticalHeaderLabels(numbers);
    grid->resizeColumnsToContents();
    // The dialog cannot be accepted while the input is refused.
    ui->btnok->setEnabled(refusal.isEmpty());
}

namespace previewdialog {

Tseam<shown, answer> &seam()
{
    // A function-local static is built on first use, so every caller shares one seam.
    static Tseam<shown, answer> instance("previewdialog");
    return instance;
}

} // namespace previewdialog

std::optional<history::readoptions> askreadoptions(QWidget *parent, const QByteArray &bytes, const QString &source,
                                                    const history::readoptions &how)
{
    // The dialog is built even for a test, so found() describes the preview for these options.
    Tfrmpreview dialog(bytes, source, how, parent);
    if (previewdialog::seam().active()) {
        const previewdialog::answer given = previewdialog::seam().answer({source, dialog.found()});
        if (!given.accept)
            return std::nullopt;
        // A test that accepts without options takes what the dialog offers.
        return given.how ? *given.how : dialog.chosen();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}
