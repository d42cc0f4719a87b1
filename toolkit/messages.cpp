/*
 * Builds every message and question box on the active window and keeps it above that window. The
 * box is either shown modally or, while the matching test seam is active, recorded instead of
 * shown. Plain boxes return nothing. Questions return whether the accept button was clicked, or
 * the seam's queued answer. Error texts get their full stop through errortext.
 */
#include "toolkit/messages.h"

#include "toolkit/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace messages {
namespace {

// The texts of a box's buttons as a user sees them; the button that shows the
// details is not counted.
QStringList buttontexts(const QMessageBox &box)
{
    QStringList texts;
    for (QAbstractButton *button : box.buttons())
        if (box.buttonRole(button) != QMessageBox::ActionRole)
            texts.append(button->text());
    return texts;
}

void show(const QString &text, const QString &caption, QMessageBox::Icon icon, bool chineseok)
{
    QWidget *owner = QApplication::activeWindow();
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    stayabove(&box, owner);
    if (chineseok)
        box.button(QMessageBox::Ok)->setText(u"确定"_s);
    // Recording happens only after the box is fully built, so the seam sees the same text,
    // caption, icon and buttons a user would.
    if (seam().active()) {
        seam().record({box.text(), box.windowTitle(), box.icon(), buttontexts(box)});
        return;
    }
    box.exec();
}

} // namespace

Tseam<shown> &seam()
{
    // Constructed on first use and shared by every caller.
    static Tseam<shown> instance("message box");
    return instance;
}

QString apptitle()
{
    return u"Qorvel3D时时彩自动选号器"_s;
}

void showmessage(const QString &text)
{
    show(text, apptitle(), QMessageBox::NoIcon, true);
}

void showerror(const QString &message)
{
    // The standard OK button, in the language of the loaded translation.
    show(errortext(message), apptitle(), QMessageBox::Critical, false);
}

void showprintfailure(const QString &text)
{
    show(text, u"错误"_s, QMessageBox::Critical, true);
}

bool confirm(const QString &text, const QString &yes, const QString &details)
{
    QWidget *owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, apptitle(), text, QMessageBox::NoButton, owner);
    stayabove(&box, owner);
    QPushButton *accept = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(u"取消"_s, QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    if (!details.isEmpty())
        box.setDetailedText(details);
    if (questions().active())
        return questions().answer({box.text(), box.detailedText(), box.windowTitle(), box.icon(), buttontexts(box),
                                   box.defaultButton()->text()});
    box.exec();
    // Any outcome other than a click on the accept button returns false.
    return box.clickedButton() == accept;
}

Tseam<asked, bool> &questions()
{
    static Tseam<asked, bool> instance("question box");
    return instance;
}

QString errortext(const QString &message)
{
    // Compares by UTF-16 unit. "done" becomes "done.", while "done." and "failed)" stay as they
    // are, since neither '.' nor ')' sorts after '.'; an empty message stays empty.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

} // namespace messages
