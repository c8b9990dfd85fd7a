// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Start-up as a whole: the order of its steps, the first calculation before
// the main window shows, the exit code after "&Exit", and the last-resort
// report of a failure outside every handler.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "app/application.h"
#include "kestrune_version.h"
#include "mainwindow/form1.h"
#include "shell/startup.h"
#include "tests/support/recordingapplication.h"

using shell::StartupStep;

namespace {

// Runs start-up with fixed settings and compares the course it took with an expected list.
// StartupLog collects that course from two sources, the onStep callback and an event filter on the
// whole application, so steps and window events stand in one list in the order they happened. A
// log is created before StartUp is called and must outlive the settings, which hold a reference to
// it. Two tests look at the state after StartUp, one goes on into RunApplication, and the last one
// exercises RunGuarded without any start-up.
QString StepName(StartupStep step)
{
    switch (step) {
    case StartupStep::ShowSplash: return QStringLiteral("show splash");
    case StartupStep::SetTitle: return QStringLiteral("set title");
    case StartupStep::SetHelpFile: return QStringLiteral("set help file");
    case StartupStep::CreateMainWindow: return QStringLiteral("create main window");
    case StartupStep::CreateAboutBox: return QStringLiteral("create About box");
    case StartupStep::Hold: return QStringLiteral("hold");
    case StartupStep::ClearSplash: return QStringLiteral("clear splash");
    }
    // Reached only for a value outside the cases above; it matches no expected entry.
    return QStringLiteral("?");
}

// Writes into one log what start-up reports and what the windows go
// through: the splash's first painting and the main window's showing with
// its result text.
class StartupLog : public QObject {
public:
    QStringList entries;

    explicit StartupLog(const app::Application& application) : application_(application)
    {
        // A filter on the application object sees events of windows that do not exist yet, which
        // is why the log can be set up before start-up creates them.
        qApp->installEventFilter(this);
    }
    ~StartupLog() override { qApp->removeEventFilter(this); }

    void step(StartupStep step)
    {
        QString entry = StepName(step);
        // Records the title and help file as they stand at this step, which shows that the two
        // steps before it have taken effect and not merely been announced.
        if (step == StartupStep::CreateMainWindow)
            entry += QStringLiteral(" (title \"%1\", help file \"%2\")")
                         .arg(application_.Title(), QString::fromUtf8(application_.HelpFile()));
        entries << entry;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first painting is logged. How often a window repaints depends on the platform,
        // and further entries would upset the comparison of the whole list.
        if (event->type() == QEvent::Paint && qobject_cast<TSplash*>(watched) != nullptr &&
            !splashPainted_) {
            splashPainted_ = true;
            entries << QStringLiteral("splash painted");
        }
        if (event->type() == QEvent::Show && qobject_cast<TForm1*>(watched) != nullptr) {
            // Reads the result box at the moment of showing, so the entry holds a date only if the
            // calculation has already been done.
            auto* result = watched->findChild<QLineEdit*>(QStringLiteral("ebDeliveryDate"));
            entries << QStringLiteral("main window shown: ") +
                           (result != nullptr ? result->text() : QStringLiteral("(no result box)"));
        }
        // Returning false lets the event go on to its receiver; true would swallow the painting or
        // showing being observed.
        return false;
    }

private:
    const app::Application& application_;
    bool splashPainted_ = false;
};

bool NoSplashLeft()
{
    // The list includes hidden windows, so this holds only when the splash has been destroyed, not
    // just hidden.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(),
                        [](QWidget* w) { return qobject_cast<TSplash*>(w) != nullptr; });
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stepsInOrder();
    void failureInCreationGoesOn();
    void exitEndsWithCodeZero();
    void failureOutsideHandlersEndsWithCodeOne();

private:
    shell::StartupSettings settings(StartupLog& log);

    std::unique_ptr<testsupport::RecordingApplication> app_;
};

void StartupTest::init()
{
    app_ = std::make_unique<testsupport::RecordingApplication>();
    // Start-up sets the title itself.
    app_->application.SetTitle(QString());
}

void StartupTest::cleanup() { app_.reset(); }

