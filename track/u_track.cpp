/*
 * Runs the tracking window over one open ledger: draws are entered one by one or imported in bulk,
 * the last entry can be undone, money moved and settings changed, and the history can be saved as
 * CSV and the chart as a captioned PNG. Each change goes through the ledger's add or undo and is
 * followed by refresh. refresh rebuilds the labels, the bet numbers, the history table, the chart
 * and the random-draw comparison from the book. The comparison runs on a worker thread, and its
 * result is posted back and kept only if the bet count and the setup still match. Workers that are
 * no longer wanted are told to stop and kept in m_retired until they finish, and the destructor
 * waits for them.
 */
#include "track/u_track.h"

#include "replay/report.h"
#include "replay/u_preview.h"
#include "track/recent.h"
#include "track/store.h"
#include "track/summary.h"
#include "track/u_money.h"
#include "track/u_newledger.h"
#include "track/u_trackchart.h"
#include "toolkit/announce.h"
#include "toolkit/filedialogs.h"
#include "toolkit/guard.h"
#include "toolkit/messages.h"
#include "toolkit/oneline.h"
#include "toolkit/textfile.h"
#include "toolkit/window.h"
#include "ui_frmtrack.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

// The history table: one row a line of the book, the undone ones in italics
// (their 计划 cell says so in words too).
class Thistorymodel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // True when it showed the book afresh rather than adding its new lines.
    bool show(const track::Tbook *book)
    {
        // A null book shows no rows.
        const int rows = book ? int(book->lines().size()) : 0;
        // An entry adds a line and changes none before it; an undo makes a new book.
        if (book && book == m_book && rows >= m_rows) {
            // Only the lines beyond those already shown are announced as inserted, so the view
            // keeps its selection and scroll position. The same count adds nothing.
            if (rows > m_rows) {
                beginInsertRows({}, m_rows, rows - 1);
                m_rows = rows;
                endInsertRows();
            }
            return false;
        }
        // A different book, or a shorter one, resets the model. Returning true tells refresh to
        // fit the columns again from the start.
        beginResetModel();
        m_book = book;
        m_rows = rows;
        endResetModel();
        return true;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has rows and columns.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : track::historycolumns;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_book || !index.isValid())
            return {};
        // Rows are read from the book at display time; the model keeps no copies of the lines.
        const track::line &l = m_book->lines()[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return track::cellof(l, index.column());
        case Qt::FontRole:
            // Lines whose source entry is no longer in effect, the undone ones, are set in
            // italics.
            if (!l.source->ineffect()) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            return {};
        case Qt::TextAlignmentRole:
            // The figures line up on the right.
            return index.column() >= 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return track::historytitles().value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Not owned: it points at the book of the window's ledger, and show replaces it.
    const track::Tbook *m_book = nullptr;
    // The rows announced to the view. It can lag behind the book's line count until show is called
    // again.
    int m_rows = 0;
};

namespace {

// Settings key under which the paths of recently opened ledgers are kept.
const QString recentkey = u"track/recent"_s;

} // namespace

