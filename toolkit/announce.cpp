/*
 * Sends accessibility events for a table whose cells were replaced and for a label whose name
 * changed. Both go through one helper that first records the event while the test seam is active.
 */
#include "toolkit/announce.h"

#include <QAccessibleInterface>
#include <QWidget>

namespace announcements {
Tseam<sent> &seam()
{
    static Tseam<sent> instance("announcements");
    return instance;
}
} // namespace announcements

namespace {

void send(QWidget *control, QAccessibleEvent &event)
{
    if (announcements::seam().active()) {
        // A control without an accessible interface is recorded with an empty name.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        announcements::seam().record(
            {control->objectName(), event.type(), iface ? iface->text(QAccessible::Name) : QString()});
    }
    QAccessible::updateAccessibility(&event);
}

} // namespace

void announcenewtable(QWidget *table)
{
    QAccessibleTableModelChangeEvent event(table, QAccessibleTableModelChangeEvent::ModelReset);
    send(table, event);
}

void announcetext(QWidget *label)
{
    QAccessibleEvent event(label, QAccessible::NameChanged);
    send(label, event);
}
