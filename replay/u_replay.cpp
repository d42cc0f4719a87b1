/*
 * Drives the replay window: a history comes from a file or the clipboard, passes the preview
 * dialog, is parsed under a progress window and is kept in m_history. The replay button checks
 * that history, turns the boxes' texts into run settings with prepare, runs the replay and an
 * optional simulation, and stores info, outcome and simulation together before showoutcome fills
 * the summary, the plan table and the three charts. Any later change of inputs, settings or
 * history reaches clearresults, which empties all of them, so results do not outlive what produced
 * them; both save buttons depend on results being present.
 */
#include "replay/u_replay.h"

#include "replay/defaults.h"
#include "replay/u_charts.h"
#include "replay/planmodel.h"
#include "replay/u_preview.h"
#include "toolkit/announce.h"
#include "toolkit/filedialogs.h"
#include "toolkit/guard.h"
#include "toolkit/messages.h"
#include "toolkit/programfiles.h"
#include "toolkit/oneline.h"
#include "toolkit/progress.h"
#include "toolkit/textfile.h"
#include "toolkit/window.h"
#include "ui_frmreplay.h"

#include <QAccessible>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextCursor>

#include <new>

using namespace Qt::Literals::StringLiterals;

// The table of plans as the window shows it: a bust stands out by weight, and
// its 结果 says how it ended.
class Tshownplans : public replay::Tplanmodel
{
public:
    using Tplanmodel::Tplanmodel;

    // Only the font role of valid bust rows changes; every other role and row comes from the plan
    // model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::FontRole && index.isValid() && isbust(index.row())) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return Tplanmodel::data(index, role);
    }
};

namespace {

// A view lets go of its chart without deleting it when it takes another.
void showchart(QChartView *view, QChart *chart)
{
    // The new chart is set before the old one is deleted, so the view never holds a deleted chart.
    QChart *previous = view->chart();
    view->setChart(chart);
    delete previous;
}

// A chart in its view, with its figures for a screen reader.
void showdrawn(QChartView *view, const replay::chartandwords &drawn)
{
    showchart(view, drawn.chart);
    // Screen readers name the view by the chart's title and describe it with the chart's figures.
    view->setAccessibleName(drawn.chart->title());
    view->setAccessibleDescription(drawn.description);
}

// The note left in the summary when a change of settings or history discards the results.
const QString outofdate = u"设置或开奖历史已改变，请按“开始回测”重新计算。"_s;

} // namespace