Tfrmtrack::Tfrmtrack(const QString &folder, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::Tfrmtrack>()), m_folder(folder), m_history(new Thistorymodel(this)),
      m_recent(new QMenu(this)), m_import(new QMenu(this))
{
    ui->setupUi(this);
    exposeaswindow(this);
    keepboxesoneline(this);
    QFont strong = ui->lblnext->font();
    strong.setBold(true);
    ui->lblnext->setFont(strong);
    // Selectable, so that their figures can be copied.
    for (QLabel *label : {ui->lblnext, ui->lblrisk, ui->lblstatus, ui->lbllast, ui->lblband, ui->lblreadonly})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Empty most of the time, they would be stops without a name for a screen
    // reader; what they say is announced when they say it.
    for (QLabel *label : {ui->lbllast, ui->lblreadonly})
        label->setFocusPolicy(Qt::NoFocus);
    ui->lblreadonly->hide();
    ui->memnumbers->setAccessibleName(u"本期投注号码"_s);

    ui->grdhistory->setModel(m_history);
    ui->grdhistory->setAccessibleName(u"账本记录"_s);
    ui->grdhistory->verticalHeader()->hide();
    ui->grdhistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdhistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Arrows move in the table, Tab leaves it.
    ui->grdhistory->setTabKeyNavigation(false);
    // Rows as high as a line of text, so that many entries show at once.
    ui->grdhistory->verticalHeader()->setDefaultSectionSize(ui->grdhistory->fontMetrics().height() + 6);
    ui->grdhistory->horizontalHeader()->setStretchLastSection(true);
    ui->chtledger->setRenderHint(QPainter::Antialiasing);
    // Its figures are in the texts around it; a chart holds nothing to operate.
    ui->chtledger->setFocusPolicy(Qt::NoFocus);
    ui->chtledger->viewport()->setFocusPolicy(Qt::NoFocus);

    ui->btnrecent->setMenu(m_recent);
    QAction *paste = m_import->addAction(u"粘贴剪贴板中的开奖号码"_s);
    paste->setObjectName(u"actpaste"_s);
    QAction *file = m_import->addAction(u"从文件导入…"_s);
    file->setObjectName(u"actimportfile"_s);
    ui->btnimport->setMenu(m_import);

    setdefaultbutton(this, ui->btnenter);
    settaborder({ui->edtdraw, ui->edtlabel, ui->chkplaced, ui->btnenter, ui->memnumbers, ui->btncopy, ui->grdhistory,
                 ui->btnnew, ui->btnopen, ui->btnrecent, ui->btnundo, ui->btndeposit, ui->btnwithdraw,
                 ui->btnsettings, ui->btnimport, ui->btnsavecsv, ui->btnsavechart, ui->btnclose});

    connecthandler(ui->btnenter, &QPushButton::clicked, this, &Tfrmtrack::btnenterClick);
    connecthandler(ui->btncopy, &QPushButton::clicked, this, &Tfrmtrack::btncopyClick);
    connecthandler(ui->btnnew, &QPushButton::clicked, this, &Tfrmtrack::btnnewClick);
    connecthandler(ui->btnopen, &QPushButton::clicked, this, &Tfrmtrack::btnopenClick);
    connecthandler(ui->btnundo, &QPushButton::clicked, this, &Tfrmtrack::btnundoClick);
    connecthandler(ui->btndeposit, &QPushButton::clicked, this, &Tfrmtrack::btndepositClick);
    connecthandler(ui->btnwithdraw, &QPushButton::clicked, this, &Tfrmtrack::btnwithdrawClick);
    connecthandler(ui->btnsettings, &QPushButton::clicked, this, &Tfrmtrack::btnsettingsClick);
    connecthandler(paste, &QAction::triggered, this, &Tfrmtrack::actpasteClick);
    connecthandler(file, &QAction::triggered, this, &Tfrmtrack::actimportfileClick);
    connecthandler(ui->btnsavecsv, &QPushButton::clicked, this, &Tfrmtrack::btnsavecsvClick);
    connecthandler(ui->btnsavechart, &QPushButton::clicked, this, &Tfrmtrack::btnsavechartClick);
    connecthandler(ui->btnclose, &QPushButton::clicked, this, &Tfrmtrack::btncloseClick);
    connecthandler(m_recent, &QMenu::aboutToShow, this, &Tfrmtrack::recentShow);
    // The recent menu is filled now, and again each time it is about to show, so it lists the
    // paths saved since.
    recentShow();
    // With no ledger yet, refresh disables entry and asks for a ledger to be created or opened.
    refresh();
}

Tfrmtrack::~Tfrmtrack()
{
    // A thread that is still running hands its result to this window.
    stopband();
    // Waits for every retired worker, so none outlives the window it captured.
    for (const std::unique_ptr<QThread> &t : m_retired)
        t->wait();
}

