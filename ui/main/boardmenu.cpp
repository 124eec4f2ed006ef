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
    menu->addAction(m_saveCalendar);
    menu->addAction(m_changeFeedServer);
    return menu;
}

}  // namespace calvora
