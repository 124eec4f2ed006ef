#include "ui/main/boardmenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace calvora {

BoardMenu::BoardMenu(QWidget* window, Actions actions) : QObject(window) {
    m_saveCalendar = new QAction(QStringLiteral("Save calendar..."), this);
    m_saveCalendar->setShortcut(QKeySequence::Save);
    m_saveCalendar->setShortcutContext(Qt::WindowShortcut);
    connect(m_saveCalendar, &QAction::triggered, this, std::move(actions.saveCalendar));
    window->addAction(m_saveCalendar);

    m_changeFeedServer = new QAction(QStringLiteral("Feed server..."), this);
    m_changeFeedServer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_changeFeedServer->setShortcutContext(Qt::WindowShortcut);
    connect(m_changeFeedServer, &QAction::triggered, this, std::move(actions.changeFeedServer));
    window->addAction(m_changeFeedServer);
}

std::unique_ptr<QMenu> BoardMenu::build(QWidget* parent) const {
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QStringLiteral("boardMenu"));
    // Items of this menu's own that trigger the window's commands. A screen reader's view of a
    // menu item is kept per action: shared with a menu closed and deleted before, it would
    // still speak for that one, and the items of every later menu would go unheard.
    for (QAction* command : {m_saveCalendar, m_changeFeedServer}) {
        QAction* item = menu->addAction(command->text());
        item->setShortcut(command->shortcut());
        item->setShortcutContext(Qt::WidgetShortcut);
        connect(item, &QAction::triggered, command, &QAction::trigger);
    }
    return menu;
}

}  // namespace calvora
