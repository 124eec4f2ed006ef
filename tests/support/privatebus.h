#pragma once

// A D-Bus bus of a test's own, a recorder of the notification calls on it, and a real
// notification service (dunst on a virtual X display) answering them; each stops with its
// object. Every part says why when its program is missing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace calvora {

// A program stopped when its object goes.
class TestProcess {
  public:
    TestProcess() = default;
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    ~TestProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) process.kill();
            process.waitForFinished(3000);
        }
    }
    QProcess process;
};

class PrivateBus {
  public:
    // Starts dbus-daemon with a session bus's rules and reply limit but no service files, so that
    // no call on it starts a program of the machine's. Empty address() and a reason in missing() on
    // failure.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            m_missing = "dbus-daemon is not installed (Debian package dbus)";
            return;
        }
        const QString config = m_dir.filePath("bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><limit "
            "name=\"max_replies_per_connection\">50000</limit>"
            "<listen>unix:dir=" +
            QFile::encodeName(m_dir.path()) +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.process.start(daemon, {"--config-file=" + config, "--nofork", "--print-address"});
        if (!m_daemon.process.waitForReadyRead(10000)) {
            m_missing = "dbus-daemon did not start: " +
                        QString::fromLocal8Bit(m_daemon.process.readAllStandardError());
            return;
        }
        m_address = QString::fromLocal8Bit(m_daemon.process.readLine()).trimmed();
    }

    QString address() const { return m_address; }
    QString missing() const { return m_missing; }

    // Records every Notify call on the bus; false with a reason when dbus-monitor is missing.
    bool record(QString& why) {
        const QString monitor = QStandardPaths::findExecutable("dbus-monitor");
        if (monitor.isEmpty()) {
            why = "dbus-monitor is not installed (Debian package dbus)";
            return false;
        }
        m_monitor.process.setStandardOutputFile(m_dir.filePath("calls.txt"));
        m_monitor.process.start(monitor,
                                {"--address", m_address,
                                 "type='method_call',interface='org.freedesktop.Notifications',"
                                 "member='Notify'"});
        if (!m_monitor.process.waitForStarted(5000)) {
            why = "dbus-monitor did not start";
            return false;
        }
        // It says so on the bus once it listens: its own name arrives first in the record.
        for (int i = 0; i < 100 && !QFile(m_dir.filePath("calls.txt")).size(); ++i) {
            QThread::msleep(50);
        }
        return true;
    }

    // The summary and body of each Notify call recorded so far, "summary|body", in order.
    QStringList calls() const {
        QFile file(m_dir.filePath("calls.txt"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        QStringList strings;
        bool inNotify = false;
        auto finish = [&] {
            // app_name, app_icon, summary, body: the third and fourth string arguments.
            if (inNotify) out << strings.value(2) + "|" + strings.value(3);
            strings.clear();
        };
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (!line.startsWith(' ')) {
                finish();
                inNotify = line.startsWith("method call") && line.contains("member=Notify");
            } else if (line.trimmed().startsWith("string \"")) {
                const QString s = line.trimmed();
                strings << s.mid(8, s.size() - 9);
            }
        }
        finish();
        return out;
    }

    // Starts dunst on a virtual X display of its own as the bus's notification service;
    // false with a reason when dunst or Xvfb is missing or it did not take the service's name.
    bool serveNotifications(QString& why) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString dunst = QStandardPaths::findExecutable("dunst");
        if (xvfb.isEmpty() || dunst.isEmpty()) {
            why =
                "dunst and Xvfb are needed for a notification service (Debian packages dunst, "
                "xvfb)";
            return false;
        }
        // -displayfd 1: the server picks a free display and writes its number when ready.
        m_display.process.start(
            xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        if (!m_display.process.waitForReadyRead(10000)) {
            why = "Xvfb did not start";
            return false;
        }
        const QString display = ":" + QString::fromLatin1(m_display.process.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.remove("WAYLAND_DISPLAY");
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));  // the default dunstrc
        m_dunst.process.setProcessEnvironment(env);
        m_dunst.process.setProcessChannelMode(QProcess::MergedChannels);
        m_dunst.process.start(dunst, {});
        if (!m_dunst.process.waitForStarted(5000)) {
            why = "dunst did not start";
            return false;
        }
        return true;
    }

  private:
    QTemporaryDir m_dir;
    QString m_address, m_missing;
    // Stopped in the reverse order: the service and the recorder before the bus.
    TestProcess m_daemon, m_display, m_monitor, m_dunst;
};

}  // namespace calvora
