#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace calvora {

// The board's commands: each is made once as an action of the window, so its shortcut works
// anywhere on the board, and the context menu (right click, the Menu key) lists them all. A
// new command is added here, in the one place that builds both.
class BoardMenu : public QObject {
  public:
    struct Actions {
        std::function<void()> saveCalendar;
        std::function<void()> changeFeedServer;
    };

    BoardMenu(QWidget* window, Actions actions);

    // The context menu, built afresh each time it opens; nothing of it exists before.
    std::unique_ptr<QMenu> build(QWidget* parent) const;

    QAction* saveCalendar() const { return m_saveCalendar; }
    QAction* changeFeedServer() const { return m_changeFeedServer; }

  private:
    QAction* m_saveCalendar = nullptr;
    QAction* m_changeFeedServer = nullptr;
};

}  // namespace calvora
