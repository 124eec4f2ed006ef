/*
 * Adds keyboard navigation to the board that exists only once the keyboard is used. The first
 * moving key sent to startWith turns the time labels, Label5 and the maker's link into tab stops,
 * and an event filter then moves between time labels with the arrows by their position on screen
 * and clicks the link on Return, Enter or Space. An accessibility factory, installed once,
 * presents the label marked by a property as a link with a press action. nameSlots gives each time
 * label a spoken name built from its match, scores, date and time.
 */
#include "ui/main/boardnavigation.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>

#include "core/details.h"
#include "ui/main/boardwidgets.h"

namespace calvora {

namespace {

// The two tab directions and the four arrows: the keys that start or continue navigation.
bool moves(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left ||
           key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The maker's credit line: a link, which Return (or the press action) opens.
class MakerLinkAccessible : public QAccessibleWidget {
  public:
    explicit MakerLinkAccessible(BoardLabel* link) : QAccessibleWidget(link, QAccessible::Link) {
        addControllingSignal(QStringLiteral("destroyed()"));
    }
    QStringList actionNames() const override {
        return {pressAction(), QAccessibleActionInterface::setFocusAction()};
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // The press action runs the same callback as a mouse click.
            static_cast<BoardLabel*>(widget())->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// Every board label has the same class name, so a dynamic property marks the one that is the
// maker's link.
constexpr const char* kLinkProperty = "calvoraMakerLink";

QAccessibleInterface* makerLinkFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(BoardLabel::staticMetaObject.className()) &&
        object->property(kLinkProperty).toBool()) {
        return new MakerLinkAccessible(static_cast<BoardLabel*>(object));
    }
    return nullptr;
}

}  // namespace

BoardNavigation::BoardNavigation(const BoardWidgets& board, QObject* parent)
    : QObject(parent), m_board(board) {
    // A function-local static installs the factory on the first construction only.
    static const bool installed = [] {
        QAccessible::installFactory(makerLinkFactory);
        return true;
    }();
    Q_UNUSED(installed);
    m_board.Label1->setProperty(kLinkProperty, true);
    // An interface Qt made for the label before the property was set would remain a plain one;
    // deleting it makes the next query go through the factory.
    if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(m_board.Label1)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
    }
}

// Returns false for any other key, leaving it to the caller. Focus starts at the first time label,
// or at the link for Backtab, since the link is the last stop.
bool BoardNavigation::startWith(int key) {
    if (!moves(key)) return false;
    makeStops();
    if (key == Qt::Key_Backtab) {
        m_board.Label1->setFocus(Qt::BacktabFocusReason);
    } else {
        m_board.lblTime[0]->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void BoardNavigation::makeStops() {
    // Runs once: stops, filters and tab order are set up on first use only.
    if (m_keyboardInUse) return;
    m_keyboardInUse = true;
    QWidget* previous = nullptr;
    for (QWidget* stop : m_board.lblTime) {
        stop->setFocusPolicy(Qt::TabFocus);
        stop->installEventFilter(this);
        if (previous) QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    m_board.Label5->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(previous, m_board.Label5);
    // The maker's link last, after Points Table.
    m_board.Label1->setFocusPolicy(Qt::TabFocus);
    m_board.Label1->installEventFilter(this);
    QWidget::setTabOrder(m_board.Label5, m_board.Label1);
}

bool BoardNavigation::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are looked at; every other event goes on to the widget.
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == m_board.Label1) {
        // On the link only Return, Enter and Space are taken; every other key, Tab among them,
        // goes on unfiltered.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        m_board.Label1->click();
        return true;
    }
    const auto at = std::find(m_board.lblTime.begin(), m_board.lblTime.end(), watched);
    if (at == m_board.lblTime.end()) return QObject::eventFilter(watched, event);
    const int slot = static_cast<int>(at - m_board.lblTime.begin());
    // The arrows move on the board, not through the buttons' own order.
    if (moves(key) && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        moveFocus(slot, key);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// To the nearest slot in the arrow's direction on the board, favouring the same row or column.
void BoardNavigation::moveFocus(int slot, int key) {
    const auto& stops = m_board.lblTime;
    const QPoint from = stops[slot]->geometry().center();
    int best = -1;
    long bestScore = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        const QPoint d = stops[k]->geometry().center() - from;
        long along = 0, across = 0;
        switch (key) {
            case Qt::Key_Right:
                along = d.x(), across = d.y();
                break;
            case Qt::Key_Left:
                along = -d.x(), across = d.y();
                break;
            case Qt::Key_Down:
                along = d.y(), across = d.x();
                break;
            // Only the four arrows reach this method, so the default case is Up.
            default:
                along = -d.y(), across = d.x();
                break;
        }
        // Only slots ahead in the arrow's direction count; the current slot and those level with
        // or behind it are skipped.
        if (k == slot || along <= 0) continue;
        // Sideways distance weighs four times, so a slot in line wins over a nearer one off it: 40
        // ahead and 0 across scores 40, while 10 ahead and 20 across scores 90.
        const long score = along + 4 * std::labs(across);
        if (best < 0 || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    // At the board's edge no slot qualifies and the focus stays where it is.
    if (best >= 0) stops[best]->setFocus(Qt::OtherFocusReason);
}

void BoardNavigation::nameSlots(const MatchTable& matches,
                                const std::array<bool, kSlotCount>& followed) {
    for (int k = 0; k < kSlotCount; ++k) {
        SlotSpeech slot;
        slot.matchNumber = k + 1;
        slot.yourTeam = followed[k];
        // Match numbers start at 1; a slot with no match keeps empty team names.
        if (const MatchFields* match = matches.at(k + 1)) {
            slot.team1 = match->team1;
            slot.team2 = match->team2;
        }
        // Scores are spoken only for scored slots, taken from the texts their labels show.
        if (m_board.isScored(k)) {
            slot.scores = {m_board.Label2[k]->text().toStdString(),
                           m_board.Label3[k]->text().toStdString()};
        }
        slot.date = m_board.lblDate[k]->text().toStdString();
        slot.time = m_board.lblTime[k]->text().toStdString();
        m_board.lblTime[k]->setAccessibleName(QString::fromStdString(SlotAccessibleName(slot)));
    }
}

}  // namespace calvora