Tfrmreplay::Tfrmreplay(const QString &openfolder, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::Tfrmreplay>()), m_openfolder(openfolder),
      m_plans(new Tshownplans(this))
{
    ui->setupUi(this);
    exposeaswindow(this);
    keepboxesoneline(this);
    nameplanchoices(ui->opttype, ui->optmode, ui->optpositions);
    ui->memsummary->setAccessibleName(u"回测汇总"_s);
    ui->page->setAccessibleName(u"回测结果"_s);
    ui->memsummary->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Defaults go into the boxes before any handler is connected, so filling them discards nothing
    // and computes nothing.
    ui->edtprekui->setText(QString::number(replay::defaults::loss));
    ui->edtlirun->setText(QString::number(replay::defaults::profit));
    ui->edtoutofsin->setText(QString::number(replay::defaults::prize));
    ui->edtsimulations->setText(QString::number(replay::defaults::simulations));

    ui->grdplans->setModel(m_plans);
    ui->grdplans->setAccessibleName(u"计划明细"_s);
    ui->grdplans->verticalHeader()->hide();
    ui->grdplans->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdplans->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grdplans->setSortingEnabled(true);
    ui->grdplans->horizontalHeader()->setSortIndicatorShown(true);
    // Index -1 shows no sort column, so the plans appear in the model's own order.
    ui->grdplans->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Arrows move in the table, Tab leaves it.
    ui->grdplans->setTabKeyNavigation(false);
    for (QChartView *view : {ui->chtlengths, ui->chtresult, ui->chtsimulation}) {
        view->setRenderHint(QPainter::Antialiasing);
        // Their figures are in the summary; a chart holds nothing to operate.
        view->setFocusPolicy(Qt::NoFocus);
        view->viewport()->setFocusPolicy(Qt::NoFocus);
    }
    setdefaultbutton(this, ui->btnreplay);

    connecthandler(ui->btnopen, &QPushButton::clicked, this, &Tfrmreplay::btnopenClick);
    connecthandler(ui->btnpaste, &QPushButton::clicked, this, &Tfrmreplay::btnpasteClick);
    connecthandler(ui->btnreplay, &QPushButton::clicked, this, &Tfrmreplay::btnreplayClick);
    connecthandler(ui->btnsavecsv, &QPushButton::clicked, this, &Tfrmreplay::btnsavecsvClick);
    connecthandler(ui->btnsavechart, &QPushButton::clicked, this, &Tfrmreplay::btnsavechartClick);
    connecthandler(ui->btnclose, &QPushButton::clicked, this, &Tfrmreplay::btncloseClick);
    connecthandler(ui->opttype, &Tradiogroup::clicked, this, &Tfrmreplay::opttypeClick);
    connecthandler(ui->optmode, &Tradiogroup::clicked, this, &Tfrmreplay::settingsChange);
    connecthandler(ui->optpositions, &Tradiogroup::clicked, this, &Tfrmreplay::optpositionsClick);
    connecthandler(ui->chkbusts, &QCheckBox::toggled, this, &Tfrmreplay::chkbustsClick);
    connecthandler(ui->page, &QTabWidget::currentChanged, this, &Tfrmreplay::pageChange);
    for (QLineEdit *edit : {ui->edtprekui, ui->edtlirun, ui->edtinofsin, ui->edtoutofsin})
        connecthandler(edit, &QLineEdit::textChanged, this, &Tfrmreplay::inputsChange);
    for (QLineEdit *edit : {ui->edtdays, ui->edtbankroll, ui->edtsimulations})
        connecthandler(edit, &QLineEdit::textChanged, this, &Tfrmreplay::settingsChange);
    // textEdited fires only for the player's typing, not for setText, so the stake box stops
    // following the plan type, and the days box the longest allowed count, once the player types
    // in it.
    connect(ui->edtinofsin, &QLineEdit::textEdited, this, [this] { m_stakefollows = false; });
    connect(ui->edtdays, &QLineEdit::textEdited, this, [this] { m_daysfollow = false; });

    // Sets the stake for the initial type and the longest period count, then leaves the window
    // with empty charts and both save buttons off.
    opttypeClick();
    clearresults(QString());
}

Tfrmreplay::~Tfrmreplay() = default;

// Gives the three plan choice groups their titles and accessible names; the positions group's name
// says which three digits of a five-digit draw it picks.
void nameplanchoices(Tradiogroup *type, Tradiogroup *mode, Tradiogroup *positions)
{
    type->setTitle(u"类型"_s);
    mode->setTitle(u"模式"_s);
    positions->setTitle(u"位置"_s);
    type->setAccessibleName(u"类型"_s);
    mode->setAccessibleName(u"模式"_s);
    positions->setAccessibleName(u"位置：五位开奖号码取哪三位"_s);
}

void Tfrmreplay::openhistory(const QString &path)
{
    QByteArray bytes;
    try {
        bytes = history::readsource(path);
    } catch (const AppError &error) {
        // The box names the file, as the command line does.
        throw AppError(QDir::toNativeSeparators(path) + u"："_s + error.message());
    }
    // The next open dialog starts in this file's folder, even if the preview is then cancelled.
    m_openfolder = QFileInfo(path).absolutePath();
    // The native path is what the player sees; the raw path is kept for choosing where exports go.
    previewandread(bytes, QDir::toNativeSeparators(path), path);
}

