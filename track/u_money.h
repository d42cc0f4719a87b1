// Money put into a ledger or taken out of it: the amount and a note.
#pragma once

#include "toolkit/seam.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Tfrmmoney;
}

struct moneymove
{
    qint64 amount = 0;
    QString note;
};

class Tfrmmoney : public QDialog
{
    Q_OBJECT

public:
    Tfrmmoney(const QString &title, QWidget *parent = nullptr);
    ~Tfrmmoney() override;

    const std::optional<moneymove> &chosen() const { return m_chosen; }

private:
    void btnokClick();

    std::unique_ptr<Ui::Tfrmmoney> ui;
    std::optional<moneymove> m_chosen;
};

namespace moneydialog {

// A test's answer: the texts typed into 金额 and 说明, then 确定; none cancels.
struct answer
{
    bool accept = false;
    QString amount, note;
};

// What was asked: the dialog's title.
struct shown
{
    QString title;
};

Tseam<shown, answer> &seam();

} // namespace moneydialog

// The amount (more than 0) and the note; none when the player cancelled.
std::optional<moneymove> askmoney(QWidget *parent, const QString &title);
