#include "ui/main/teamframes.h"

#include <QFrame>

#include "core/boardlayout.h"
#include "core/boardstyle.h"
#include "ui/windows.h"

namespace calvora {

namespace {

// Around the whole row, number to second team, so the team's own name is inside its frame
// whichever side it plays on.
QRect frameAround(int slot) {
    const Rect r = SlotRowArea(slot);
    return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace

TeamFrames::TeamFrames(QWidget* picture) : m_picture(picture) {}

void TeamFrames::mark(const std::array<bool, kSlotCount>& marked) {
    for (int k = 0; k < kSlotCount; ++k) {
        QFrame*& frame = m_frames[k];
        if (marked[k] && !frame) {
            frame = new QFrame(m_picture);
            frame->setObjectName(QStringLiteral("teamFrame[%1]").arg(k));
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
            QPalette ink = frame->palette();
            ink.setColor(QPalette::WindowText, ToQColor(kBarText));
            frame->setPalette(ink);
            frame->setGeometry(frameAround(k));
            // Clicks go through to the cells, and the cells stay above the frame.
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            frame->lower();
        }
        if (frame) frame->setVisible(marked[k]);
    }
}

bool TeamFrames::isMarked(int slot) const {
    const QFrame* frame = m_frames.at(slot);
    return frame && !frame->isHidden();
}

}  // namespace calvora