void Tfrmreplay::btnopenClick()
{
    const QString path = askopenfile(this, {u"开奖历史 (*.txt *.csv *.tsv *.xlsx);;所有文件 (*)"_s, QString(), m_openfolder, QString()});
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        openhistory(path);
}

void Tfrmreplay::btnpasteClick()
{
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard holding only whitespace is refused before any preview.
    if (text.trimmed().isEmpty()) {
        messages::showmessage(u"剪贴板中没有开奖号码"_s);
        return;
    }
    // A pasted history has no path, so exports go to the user's own folder.
    previewandread(text.toUtf8(), u"剪贴板"_s, QString());
}

bool Tfrmreplay::previewandread(const QByteArray &bytes, const QString &source, const QString &path)
{
    // The preview starts from the positions the window shows and the default column choice.
    const std::optional<history::readoptions> how = askreadoptions(this, bytes, source, {chosenpositions(), {}});
    if (!how)
        return false;
    // Kept so that a later reread, after a change of positions, uses the same columns.
    m_columns = how->columns;
    {
        // Chosen in the preview: the history is read once, below.
        const QSignalBlocker quiet(ui->optpositions);
        ui->optpositions->setitemindex(int(how->five));
    }
    return readhistory(bytes, source, path);
}

bool Tfrmreplay::readhistory(const QByteArray &bytes, const QString &source, const QString &path)
{
    history::parsed parsed;
    {
        // The progress window lives only for the parse and closes before the results are shown.
        Tprogress progress(this, windowTitle(), u"正在读入开奖历史…"_s);
        parsed = history::parse(bytes, {chosenpositions(), m_columns}, progress.report());
    }
    // A cancelled read leaves the previous history, its bytes and its positions as they were.
    if (parsed.cancelled)
        return false;
    m_path = path;
    // Remembered so that a cancelled reread can put the positions radio back.
    m_readwith = chosenpositions();
    // Five-digit draws are read again when the positions change.
    m_bytes = parsed.fivedigit > 0 ? bytes : QByteArray();
    takehistory(std::move(parsed), source);
    return true;
}

void Tfrmreplay::takehistory(history::parsed parsed, const QString &source)
{
    // The history is replaced even when it is refused or has bad lines; each case ends by clearing
    // results with its own note.
    m_history = std::make_unique<history::parsed>(std::move(parsed));
    m_source = source;
    const history::Thistory &draws = m_history->history;
    ui->edtsource->setText(source + u"（"_s + QString::number(draws.size()) + u"期开奖"_s
                           + (draws.reversed() ? u"，新开奖在前，已倒转"_s : QString()) + u"）"_s);
    ui->page->setCurrentWidget(ui->tabsummary);
    // A refused history is also announced in a message box, and btnreplayClick refuses it again.
    if (!m_history->refusal.isEmpty()) {
        clearresults(u"无法读入开奖历史："_s + m_history->refusal);
        messages::showmessage(u"无法读入开奖历史："_s + m_history->refusal);
        return;
    }
    if (m_history->badcount > 0) {
        const QString heading =
            u"开奖历史中有"_s + QString::number(m_history->badcount) + u"行有误，改正之后才能回测："_s;
        clearresults((QStringList{heading} + history::describebad(*m_history)).join(u'\n'));
        messages::showmessage(heading.chopped(1) + u"。各行的原因见汇总。"_s);
        return;
    }
    using planrules::kind;
    // Below the count a three-kind plan needs, the note gives the counts for both kinds.
    if (draws.size() < replay::drawsneeded(kind::three))
        clearresults(u"已读入"_s + QString::number(draws.size()) + u"期开奖；二码至少要有"_s
                     + QString::number(replay::drawsneeded(kind::two)) + u"期、三码至少要有"_s
                     + QString::number(replay::drawsneeded(kind::three)) + u"期才能回测。"_s);
    else
        clearresults(u"已读入"_s + QString::number(draws.size()) + u"期开奖，可以开始回测。"_s);
}

