// Long work's progress: a window-modal box with 取消 that shows only once the
// work has taken `showafter` ms on the program's clock (which a test moves by
// hand), and the function the work calls now and then with how far it is. The
// window keeps painting meanwhile. The box closes when it goes out of scope, so
// a message box shown afterwards is never under it.
#pragma once

#include <QProgressDialog>

#include <functional>

class Tprogress
{
public:
    static constexpr qint64 showafter = 200;

    Tprogress(QWidget *parent, const QString &title, const QString &what);

    // Done of total; false once the user cancelled.
    std::function<bool(qint64 done, qint64 total)> report();
    bool shown() const { return m_dialog.isVisible(); }

private:
    QProgressDialog m_dialog;
    qint64 m_started;
};
