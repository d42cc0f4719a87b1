// The settings of a ledger as a player gives them: type, mode and positions, the
// planner's five amounts, the bankroll, the stop-loss and the take-profit. The
// same dialog makes a new ledger and changes a ledger's settings between plans,
// when the bankroll stays what it is. A refusal is shown under its box.
#pragma once

#include "track/ledger.h"
#include "toolkit/seam.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class Tfrmnewledger;
}
class QLabel;
class QLineEdit;

class Tfrmnewledger : public QDialog
{
    Q_OBJECT

public:
    // A new ledger with `current` null; else new settings, starting from the
    // current ones, the bankroll shown and kept.
    Tfrmnewledger(const track::setup *current, std::optional<qint64> startmoney, QWidget *parent = nullptr);
    ~Tfrmnewledger() override;

    track::setuprequest requested() const;
    // The settings accepted; none before.
    const std::optional<track::setup> &chosen() const { return m_chosen; }

private:
    void btnokClick();
    void opttypeClick();
    void inputsChange();
    void clearrefusals();
    QLineEdit *boxof(const replay::refusal &no) const;
    QLabel *refusallabel(const QLineEdit *box) const;

    std::unique_ptr<Ui::Tfrmnewledger> ui;
    bool m_changing = false;
    bool m_stakefollows = true;
    std::optional<track::setup> m_chosen;
};

namespace newledgerdialog {

// What the dialog was opened with, for a test.
struct shown
{
    QString title;
    bool bankrollenabled = true;
};

// A test's answer: it works the dialog as a player would (it is shown, not
// run modally); the dialog counts as accepted when it was. None cancels.
struct answer
{
    std::function<void(Tfrmnewledger &)> drive;
};

Tseam<shown, answer> &seam();

} // namespace newledgerdialog

// Asks for settings; none when the player cancelled.
std::optional<track::setup> asksetup(QWidget *parent, const track::setup *current, std::optional<qint64> startmoney);
