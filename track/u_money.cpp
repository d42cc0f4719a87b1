/*
 * Asks the player for an amount of money and a note, and returns them as a moneymove only when the
 * amount reads as a whole number above zero. The OK handler checks the typed amount. On a refusal
 * it shows the reason beside the box and keeps the dialog open; otherwise it stores the move and
 * accepts. askmoney runs the dialog modally, or, when the test seam is active, fills both boxes
 * and clicks OK so that the same check decides the result.
 */
#include "track/u_money.h"

#include "replay/prepare.h"
#include "toolkit/guard.h"
#include "toolkit/oneline.h"
#include "toolkit/window.h"
#include "ui_frmmoney.h"

#include <QAccessible>

using namespace Qt::Literals::StringLiterals;

Tfrmmoney::Tfrmmoney(const QString &title, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::Tfrmmoney>())
{
    ui->setupUi(this);
    keepboxesoneline(this);
    setWindowTitle(title);
    settaborder({ui->edtamount, ui->edtnote, ui->btnok, ui->btncancel});
    connecthandler(ui->btnok, &QPushButton::clicked, this, &Tfrmmoney::btnokClick);
    connect(ui->btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmmoney::~Tfrmmoney() = default;

void Tfrmmoney::btnokClick()
{
    // Text that moneyof cannot read and amounts of zero or less get the same refusal, and the
    // dialog stays open.
    const std::optional<qint64> amount = replay::moneyof(ui->edtamount->text());
    if (!amount || *amount <= 0) {
        const QString text = u"金额必须是大于0的整数"_s;
        ui->lblerramount->setText(text);
        ui->lblerramount->show();
        ui->edtamount->setAccessibleDescription(text);
        ui->edtamount->setFocus();
        ui->edtamount->selectAll();
        // Tells accessibility clients that the box's description now holds the refusal, so a
        // screen reader can read it out.
        QAccessibleEvent changed(ui->edtamount, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
        return;
    }
    m_chosen = moneymove{*amount, ui->edtnote->text().trimmed()};
    accept();
}

namespace moneydialog {

Tseam<shown, answer> &seam()
{
    static Tseam<shown, answer> instance("money dialog");
    return instance;
}

} // namespace moneydialog

std::optional<moneymove> askmoney(QWidget *parent, const QString &title)
{
    Tfrmmoney dialog(title, parent);
    // With the seam active no window is run. A refused amount never reaches accept, so chosen()
    // stays empty and the test gets none, just as for a cancel.
    if (moneydialog::seam().active()) {
        const moneydialog::answer given = moneydialog::seam().answer({title});
        if (!given.accept)
            return std::nullopt;
        // Typed and confirmed as a player would, so the dialog's own check runs.
        dialog.findChild<QLineEdit *>(u"edtamount"_s)->setText(given.amount);
        dialog.findChild<QLineEdit *>(u"edtnote"_s)->setText(given.note);
        dialog.findChild<QPushButton *>(u"btnok"_s)->click();
        return dialog.chosen();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}
