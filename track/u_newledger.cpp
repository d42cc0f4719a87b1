/*
 * Collects a ledger's settings in a dialog and turns them into a track::setup only when
 * track::setupof accepts the typed texts. requested gathers the radio choices and the boxes' raw
 * texts. A refusal from setupof is matched to the box it concerns and shown in that box's error
 * label, which is found by name. Until the player types a stake, choosing another type fills in
 * that type's default stake. Each change to the four amounts recomputes the longest run of periods
 * shown under them. asksetup runs the dialog modally, or shows it and lets a test's drive function
 * work it when the seam is active.
 */
#include "track/u_newledger.h"

#include "replay/defaults.h"
#include "replay/report.h"
#include "replay/u_replay.h"
#include "toolkit/guard.h"
#include "toolkit/oneline.h"
#include "toolkit/window.h"
#include "ui_frmnewledger.h"

#include <QAccessible>

using namespace Qt::Literals::StringLiterals;

Tfrmnewledger::Tfrmnewledger(const track::setup *current, std::optional<qint64> startmoney, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfrmnewledger>()), m_changing(current != nullptr)
{
    ui->setupUi(this);
    keepboxesoneline(this);
    nameplanchoices(ui->opttype, ui->optmode, ui->optpositions);
    if (current) {
        setWindowTitle(u"更改设置"_s);
        const track::setup &s = *current;
        // The radio groups are set from the enums' integer values, the same integers that
        // requested() casts back.
        ui->opttype->setitemindex(int(s.how.type));
        ui->optmode->setitemindex(int(s.how.mode));
        ui->optpositions->setitemindex(int(s.how.positions));
        ui->edtprekui->setText(QString::number(s.in.prekui));
        ui->edtlirun->setText(QString::number(s.in.lirun));
        ui->edtinofsin->setText(QString::number(s.in.inofsin));
        ui->edtoutofsin->setText(QString::number(s.in.outofsin));
        ui->edtdays->setText(QString::number(s.in.days));
        // An empty box stands for no stop-loss or take-profit.
        ui->edtstoploss->setText(s.stoploss ? QString::number(*s.stoploss) : QString());
        ui->edttakeprofit->setText(s.takeprofit ? QString::number(*s.takeprofit) : QString());
        // Existing settings keep their stake: from here on, opttypeClick no longer overwrites it
        // with a type's default.
        m_stakefollows = false;
    } else {
        // A new ledger starts from the defaults. The stake is left to the opttypeClick call at the
        // end, which fills it for the selected type.
        ui->edtprekui->setText(QString::number(replay::defaults::loss));
        ui->edtlirun->setText(QString::number(replay::defaults::profit));
        ui->edtoutofsin->setText(QString::number(replay::defaults::prize));
    }
    // The bankroll is the ledger's starting money: set once, when it is made.
    ui->edtbankroll->setEnabled(!current);
    // When settings change, the box only shows the starting money; requested() does not read it in
    // that case.
    if (current)
        ui->edtbankroll->setText(startmoney ? QString::number(*startmoney) : QString());
    clearrefusals();
    settaborder({ui->opttype, ui->optmode, ui->optpositions, ui->edtprekui, ui->edtlirun, ui->edtinofsin,
                 ui->edtoutofsin, ui->edtdays, ui->edtbankroll, ui->edtstoploss, ui->edttakeprofit, ui->btnok,
                 ui->btncancel});

    connecthandler(ui->opttype, &Tradiogroup::clicked, this, &Tfrmnewledger::opttypeClick);
    for (QLineEdit *edit : {ui->edtprekui, ui->edtlirun, ui->edtinofsin, ui->edtoutofsin})
        connecthandler(edit, &QLineEdit::textChanged, this, &Tfrmnewledger::inputsChange);
    // Only the player's own typing stops the stake from following the type: the setText in
    // opttypeClick emits textChanged but not textEdited.
    connect(ui->edtinofsin, &QLineEdit::textEdited, this, [this] { m_stakefollows = false; });
    connecthandler(ui->btnok, &QPushButton::clicked, this, &Tfrmnewledger::btnokClick);
    connect(ui->btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so that the default stake and the longest-periods line show before any click.
    opttypeClick();
}

Tfrmnewledger::~Tfrmnewledger() = default;

track::setuprequest Tfrmnewledger::requested() const
{
    track::setuprequest r;
    r.plan.how = {planrules::kind(ui->opttype->itemindex()), planrules::mode(ui->optmode->itemindex()),
                  history::positions(ui->optpositions->itemindex())};
    r.plan.loss = ui->edtprekui->text();
    r.plan.profit = ui->edtlirun->text();
    r.plan.stake = ui->edtinofsin->text();
    r.plan.prize = ui->edtoutofsin->text();
    r.plan.periods = ui->edtdays->text();
    // New settings keep the ledger's money; only a new ledger has one to check.
    if (!m_changing)
        r.plan.bankroll = ui->edtbankroll->text();
    r.stoploss = ui->edtstoploss->text();
    r.takeprofit = ui->edttakeprofit->text();
    return r;
}

void Tfrmnewledger::opttypeClick()
{
    // The selected type's index picks the default stake. Setting the text also runs inputsChange
    // through textChanged.
    if (m_stakefollows)
        ui->edtinofsin->setText(QString::number(replay::defaults::stake(planrules::kind(ui->opttype->itemindex()))));
    inputsChange();
}

void Tfrmnewledger::inputsChange()
{
    // Built from the current texts each time. When longestfor gives none, a dash is shown in place
    // of a count.
    const std::optional<qint64> longest = replay::longestfor(requested().plan);
    ui->lblmaxdays->setText(u"最多可投注期数："_s + (longest ? QString::number(*longest) : u"—"_s)
                            + u"（投注期数不填即按最多）"_s);
}

QLabel *Tfrmnewledger::refusallabel(const QLineEdit *box) const
{
    // Pairs a box with its label by name: the first three letters are dropped, so edtprekui looks
    // for lblerrprekui. The result is null when no such label exists.
    return findChild<QLabel *>(u"lblerr"_s + box->objectName().mid(3));
}

void Tfrmnewledger::clearrefusals()
{
    // Boxes without a matching lblerr label are passed over.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        if (QLabel *label = refusallabel(box)) {
            label->clear();
            label->hide();
            box->setAccessibleDescription(QString());
        }
    }
}