void Tfrmtrack::openledger(const QString &path)
{
    // Open here already: a second connection would only find it locked by this one.
    if (m_ledger && QFileInfo(m_ledger->path()) == QFileInfo(path))
        return;
    takeledger(track::Tledger::open(path));
}

void Tfrmtrack::takeledger(track::Tledger ledger)
{
    // A running comparison belongs to the old ledger, so it is stopped and its result dropped
    // first.
    stopband();
    // Cleared so that refresh builds a new chart. A new ledger's book could sit at the old book's
    // address and would otherwise match.
    m_chartbook = nullptr;
    m_ledger = std::make_unique<track::Tledger>(std::move(ledger));
    // The kept comparison and its setup pointer are cleared for the same reason: a pointer into
    // the old book must not match the new one.
    m_band.reset();
    m_bandsetup = nullptr;
    const QFileInfo file(m_ledger->path());
    m_folder = file.absolutePath();
    QSettings settings;
    // The recent list is rewritten through recentafter with this file's absolute path.
    settings.setValue(recentkey, track::recentafter(settings.value(recentkey).toStringList(), file.absoluteFilePath()));
    setWindowTitle(u"Qorvel3D实战追号 - "_s + file.fileName());
    // A read-only ledger is shown with its full path and announced, since refresh will disable
    // every control that writes.
    const bool readonly = m_ledger->readonly();
    ui->lblreadonly->setText(readonly ? u"只读打开："_s + QDir::toNativeSeparators(file.absoluteFilePath())
                                            + u"（文件或它所在的磁盘不能写入），只能查看，不能记入、撤销或更改"_s
                                      : QString());
    ui->lblreadonly->setVisible(readonly);
    if (readonly)
        announcetext(ui->lblreadonly);
    // Entry starts over: placed is ticked, the draw box is emptied, and the label follows the
    // book's last one.
    ui->chkplaced->setChecked(true);
    ui->edtdraw->clear();
    ui->edtlabel->setText(track::nextlabel(m_ledger->book().lastlabel()));
    ui->lbllast->clear();
    refresh();
    // Focus goes to the draw box only when refresh left it enabled, that is, for a writable
    // ledger.
    if (ui->edtdraw->isEnabled())
        ui->edtdraw->setFocus();
}

