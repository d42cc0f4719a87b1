/*
 * shellopen first checks the test seam and returns its queued answer without opening anything.
 * Otherwise, on Windows it calls ShellExecuteW with the show mode. Elsewhere it uses
 * QDesktopServices.
 */
#include "toolkit/shell.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace shell {

Tseam<request, bool> &seam()
{
    static Tseam<request, bool> instance("shell");
    return instance;
}

} // namespace shell

bool shellopen(QWidget *owner, const QString &target, Tshowmode show)
{
    if (shell::seam().active())
        return shell::seam().answer({target, show});
#ifdef Q_OS_WIN
    // With no owner, the shell gets no parent window.
    const HWND window = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
    const HINSTANCE result =
        ShellExecuteW(window, L"open", reinterpret_cast<const wchar_t *>(target.utf16()), L"", L"",
                      show == Tshowmode::maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32; // smaller values are the shell's errors
#else
    // The desktop's handler decides how its window shows.
    Q_UNUSED(owner);
    Q_UNUSED(show);
    // Only http and https targets are treated as web addresses; any other string is opened as a
    // local file path.
    const bool web = target.startsWith(QStringLiteral("http://")) || target.startsWith(QStringLiteral("https://"));
    return QDesktopServices::openUrl(web ? QUrl(target) : QUrl::fromLocalFile(target));
#endif
}
