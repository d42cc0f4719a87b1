// Asking the desktop to open a file or a web address, as the shell's "open"
// does. Tests record the requests and answer each in the desktop's place.
#pragma once

#include "toolkit/seam.h"

#include <QString>

class QWidget;

enum class Tshowmode { normal, maximized };

// `target` is a file path or a web address ("http://..."). False when the desktop
// could not open it: no program for it, or no launcher at all.
bool shellopen(QWidget *owner, const QString &target, Tshowmode show);

namespace shell {
struct request
{
    QString target;
    Tshowmode show;
};
// Test seam: while it is active nothing is opened, and each request takes a
// queued answer: whether the desktop opened it.
Tseam<request, bool> &seam();
} // namespace shell