void Tfrmtrack::refresh()
{
    const track::Tbook *book = m_ledger ? &m_ledger->book() : nullptr;
    const bool writable = m_ledger && !m_ledger->readonly();
    // Entry and import need a writable ledger. With none open, writable is false, so the
    // conditions below never read book, which is null then.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->edtdraw, ui->edtlabel, ui->chkplaced, ui->btnenter, ui->btnimport})
        w->setEnabled(writable);
    // Undo needs an entry still in effect, deposits and withdrawals need a ledger with starting
    // money, and settings can change only when no plan is running.
    ui->btnundo->setEnabled(writable && m_ledger->lastineffect());
    ui->btndeposit->setEnabled(writable && book->startmoney());
    ui->btnwithdraw->setEnabled(writable && book->startmoney());
    ui->btnsettings->setEnabled(writable && !book->planrunning());
    ui->btnsavecsv->setEnabled(book);
    ui->btnsavechart->setEnabled(book);

    QStringList numbers;
    if (!book) {
        ui->lblnext->setText(u"请新建或打开一个账本"_s);
        ui->lblrisk->clear();
        ui->lblstatus->clear();
        ui->lblband->clear();
    } else {
        const QString next = track::nextline(*book);
        ui->lblnext->setText(next);
        // The status the command line prints, around the next bet the panel shows in bold.
        const QStringList status = track::statuslines(*book);
        // The next line's place in the status splits it: the lines before go to the status label
        // and the lines after go to the risk label. If next is not among them, indexOf gives -1
        // and both labels get every line.
        const qsizetype at = status.indexOf(next);
        ui->lblstatus->setText(status.mid(0, at).join(u'\n'));
        ui->lblrisk->setText(status.mid(at + 1).join(u'\n'));
        ui->lblrisk->setVisible(!ui->lblrisk->text().isEmpty());
        if (const std::optional<track::nextbet> bet = book->proposed())
            numbers = track::betnumbers(bet->plan);
    }
    // Example: three numbers give "共3注：" followed by copytext's text, with CR LF turned into plain
    // line breaks and the ends trimmed.
    const QString listed = numbers.isEmpty() ? QString()
                                             : u"共"_s + QString::number(numbers.size()) + u"注：\n"_s
                                                   + planrules::copytext(numbers).replace(u"\r\n"_s, u"\n"_s).trimmed();
    // Laid out again only when the bet changed.
    if (ui->memnumbers->toPlainText() != listed)
        ui->memnumbers->setPlainText(listed);
    ui->btncopy->setEnabled(!numbers.isEmpty());

    // After a reset the old widths no longer fit, so -1 makes fitcolumns measure from the start.
    if (m_history->show(book))
        m_fitrows = -1;
    fitcolumns();
    // The newest entry in sight, once the window is laid out as well.
    ui->grdhistory->scrollToBottom();
    QMetaObject::invokeMethod(ui->grdhistory, &QTableView::scrollToBottom, Qt::QueuedConnection);
    announcenewtable(ui->grdhistory);

    // The chart already shows this book, so its series are refilled in place and only its
    // description is replaced.
    if (book && m_chartbook == book) {
        ui->chtledger->setAccessibleDescription(track::refillledgerchart(ui->chtledger->chart(), *book));
        showband();
        return;
    }
    // The old chart is held here so it can be deleted after the view has taken the new one.
    QChart *previous = ui->chtledger->chart();
    m_chartbook = book;
    if (book) {
        const track::chartandwords drawn = track::ledgerchart(*book);
        ui->chtledger->setChart(drawn.chart);
        ui->chtledger->setAccessibleName(drawn.chart->title());
        ui->chtledger->setAccessibleDescription(drawn.description);
        showband();
    } else {
        ui->chtledger->setChart(new QChart);
        ui->chtledger->setAccessibleName(u"累计盈亏与本金"_s);
        ui->chtledger->setAccessibleDescription(u"没有打开账本"_s);
    }
    // A view lets go of its chart without deleting it.
    delete previous;
}

void Tfrmtrack::fitcolumns()
{
    // As wide as the titles and the latest rows, widened for the rows added
    // since: a long ledger is not read through for it, as the view's own
    // fitting would.
    QTableView *table = ui->grdhistory;
    const int rows = m_history->rowCount();
    // Fitted afresh after a reset (m_fitrows is -1) or when the row count went down. Otherwise
    // only rows from m_fitrows on are measured against the current widths.
    const bool afresh = m_fitrows < 0 || rows < m_fitrows;
    QFont italic = table->font();
    italic.setItalic(true);
    // Measured in italics, the font of undone rows, so that those rows fit too.
    const QFontMetrics metrics(italic);
    // Two average characters of room beside each text.
    const int margin = metrics.averageCharWidth() * 2;
    for (int c = 0; c < track::historycolumns; ++c) {
        // Fitting afresh starts from the header's size hint, so a column can also shrink.
        // Otherwise a column only grows.
        int width = afresh ? table->horizontalHeader()->sectionSizeHint(c) : table->columnWidth(c);
        // At most the last 200 rows are measured. Example: with 1000 rows fitted afresh, rows 800
        // to 999 are read; adding 3 rows to 1000 already fitted reads rows 1000 to 1002.
        for (int r = std::max({0, rows - 200, afresh ? 0 : m_fitrows}); r < rows; ++r)
            width = std::max(width, metrics.horizontalAdvance(m_history->index(r, c).data().toString()) + margin);
        table->setColumnWidth(c, width);
    }
    // Remembered so the next call reads only the rows added after these.
    m_fitrows = rows;
}

