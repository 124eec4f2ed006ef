#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/feeddocument.h"
#include "ui/main/calendarcommand.h"

class QWidget;

namespace calvora {

// Where the user wants the calendar: `suggested` is the file proposed; empty when cancelled.
using ChooseCalendarFile = std::function<QString(QWidget* parent, const QString& suggested)>;

// The save dialog of the desktop, for iCalendar files.
QString AskForCalendarFile(QWidget* parent, const QString& suggested);

// Saves the calendar of the loaded matches feed (only the followed team's matches, with a team)
// to the file the user chooses. Says so in a message box over `window` when no feed is loaded
// yet, the feed has no such team or the file cannot be written; false then, and when the user
// cancels. `savedTo`, when given, receives the file written.
bool SaveCalendar(QWidget* window, const FeedDocument* matches, const CalendarChoice& choice,
                  const ChooseCalendarFile& choose, QString* savedTo = nullptr);

}  // namespace calvora
