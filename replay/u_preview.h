// The preview shown when a history is opened: the first lines as a table, each
// column headed with its role, the encoding, the order and the lines to be
// skipped; the player may choose the draw column, the label column, the order
// and the positions of a five-digit draw, and the preview follows at once.
#pragma once

#include "replay/preview.h"
#include "toolkit/seam.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Tfrmpreview;
}

class Tfrmpreview : public QDialog
{
    Q_OBJECT

public:
    Tfrmpreview(const QByteArray &bytes, const QString &source, const history::readoptions &how,
                QWidget *parent = nullptr);
    ~Tfrmpreview() override;

    // What the whole history is to be read with.
    history::readoptions chosen() const;
    // The text that says what was understood, as the player reads it.
    QString found() const;

private:
    void choiceChange();
    void showpreview();
    void fillcolumns(int columns);

    std::unique_ptr<Ui::Tfrmpreview> ui;
    QByteArray m_bytes;
    QString m_source;
    history::preview m_preview;
    int m_columns = -1; // the columns the choice boxes offer
};

namespace previewdialog {

// What the dialog shows, for a test.
struct shown
{
    QString source;
    QString found;
};

// A test's answer: read, with these options or with those offered; or cancel.
struct answer
{
    bool accept = false;
    std::optional<history::readoptions> how;
};

// Test seam: while it is active the dialog is built but not shown.
Tseam<shown, answer> &seam();

} // namespace previewdialog

// Shows the preview; the options to read the whole history with, none when
// the player cancelled.
std::optional<history::readoptions> askreadoptions(QWidget *parent, const QByteArray &bytes, const QString &source,
                                                    const history::readoptions &how);