void Tfrmtrack::showband()
{
    // Called from refresh only while a ledger is open.
    const track::Tbook &book = m_ledger->book();
    // Without a placed bet there is nothing to compare, and any run in progress is stopped.
    if (book.placedbets() == 0) {
        stopband();
        ui->lblband->setText(u"与随机开奖相比："_s + track::nobandline());
        return;
    }
    const qint64 bets = book.placedbets();
    const track::setup *which = &book.current();
    // The kept result is reused while both the bet count and the setup object are the ones it was
    // computed for.
    if (m_band && m_bandbets == bets && m_bandsetup == which) {
        ui->lblband->setText(u"与随机开奖相比："_s + track::bandline(book, *m_band));
        return;
    }
    stopband();
    // The label says the run is in progress until the worker's result replaces it; it stays this
    // way if the run fails.
    ui->lblband->setText(u"与随机开奖相比：正在按概率模拟同样多的"_s + QString::number(bets) + u"次投注……"_s);
    simulate::setup setup = track::bandsetup(book);
    // One core is enough in the background, and the window keeps the other; the
    // figures do not depend on it.
    setup.threads = 1;
    // A fresh flag for each run. The worker polls it through the progress callback, which returns
    // false once stopband sets it, and the run then ends as cancelled.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_bandstop = stop;
    // The worker takes copies of the setup, the flag, the count and the setup pointer. this is
    // used only inside the queued call, which runs on the window's thread.
    m_bandworker.reset(QThread::create([this, setup, stop, bets, which] {
        simulate::result band;
        try {
            band = simulate::run(setup, [stop](qint64, qint64) { return !stop->load(); });
        } catch (const std::exception &) {
            return; // figures beyond 64 bits: the line keeps saying it has none
        }
        // A stopped run has nothing to hand back.
        if (band.cancelled)
            return;
        // Handed to the window's thread; dropped if the window is gone.
        QMetaObject::invokeMethod(
            this,
            [this, band = std::move(band), bets, which]() mutable {
                // Checked again on arrival: a bet entered or a settings change in the meantime
                // makes this result stale.
                if (!m_ledger || m_ledger->book().placedbets() != bets || &m_ledger->book().current() != which)
                    return;
                m_band = std::move(band);
                m_bandbets = bets;
                m_bandsetup = which;
                ui->lblband->setText(u"与随机开奖相比："_s + track::bandline(m_ledger->book(), *m_band));
            },
            Qt::QueuedConnection);
    }));
    m_bandworker->start();
}

void Tfrmtrack::stopband()
{
    // Told to stop and left to finish on its own: its result is dropped.
    if (m_bandstop)
        m_bandstop->store(true);
    if (m_bandworker)
        m_retired.push_back(std::move(m_bandworker));
    // Finished workers are dropped here, so m_retired holds only threads that were still running
    // when last checked.
    std::erase_if(m_retired, [](const std::unique_ptr<QThread> &t) { return t->isFinished(); });
}

void Tfrmtrack::tell(const QString &text)
{
    // The last message is kept on screen as well as announced.
    ui->lbllast->setText(text);
    // Said where the focus goes back to as well, for a reader that reads only the focus.
    ui->edtdraw->setAccessibleDescription(text);
    announcetext(ui->lbllast);
}

QString Tfrmtrack::describe(const track::entry &e) const
{
    // Words for an entry in the undo messages: its kind, then for a draw its label (if any) and
    // digits, and for a money move its amount.
    QString text = track::kindtext(e.kind);
    if (e.kind == track::entrykind::draw)
        text += u' ' + (e.label.isEmpty() ? QString() : e.label + u' ') + e.draw;
    else if (e.kind == track::entrykind::deposit || e.kind == track::entrykind::withdrawal)
        text += replay::moneytext(e.amount);
    return text;
}

