// The yardstick for Calvora's start-up: an empty 1000 x 725 window, ended once painted.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QByteArray peakResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return "unknown";
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0);
    }
    return "unknown";
}

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        QTimer::singleShot(0, qApp, [] {
            std::fprintf(stderr, "peak_rss_kb=%s\n", peakResidentKilobytes().constData());
            QCoreApplication::quit();
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setFixedSize(1000, 725);
    window.show();
    return app.exec();
}