shell::StartupSettings StartupTest::settings(StartupLog& log)
{
    shell::StartupSettings settings;
    // A fixed date makes the first result predictable: exitEndsWithCodeZero expects "March 15,
    // 2024".
    settings.today = {2024, 3, 15};
    settings.decimalSeparator = '.';
    settings.hold = 0;
    // A counter that stands still is enough for a hold of 0; a positive hold would wait for ticks
    // that never come.
    settings.ticks = [] { return 0u; };
    settings.programFile = [] { return std::string(KESTRUNE_FIXTURE_040904E4); };
    // The log is captured by reference, so it must still exist whenever a step is announced.
    settings.onStep = [&log](StartupStep step) { log.step(step); };
    return settings;
}

void StartupTest::stepsInOrder()
{
    StartupLog log(app_->application);
    shell::ApplicationForms forms = shell::StartUp(app_->application, settings(log));

    const QStringList expected = {
        QStringLiteral("show splash"),
        QStringLiteral("splash painted"),
        QStringLiteral("set title"),
        QStringLiteral("set help file"),
        QStringLiteral("create main window (title \"Kestrune Date Calculator\", help file \"Kestrune.hlp\")"),
        QStringLiteral("create About box"),
        QStringLiteral("hold"),
        QStringLiteral("clear splash"),
    };
    // Comparing whole lists also rules out extra entries: had StartUp shown the main window, a
    // "main window shown" line would appear here.
    QCOMPARE(log.entries, expected);
    QVERIFY(NoSplashLeft());
    QVERIFY(!forms.Form1->isVisible());
    QVERIFY(!forms.AboutBox->isVisible());
    QCOMPARE(forms.AboutBox->Version->text(), QStringLiteral("FileVersion " KESTRUNE_VERSION));
    QVERIFY(app_->reports.isEmpty());
}

void StartupTest::failureInCreationGoesOn()
{
    StartupLog log(app_->application);
    shell::StartupSettings failing = settings(log);
    // Only the program file source is replaced, so the failure strikes while the About box is
    // created and the other steps run as usual.
    failing.programFile = []() -> std::string { throw std::runtime_error("Out of memory"); };
    shell::ApplicationForms forms = shell::StartUp(app_->application, failing);

    QCOMPARE(app_->reports, QStringList{QStringLiteral("Out of memory")});
    QVERIFY(forms.AboutBox != nullptr);
    // The last step is still reached, so the reported failure did not cut start-up short.
    QCOMPARE(log.entries.last(), QStringLiteral("clear splash"));
}

void StartupTest::exitEndsWithCodeZero()
{
    StartupLog log(app_->application);
    shell::ApplicationForms forms = shell::StartUp(app_->application, settings(log));
    auto* exit = forms.Form1->findChild<QAction*>(QStringLiteral("Exit1"));
    QVERIFY(exit != nullptr);
    QCOMPARE(exit->text(), QStringLiteral("&Exit"));
    // The zero timer fires only once events are processed, which puts the action inside
    // RunApplication. Triggered directly, it would ask to quit before the event loop had started.
    QTimer::singleShot(0, exit, &QAction::trigger);

    QCOMPARE(shell::RunApplication(forms), 0);
    // As the last entry, this shows that the window appeared during RunApplication, after the
    // splash was cleared, and with its result in place.
    QCOMPARE(log.entries.last(), QStringLiteral("main window shown: March 15, 2024"));
    QVERIFY(app_->reports.isEmpty());
}

void StartupTest::failureOutsideHandlersEndsWithCodeOne()
{
    QTemporaryFile captured;
    QVERIFY(captured.open());
    // Keeps a second descriptor for the real standard error, since dup2 on the next line closes
    // the original and puts the file in its place.
    const int saved = dup(STDERR_FILENO);
    dup2(captured.handle(), STDERR_FILENO);
    const int code = shell::RunGuarded([]() -> int { throw std::runtime_error("Cannot create window"); });
    // Restored before the first comparison: a failing QCOMPARE leaves the function at once, and
    // later error output would then go on into the file.
    dup2(saved, STDERR_FILENO);
    close(saved);

    QCOMPARE(code, 1);
    // The duplicated descriptor shares its file offset with the file, so after the report was
    // written the position must go back to the start.
    captured.seek(0);
    // The report is the exception's text with a full stop and a line break added: "Cannot create
    // window" becomes "Cannot create window." on a line of its own.
    QCOMPARE(captured.readAll(), QByteArray("Cannot create window.\n"));
    QVERIFY2(app_->reports.isEmpty(), "the last-resort report is not the standard error report");
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
