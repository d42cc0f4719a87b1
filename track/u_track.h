// The ledger window: a draw typed and entered (Enter in the draw box), the bet
// the ledger proposes next with its numbers and its risk, the history as a table
// and a chart, and how the result compares with random draws. Everything it
// shows comes from the ledger's book (ledger.h, summary.h); the window adds
// the dialogs, the menus and the exports.
#pragma once

#include "replay/simulate.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class Tfrmtrack;
}
namespace track {
class Tbook;
class Tledger;
struct entry;
struct setup;
} // namespace track
class QMenu;
class QThread;
class Thistorymodel;
struct Tfiledialogsetup;

class Tfrmtrack : public QWidget
{
    Q_OBJECT

public:
    // New ledgers are made and ledgers opened from `folder` first, then from the
    // folder of the last one.
    explicit Tfrmtrack(const QString &folder, QWidget *parent = nullptr);
    ~Tfrmtrack() override;

    // Opens a ledger as 打开账本 does. Fails with the reason, which names the
    // file; the ledger shown before then stays.
    void openledger(const QString &path);
    // The ledger shown, or null.
    const track::Tledger *ledger() const { return m_ledger.get(); }

private:
    void btnenterClick();
    void btncopyClick();
    void btnnewClick();
    void btnopenClick();
    void btnundoClick();
    void btndepositClick();
    void btnwithdrawClick();
    void btnsettingsClick();
    void actpasteClick();
    void actimportfileClick();
    void btnsavecsvClick();
    void btnsavechartClick();
    void btncloseClick();
    void recentShow();

    void takeledger(track::Tledger ledger);
    void addmoney(bool deposit);
    void importdraws(const QByteArray &bytes, const QString &source);
    // The outcome of a step: shown under the panel and said to screen readers.
    void tell(const QString &text);
    void refresh();
    void showband();
    void stopband();
    void fitcolumns();
    QString describe(const track::entry &e) const;
    Tfiledialogsetup exportsetup(const QString &filter, const QString &suffix, const QString &name) const;

    std::unique_ptr<Ui::Tfrmtrack> ui;
    QString m_folder;
    std::unique_ptr<track::Tledger> m_ledger;
    Thistorymodel *m_history;
    const track::Tbook *m_chartbook = nullptr; // the book the chart shows
    int m_fitrows = -1; // the rows the columns were fitted to; -1: fit afresh
    QMenu *m_recent;
    QMenu *m_import;
    // The comparison with random draws, run again only when the bets or the table
    // change, on a thread of its own: a long ledger's takes a while, and an entry
    // never waits for it.
    std::optional<simulate::result> m_band;
    qint64 m_bandbets = -1;
    const track::setup *m_bandsetup = nullptr;
    std::unique_ptr<QThread> m_bandworker;
    std::shared_ptr<std::atomic<bool>> m_bandstop;
    std::vector<std::unique_ptr<QThread>> m_retired; // told to stop, perhaps not yet stopped
};
