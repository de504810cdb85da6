#include "windows/accessibility/accessibility.h"

#include "windows/accessibility/entry_accessible.h"
#include "windows/accessibility/result_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace accessibility {
namespace {

// Asked once for each class of an object, most derived first.
QAccessibleInterface *programInterface(const QString &className, QObject *object)
{
    if (kEntriesNeedOwnInterface && className == QLatin1String("QLineEdit"))
        return new EntryAccessible(static_cast<QLineEdit *>(object));
    if (className == QLatin1String("ResultAnnouncer"))
        return ResultAnnouncer::accessibleInterface(static_cast<ResultAnnouncer *>(object));
    // Help and About are dialogs: a screen reader that enters one reads its
    // texts, top to bottom, before the focused Close button. As plain
    // windows, only their titles and Close were heard.
    if (className == QLatin1String("OmbrixHelp") || className == QLatin1String("Form2"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

void installInterfaces()
{
    QAccessible::installFactory(programInterface);
}

void removeInterfaces()
{
    QAccessible::removeFactory(programInterface);
}

} // namespace accessibility
