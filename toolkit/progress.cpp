/*
 * Tprogress keeps a QProgressDialog on a 0 to 1000 scale. The function that report returns shows
 * the box once showafter ms have passed, moves the bar, and tells the work whether to go on. That
 * function captures this, so it must not outlive the Tprogress.
 */
#include "toolkit/progress.h"

#include "toolkit/clock.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

Tprogress::Tprogress(QWidget *parent, const QString &title, const QString &what)
    : m_dialog(what, u"取消"_s, 0, 1000, parent), m_started(clockms())
{
    m_dialog.setWindowTitle(title);
    m_dialog.setWindowModality(Qt::WindowModal);
    // Shown here, by the program's clock, never by the box's own timer.
    m_dialog.setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setValue(0);
}

std::function<bool(qint64, qint64)> Tprogress::report()
{
    return [this](qint64 done, qint64 total) {
        if (!m_dialog.isVisible() && clockms() - m_started >= showafter)
            m_dialog.show();
        // For example, 3 done of 8 sets 375. A total of 0 or less sets 0 rather than dividing by
        // zero.
        m_dialog.setValue(total > 0 ? int(done * 1000 / total) : 0);
        return !m_dialog.wasCanceled();
    };
}