void Tfrmtrack::btnenterClick()
{
    // Nothing is recorded without a writable ledger.
    if (!m_ledger || m_ledger->readonly())
        return;
    const QString typed = ui->edtdraw->text().trimmed();
    // drawof checks the text against the positions of the current settings; only whether it
    // succeeds matters here.
    if (!track::drawof(typed, m_ledger->book().current().how.positions)) {
        messages::showmessage(typed.isEmpty() ? u"请输入开奖号码"_s
                                              : u"开奖号码“"_s + typed + u"”有误：必须是三位数字，时时彩可以是五位"_s);
        ui->edtdraw->setFocus();
        ui->edtdraw->selectAll();
        return;
    }
    track::entry e;
    e.kind = track::entrykind::draw;
    // Kept as its digits, "3 8 5" as 385; five stay five, so the table shows what was drawn.
    for (const QChar c : typed)
        if (c.isDigit())
            e.draw += QChar(u'0' + c.digitValue());
    e.label = ui->edtlabel->text();
    e.placed = ui->chkplaced->isChecked();
    // The entry goes to the ledger first; everything below reads the book that results.
    m_ledger->add(e);
    const track::Tbook &book = m_ledger->book();
    // The form is reset for the next draw: placed is ticked again and the label moves on from the
    // book's last label.
    ui->chkplaced->setChecked(true);
    ui->edtlabel->setText(track::nextlabel(book.lastlabel()));
    ui->edtdraw->clear();
    refresh();
    // Told after refresh, using the book's newest line, the one just added.
    tell(track::drawline(book, book.lines().back()));
    ui->edtdraw->setFocus();
}

void Tfrmtrack::btncopyClick()
{
    const std::optional<track::nextbet> bet = m_ledger ? m_ledger->book().proposed() : std::nullopt;
    if (!bet)
        return;
    const QStringList numbers = track::betnumbers(bet->plan);
    // The clipboard gets copytext's own form, while the panel shows the same numbers with plain
    // line breaks.
    QGuiApplication::clipboard()->setText(planrules::copytext(numbers));
    tell(u"已把"_s + QString::number(numbers.size()) + u"个号码复制到剪贴板"_s);
}

void Tfrmtrack::btnnewClick()
{
    // Settings come first, then the file: cancelling either step leaves the open ledger as it was.
    const std::optional<track::setup> chosen = asksetup(this, nullptr, std::nullopt);
    if (!chosen)
        return;
    // The folder is created so that the save dialog can open in it.
    QDir().mkpath(m_folder);
    const QString path = asksavefile(this, {u"账本 (*.q3db)"_s, u"q3db"_s, m_folder, u"账本.q3db"_s});
    if (path.isEmpty())
        return;
    takeledger(track::Tledger::create(path, *chosen));
    // The message reads the settings back from the new ledger's book.
    tell(u"已新建账本："_s + track::setuptext(m_ledger->book().current()));
}

void Tfrmtrack::btnopenClick()
{
    const QString path = askopenfile(this, {u"账本 (*.q3db);;所有文件 (*)"_s, QString(), m_folder, QString()});
    if (!path.isEmpty())
        openledger(path);
}

void Tfrmtrack::recentShow()
{
    m_recent->clear();
    const QStringList recent = QSettings().value(recentkey).toStringList();
    for (const QString &path : recent) {
        QAction *open = m_recent->addAction(QDir::toNativeSeparators(path));
        // Each action captures its own path, and openledger runs inside guard.
        connect(open, &QAction::triggered, this, [this, path] { guard([&] { openledger(path); }); });
    }
    if (recent.isEmpty())
        m_recent->addAction(u"（还没有打开过账本）"_s)->setEnabled(false);
}

void Tfrmtrack::btnundoClick()
{
    const track::entry *last = m_ledger ? m_ledger->lastineffect() : nullptr;
    if (!last) {
        messages::showmessage(u"没有可以撤销的记录"_s);
        return;
    }
    // Described before the undo, while the entry is still the last one in effect.
    const QString what = describe(*last);
    if (!messages::confirm(u"撤销上一项记录："_s + what + u"？\n撤销的记录仍留在账本中，标为已撤销。"_s, u"撤销"_s))
        return;
    m_ledger->undo();
    // The label is worked out again from the book after the undo, so it follows the entry that is
    // now last.
    ui->edtlabel->setText(track::nextlabel(m_ledger->book().lastlabel()));
    refresh();
    tell(u"已撤销："_s + what + u"；"_s + track::nextline(m_ledger->book()));
    if (ui->edtdraw->isEnabled())
        ui->edtdraw->setFocus();
}