history::positions Tfrmreplay::chosenpositions() const
{
    // The radio index is taken as the enum value.
    return history::positions(ui->optpositions->itemindex());
}

replay::request Tfrmreplay::requested() const
{
    // Raw box texts only; prepare and longestfor parse and check them.
    replay::request r;
    r.how = {planrules::kind(ui->opttype->itemindex()), planrules::mode(ui->optmode->itemindex()), chosenpositions()};
    r.loss = ui->edtprekui->text();
    r.profit = ui->edtlirun->text();
    r.stake = ui->edtinofsin->text();
    r.prize = ui->edtoutofsin->text();
    r.periods = ui->edtdays->text();
    r.bankroll = ui->edtbankroll->text();
    r.simulations = ui->edtsimulations->text();
    return r;
}

namespace {

// The label of a field's box, for messages that name it; the window has no box
// for the simulation's seed.
QString fieldname(replay::field what)
{
    // Indexed by the field's enum value; a field past the table, such as the seed, gets an empty
    // name, and its message is the text alone.
    static const char16_t *const names[] = {u"前期亏损", u"预期利润", u"单倍投入", u"单注奖金",
                                            u"投注期数", u"本金",     u"模拟次数"};
    return int(what) < int(std::size(names)) ? QString::fromUtf16(names[int(what)]) : QString();
}

} // namespace

void Tfrmreplay::btnreplayClick()
{
    if (!m_history) {
        messages::showmessage(u"请先打开或粘贴开奖历史"_s);
        return;
    }
    if (!m_history->refusal.isEmpty()) {
        messages::showmessage(u"无法读入开奖历史："_s + m_history->refusal);
        return;
    }
    if (m_history->badcount > 0) {
        messages::showmessage(u"开奖历史中有"_s + QString::number(m_history->badcount) + u"行有误，改正之后才能回测。"_s);
        return;
    }
    replay::request given = requested();
    // A period count left empty means the longest, as on the command line.
    std::variant<replay::runinfo, replay::refusal> prepared = replay::prepare(given);
    if (const replay::refusal *no = std::get_if<replay::refusal>(&prepared)) {
        // A refusal tied to a field is prefixed with that box's label.
        messages::showmessage(no->what ? fieldname(*no->what) + no->text : no->text);
        return;
    }
    // Nothing below touches the members until both runs finish, so a cancel or an early return
    // leaves the previous results on screen.
    auto info = std::make_unique<replay::runinfo>(std::move(std::get<replay::runinfo>(prepared)));
    const history::Thistory &draws = m_history->history;
    const qint64 needed = replay::drawsneeded(info->how.type);
    if (draws.size() < needed) {
        messages::showmessage(u"开奖历史只有"_s + QString::number(draws.size()) + u"期，"_s
                              + replay::kindname(info->how.type) + u"至少要有"_s + QString::number(needed)
                              + u"期才能回测。"_s);
        return;
    }

    replay::outcome out;
    std::optional<simulate::result> simulated;
    {
        // Each progress window is scoped to its own run and closes when that run ends.
        Tprogress progress(this, windowTitle(), u"正在回测…"_s);
        out = replay::run(draws, info->how, info->table, info->bankroll, progress.report());
    }
    if (out.cancelled)
        return;
    // The simulation runs only when a positive count was asked for.
    if (info->simulations > 0) {
        Tprogress progress(this, windowTitle(), u"正在按随机开奖模拟…"_s);
        simulated = simulate::run(replay::simulationof(*info, draws), progress.report());
        // Cancelled, the replay's own results still stand.
        if (simulated->cancelled)
            simulated.reset();
    }
    // The three are stored together, since the charts and summary read them as one set; a non-null
    // m_info marks that results exist.
    m_info = std::move(info);
    m_outcome = std::move(out);
    m_simulated = std::move(simulated);
    showoutcome();
}

