/*
 * Installs, once for the process, a factory that gives the board window the Window role and both
 * form windows the Dialog role; every other object falls through to Qt's default interfaces.
 */
#include "ui/windowroles.h"

#include <QAccessibleWidget>

#include "ui/details/form1.h"
#include "ui/main/frmmain.h"
#include "ui/points/form2.h"

namespace calvora {

namespace {

QAccessibleInterface* windowFactory(const QString& key, QObject* object) {
    // The cast below needs a widget; non-widget objects are left to Qt.
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (key == QLatin1String(FrmMain::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (key == QLatin1String(Form1::staticMetaObject.className()) ||
        key == QLatin1String(Form2::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    return nullptr;
}

}  // namespace

void ExposeWindowRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace calvora
