#include "ui/details/form1.h"

#include <QKeyEvent>

#include "ui/windows.h"

namespace calvora {

Form1::Form1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form1"));
    MakeToolWindow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(248, 442);

    Label1 = new DetailsLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 12, 227, 418);
    Label1->setFont(ToQFont(kDetailsFont));
    // Feed texts are shown as written, never as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFrameShape(QFrame::Box);
    Label1->setFrameShadow(QFrame::Plain);
    Label1->setLineWidth(1);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, ToQColor(kBlack));
    Label1->setPalette(labelPalette);
    Label1->setFocus();

    // Load steps: the colour, then the place.
    SetBackground(this, ToQColor(kWindowBackground));
    CentreOnPrimaryScreen(this);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (ClosesToolWindow(event)) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form1::showDetails(const QString& text, const QString& caption, const QString& spokenName,
                        const QString& spokenText) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Label1->setDetails(lines);
    setWindowTitle(caption);
    Label1->setAccessibleName(spokenName.isEmpty() ? caption : spokenName);
    // A screen reader says a dialog's description as it opens: the whole text, without its
    // blank lines.
    setAccessibleDescription(spokenText.isEmpty()
                                 ? lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join('\n')
                                 : spokenText);
}

}  // namespace calvora