void Tfrmreplay::clearresults(const QString &note)
{
    // Afterwards m_info is null, so settingsChange has nothing more to clear until the next
    // replay.
    m_info.reset();
    m_outcome = {};
    m_simulated.reset();
    m_plans->show(nullptr, nullptr);
    // Fresh empty charts; showchart deletes the old ones.
    showchart(ui->chtlengths, new QChart);
    showchart(ui->chtresult, new QChart);
    showchart(ui->chtsimulation, new QChart);
    // The editor keeps the format where its cursor last stood: a summary's bold
    // first line would carry over.
    ui->memsummary->setCurrentCharFormat(QTextCharFormat());
    ui->memsummary->setPlainText(note);
    ui->btnsavecsv->setEnabled(false);
    // With export now off, this also turns chart saving off.
    pageChange();
}

void Tfrmreplay::drawlengths()
{
    // Needs m_info; reached only from showoutcome, after a replay has stored it.
    showdrawn(ui->chtlengths, replay::lengthschart(*m_info, m_outcome));
}

void Tfrmreplay::drawresult()
{
    showdrawn(ui->chtresult, replay::resultchart(*m_info, m_outcome));
}

void Tfrmreplay::drawsimulation()
{
    showdrawn(ui->chtsimulation, replay::simulationchart(m_outcome, m_simulated ? &*m_simulated : nullptr));
}

void Tfrmreplay::showoutcome()
{
    showsummary();
    m_plans->show(&m_history->history, &m_outcome);
    // The sort indicator is cleared so the new plans show in model order.
    ui->grdplans->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->grdplans->resizeColumnsToContents();
    announcenewtable(ui->grdplans);
    drawlengths();
    drawresult();
    drawsimulation();
    // Export is enabled before pageChange so the chart save button can follow it.
    ui->btnsavecsv->setEnabled(true);
    pageChange();
}

void Tfrmreplay::showsummary()
{
    // The old text is kept for the accessibility update sent below.
    const QString before = ui->memsummary->toPlainText();
    ui->memsummary->clear();
    QTextCursor cursor(ui->memsummary->document());
    QTextCharFormat plain, strong;
    strong.setFontWeight(QFont::Bold);
    bool first = true;
    for (const replay::summaryline &line :
         replay::summary({*m_history, *m_info, m_outcome, m_simulated ? &*m_simulated : nullptr})) {
        // A block break goes before every line but the first, so the text neither starts nor ends
        // with an empty line.
        if (!first)
            cursor.insertBlock();
        first = false;
        // The risk stands out by weight and a mark, never by colour alone.
        cursor.insertText(line.strong ? u"■ "_s + line.text : line.text, line.strong ? strong : plain);
    }
    // The editor and a screen reader start from the top.
    ui->memsummary->moveCursor(QTextCursor::Start);
    // Announces the whole text as replaced, from position 0.
    QAccessibleTextUpdateEvent changed(ui->memsummary, 0, before, ui->memsummary->toPlainText());
    QAccessible::updateAccessibility(&changed);
}




QChartView *Tfrmreplay::currentchart() const
{
    QWidget *page = ui->page->currentWidget();
    // Null on the summary and plan tabs.
    if (page == ui->tablengths)
        return ui->chtlengths;
    if (page == ui->tabresult)
        return ui->chtresult;
    if (page == ui->tabsimulation)
        return ui->chtsimulation;
    return nullptr;
}

void Tfrmreplay::pageChange()
{
    // Chart saving needs a chart tab and results; export's enabled state stands for the results.
    ui->btnsavechart->setEnabled(currentchart() && ui->btnsavecsv->isEnabled());
}

