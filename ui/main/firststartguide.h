#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace calvora {

// Where to go when the board has nothing to show yet because its feed server failed: the demo
// tournament (where one is installed) and the Feed server... dialog, as two buttons beside the
// board's status line. Made only when first needed, so a start that loads shows nothing of it.
class FirstStartGuide : public QWidget {
  public:
    struct Actions {
        std::function<void()> showDemo;  // empty: no demo tournament to offer
        std::function<void()> chooseFeedServer;
    };

    FirstStartGuide(QWidget* board, Actions actions);

    QPushButton* demoButton() const { return m_demo; }
    QPushButton* feedServerButton() const { return m_feedServer; }

  private:
    QPushButton* m_demo = nullptr;
    QPushButton* m_feedServer = nullptr;
};

}  // namespace calvora