void Tfrmtrack::addmoney(bool deposit)
{
    // Only a missing ledger is checked here; refresh enables these buttons only for a writable
    // ledger with starting money.
    if (!m_ledger)
        return;
    const std::optional<moneymove> chosen = askmoney(this, deposit ? u"追加本金"_s : u"取出本金"_s);
    if (!chosen)
        return;
    track::entry e;
    e.kind = deposit ? track::entrykind::deposit : track::entrykind::withdrawal;
    e.amount = chosen->amount;
    e.note = chosen->note;
    m_ledger->add(e);
    refresh();
    // Example: a deposit reads as the kind, the amount, then the money now held; a book with no
    // money figure shows 0.
    tell(track::kindtext(e.kind) + replay::moneytext(e.amount) + u"，现有本金"_s
         + replay::moneytext(m_ledger->book().money().value_or(0)));
}

void Tfrmtrack::btndepositClick()
{
    addmoney(true);
}

void Tfrmtrack::btnwithdrawClick()
{
    addmoney(false);
}

void Tfrmtrack::btnsettingsClick()
{
    if (!m_ledger)
        return;
    const track::Tbook &book = m_ledger->book();
    // The dialog opens on the current settings, with the starting money shown in a disabled box.
    const std::optional<track::setup> chosen = asksetup(this, &book.current(), book.startmoney());
    if (!chosen)
        return;
    track::entry e;
    e.kind = track::entrykind::settings;
    // The chosen settings are stored as a shared, immutable setup on a settings entry.
    e.settings = std::make_shared<const track::setup>(*chosen);
    m_ledger->add(e);
    refresh();
    tell(u"已更改设置："_s + track::setuptext(m_ledger->book().current()));
}

void Tfrmtrack::actpasteClick()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        messages::showmessage(u"剪贴板中没有开奖号码"_s);
        return;
    }
    // Passed on as UTF-8 bytes, the same form as a file's contents.
    importdraws(text.toUtf8(), u"剪贴板"_s);
}

void Tfrmtrack::actimportfileClick()
{
    const QString path = askopenfile(
        this, {u"开奖历史 (*.txt *.csv *.tsv *.xlsx);;所有文件 (*)"_s, QString(), m_folder, QString()});
    if (path.isEmpty())
        return;
    QByteArray bytes;
    try {
        bytes = history::readsource(path);
    } catch (const AppError &error) {
        // A read failure is raised again with the file's path in front, keeping its kind.
        throw AppError(QDir::toNativeSeparators(path) + u"："_s + error.message(), error.kind());
    }
    importdraws(bytes, QDir::toNativeSeparators(path));
}

