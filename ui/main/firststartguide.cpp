#include "ui/main/firststartguide.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/boardlayout.h"

namespace calvora {

FirstStartGuide::FirstStartGuide(QWidget* board, Actions actions) : QWidget(board) {
    setObjectName(QStringLiteral("firstStartGuide"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (actions.showDemo) {
        m_demo = new QPushButton(QStringLiteral("Demo tournament"), this);
        m_demo->setToolTip(QStringLiteral("Show the demo tournament that comes with Calvora"));
        connect(m_demo, &QPushButton::clicked, this, std::move(actions.showDemo));
        row->addWidget(m_demo);
    }
    m_feedServer = new QPushButton(QStringLiteral("Feed server..."), this);
    m_feedServer->setToolTip(QStringLiteral("Choose the server the feeds are read from (Ctrl+L)"));
    connect(m_feedServer, &QPushButton::clicked, this, std::move(actions.chooseFeedServer));
    row->addWidget(m_feedServer);
    // Not keyboard stops: shown on a failed start, they would take the focus as the window is
    // activated, ahead of the board's first stop. The keyboard has both in the board's menu and
    // Ctrl+L, which the status line's tooltip names.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setFocusPolicy(Qt::NoFocus);
    // Right of the trouble text, in the same band of the board and clear of the ball on the right.
    adjustSize();
    move(kStatusLine.x + kStatusLine.width - 25,
         kStatusLine.y + (kStatusLine.height - height()) / 2);
}

}  // namespace calvora