QString Tfrmreplay::caption() const
{
    // Needs both history and results; reached only by saving a chart, which pageChange allows only
    // with results.
    const history::Thistory &draws = m_history->history;
    // The source and the settings, separated by a full-width space, then the first and last draw
    // names and the draw count.
    QString text = m_source + u"　"_s + replay::settingsline(*m_info, m_outcome);
    if (!draws.isempty())
        text += u"\n开奖"_s + draws.name(0) + u"至"_s + draws.name(draws.size() - 1) + u"，共"_s
                + QString::number(draws.size()) + u"期"_s;
    return text;
}

Tfiledialogsetup Tfrmreplay::exportsetup(const QString &filter, const QString &suffix, const QString &name) const
{
    // Beside the history when it may be written there; else, as for a pasted
    // history or one in the installation's data, in the user's own folder.
    const QString beside = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    // A pasted history has no path and goes to the user's own folder.
    return {filter, suffix, !beside.isEmpty() && canwriteinto(beside) ? beside : ownfolder(), name};
}

void Tfrmreplay::btnsavecsvClick()
{
    const QString path = asksavefile(this, exportsetup(u"CSV文件(*.csv)"_s, u"csv"_s, u"回测计划表.csv"_s));
    if (path.isEmpty())
        return;
    exportlines(path, replay::csvlines(m_history->history, m_outcome));
    messages::showmessage(u"成功保存！"_s);
}

void Tfrmreplay::btnsavechartClick()
{
    QChartView *view = currentchart();
    if (!view)
        return;
    // The suggested file name follows the chart shown.
    const QString name = view == ui->chtlengths ? u"计划长度.png"_s
                         : view == ui->chtresult ? u"累计盈亏.png"_s
                                                 : u"模拟结果分布.png"_s;
    const QString path = asksavefile(this, exportsetup(u"PNG图片(*.png)"_s, u"png"_s, name));
    if (path.isEmpty())
        return;
    // The picture carries what it shows: the file, the settings, the draws.
    const QByteArray bytes = captionedpng(view, caption());
    exportbytes(path, bytes);
    messages::showmessage(u"成功保存！"_s);
}

void Tfrmreplay::btncloseClick()
{
    close();
}

void Tfrmreplay::opttypeClick()
{
    const planrules::kind type = planrules::kind(ui->opttype->itemindex());
    // The stake follows the type's default until the player types in its box.
    if (m_stakefollows)
        ui->edtinofsin->setText(QString::number(replay::defaults::stake(type)));
    inputsChange();
}

void Tfrmreplay::optpositionsClick()
{
    // Five-digit draws give other numbers now: read them again.
    if (!m_bytes.isEmpty()) {
        // Copied because readhistory assigns m_bytes while still reading from its argument.
        const QByteArray bytes = m_bytes;
        // A successful reread clears the results through takehistory.
        if (!readhistory(bytes, m_source, m_path)) {
            // Cancelled: the history stays as read, and so does the choice it was read with.
            const QSignalBlocker quiet(ui->optpositions);
            ui->optpositions->setitemindex(int(m_readwith));
        }
        return;
    }
    // Without five-digit bytes, a change of positions changes only the settings.
    settingsChange();
}

void Tfrmreplay::chkbustsClick()
{
    m_plans->setbustsonly(ui->chkbusts->isChecked());
}

void Tfrmreplay::inputsChange()
{
    // The longest plan the table allows with these inputs, shown as they are typed.
    const std::optional<qint64> longest = replay::longestfor(requested());
    ui->lblmaxdays->setText(u"最多可投注期数："_s + (longest ? QString::number(*longest) : u"—"_s));
    // The days box follows the longest count until the player types in it; setting it fires
    // settingsChange through textChanged.
    if (m_daysfollow && longest)
        ui->edtdays->setText(QString::number(*longest));
    settingsChange();
}

// Input, type, mode, positions and settings changes all end here.
void Tfrmreplay::settingsChange()
{
    // Results stay only while they match what the window shows.
    if (m_info)
        clearresults(outofdate);
}