void Tfrmtrack::importdraws(const QByteArray &bytes, const QString &source)
{
    if (!m_ledger || m_ledger->readonly())
        return;
    // The replay's preview first: the columns, the order, the lines skipped. The
    // three digits of a five-digit draw are the ledger's, whatever it offers.
    const history::positions positions = m_ledger->book().current().how.positions;
    const std::optional<history::readoptions> how = askreadoptions(this, bytes, source, {positions, {}});
    if (!how)
        return;
    // Parsed with the ledger's positions and the columns chosen in the preview.
    const history::parsed read = history::parse(bytes, {positions, how->columns});
    if (!read.refusal.isEmpty()) {
        messages::showmessage(source + u"：无法读入开奖号码："_s + read.refusal);
        return;
    }
    // Any bad line stops the whole import, and at most ten of them are listed.
    if (read.badcount > 0) {
        messages::showmessage(source + u"中有"_s + QString::number(read.badcount) + u"行有误，改正之后才能记入：\n"_s
                              + history::describebad(read).mid(0, 10).join(u'\n'));
        return;
    }
    const history::Thistory &draws = read.history;
    if (draws.isempty()) {
        messages::showmessage(source + u"中没有开奖号码"_s);
        return;
    }
    // The preview plays the draws on a copy of the entries, so nothing is recorded before the
    // player confirms.
    const QStringList listing = track::importlines(m_ledger->entries(), draws);
    // Example: 30 draws show the first 12 lines and "……其余18期见详细信息", and all 30 lines go into the
    // details.
    constexpr int shown = 12;
    QString text = source + u"中有"_s + QString::number(draws.size()) + u"期开奖"_s
                   + (draws.reversed() ? u"（新开奖在前，已倒转）"_s : QString())
                   + u"，将按时间先后依次记入；有建议的投注都算作已按建议投注：\n"_s
                   + listing.mid(0, shown).join(u'\n');
    if (listing.size() > shown)
        text += u"\n……其余"_s + QString::number(listing.size() - shown) + u"期见详细信息"_s;
    if (!messages::confirm(text, u"记入"_s, listing.join(u'\n')))
        return;
    qint64 added = 0;
    try {
        // Draws are added one by one in the history's order, each through the ledger's own checks.
        for (qint64 k = 0; k < draws.size(); ++k) {
            track::entry e;
            e.kind = track::entrykind::draw;
            e.draw = draws.draw(k);
            e.label = draws.label(k);
            // add can refuse a draw by throwing; added counts the draws recorded before it.
            m_ledger->add(e);
            ++added;
        }
    } catch (const AppError &error) {
        // What was added stays, and shows.
        refresh();
        // Example: a refusal at the fifth draw reads "已记入4期；第5期没有记入：" followed by the reason, and
        // keeps the error's kind.
        throw AppError(u"已记入"_s + QString::number(added) + u"期；第"_s + QString::number(added + 1)
                           + u"期没有记入："_s + error.message(),
                       error.kind());
    }
    // Reached only when every draw went in; the label then follows the last one imported.
    ui->edtlabel->setText(track::nextlabel(m_ledger->book().lastlabel()));
    refresh();
    tell(u"已记入"_s + QString::number(added) + u"期开奖；"_s + track::nextline(m_ledger->book()));
}

Tfiledialogsetup Tfrmtrack::exportsetup(const QString &filter, const QString &suffix, const QString &name) const
{
    // Suggests the ledger's file name without its last suffix, followed by name: 账本.q3db with
    // "-累计盈亏.png" gives 账本-累计盈亏.png.
    return {filter, suffix, m_folder, QFileInfo(m_ledger->path()).completeBaseName() + name};
}

void Tfrmtrack::btnsavecsvClick()
{
    if (!m_ledger)
        return;
    const QString path = asksavefile(this, exportsetup(u"CSV文件(*.csv)"_s, u"csv"_s, u".csv"_s));
    if (path.isEmpty())
        return;
    // The table is written from the book as it stands, undone lines included.
    exportlines(path, track::csvlines(m_ledger->book()));
    messages::showmessage(u"成功保存！"_s);
}

void Tfrmtrack::btnsavechartClick()
{
    if (!m_ledger)
        return;
    const QString path = asksavefile(this, exportsetup(u"PNG图片(*.png)"_s, u"png"_s, u"-累计盈亏.png"_s));
    if (path.isEmpty())
        return;
    // The picture carries what it shows: the ledger, its settings, the comparison.
    const QByteArray bytes = captionedpng(ui->chtledger, QFileInfo(m_ledger->path()).fileName() + u"　"_s
                                                             + track::setuptext(m_ledger->book().current()) + u'\n'
                                                             + ui->lblband->text());
    exportbytes(path, bytes);
    messages::showmessage(u"成功保存！"_s);
}

void Tfrmtrack::btncloseClick()
{
    // close() takes the same path as the window's own close button.
    close();
}