QLineEdit *Tfrmnewledger::boxof(const replay::refusal &no) const
{
    // A refusal that names its field goes to that field's box; any field not listed goes to the
    // days box.
    if (no.what) {
        switch (*no.what) {
        case replay::field::loss:
            return ui->edtprekui;
        case replay::field::profit:
            return ui->edtlirun;
        case replay::field::stake:
            return ui->edtinofsin;
        case replay::field::prize:
            return ui->edtoutofsin;
        case replay::field::bankroll:
            return ui->edtbankroll;
        default:
            return ui->edtdays;
        }
    }
    // Refusals without a field are told apart by their opening words: 止损 and 止盈 belong to those
    // two boxes.
    if (no.text.startsWith(u"止损"_s))
        return ui->edtstoploss;
    if (no.text.startsWith(u"止盈"_s))
        return ui->edttakeprofit;
    // The multiples the amounts need outgrow the count of periods.
    return ui->edtdays;
}

void Tfrmnewledger::btnokClick()
{
    // Old refusals are cleared first, so only the one setupof gives now is shown.
    clearrefusals();
    std::variant<track::setup, replay::refusal> made = track::setupof(requested());
    if (const replay::refusal *no = std::get_if<replay::refusal>(&made)) {
        QLineEdit *box = boxof(*no);
        QLabel *label = refusallabel(box);
        // Said with the box's name, as the label beside it reads.
        QString name;
        // The name comes from the label whose buddy is this box, with its last character and any
        // "(%)" removed.
        for (const QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == box)
                name = l->text().chopped(1).remove(u"(%)"_s);
        // The name is put in front only for a refusal tied to a field whose text does not already
        // begin with it. A refusal found by its opening words stands as it is.
        const QString text = no->what && !no->text.startsWith(name) ? name + no->text : no->text;
        label->setText(text);
        label->show();
        box->setAccessibleDescription(text);
        box->setFocus();
        box->selectAll();
        QAccessibleEvent changed(box, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
        return;
    }
    // The accepted setup is kept for chosen(), which is none until this point.
    m_chosen = std::get<track::setup>(std::move(made));
    accept();
}

namespace newledgerdialog {

Tseam<shown, answer> &seam()
{
    static Tseam<shown, answer> instance("new ledger dialog");
    return instance;
}

} // namespace newledgerdialog

std::optional<track::setup> asksetup(QWidget *parent, const track::setup *current, std::optional<qint64> startmoney)
{
    Tfrmnewledger dialog(current, startmoney, parent);
    // The test is told the title and whether the bankroll box is enabled, which is how a new
    // ledger is told apart from a change of settings.
    if (newledgerdialog::seam().active()) {
        const newledgerdialog::answer given =
            newledgerdialog::seam().answer({dialog.windowTitle(), dialog.findChild<QWidget *>(u"edtbankroll"_s)->isEnabled()});
        if (!given.drive)
            return std::nullopt;
        // Shown, not executed: drive works the widgets, and result() then tells whether btnokClick
        // accepted the dialog.
        dialog.show();
        given.drive(dialog);
        dialog.hide();
        return dialog.result() == QDialog::Accepted ? dialog.chosen() : std::nullopt;
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}
