#include "shell/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <exception>

#include "mainwindow/eventboundary.h"
#include "mainwindow/fonts.h"
#include "mainwindow/form1.h"
#include "platform/locale.h"
#include "platform/tickcount.h"
#include "platform/versioninfo.h"
#include "shell/artwork.h"

namespace shell {
namespace {

// The splash belongs to start-up until step 8, unless the user closes it
// first: then it destroys itself and the pointer goes null.
class SplashHolder {
public:
    explicit SplashHolder(TSplash* splash) : splash_(splash) {}
    SplashHolder(const SplashHolder&) = delete;
    SplashHolder& operator=(const SplashHolder&) = delete;
    ~SplashHolder() { Clear(); }

    void Clear()
    {
        if (splash_ == nullptr)
            return;
        splash_->hide();
        delete splash_.data();
    }

    TSplash* get() const { return splash_.data(); }

private:
    QPointer<TSplash> splash_;
};

bool DisplayIsThere()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

int ReportLastResort(const QString& message)
{
    const QString text = mainwindow::ErrorReportText(message);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (DisplayIsThere()) {
        const QString title = mainwindow::ApplicationTitle().isEmpty()
                                  ? QString::fromLatin1(kApplicationTitle)
                                  : mainwindow::ApplicationTitle();
        QMessageBox::critical(nullptr, title, text);
    }
    return 1;
}

}  // namespace

ApplicationForms::ApplicationForms() = default;
ApplicationForms::ApplicationForms(ApplicationForms&&) noexcept = default;
ApplicationForms::~ApplicationForms()
{
    AboutBox.reset();
    Form1.reset();
}

ApplicationForms StartUp(const StartupSettings& settings)
{
    const auto begin = [&settings](StartupStep step) {
        if (settings.onStep)
            settings.onStep(step);
    };

    begin(StartupStep::ShowSplash);
    SplashHolder splash(new TSplash);
    splash.get()->ShowAndPaint();

    begin(StartupStep::SetTitle);
    mainwindow::SetApplicationTitle(QString::fromLatin1(kApplicationTitle));

    begin(StartupStep::SetHelpFile);
    mainwindow::SetApplicationHelpFile(QString::fromLatin1(kDefaultHelpFile));

    ApplicationForms forms;
    begin(StartupStep::CreateMainWindow);
    forms.Form1 = std::make_unique<TForm1>(settings.today, settings.decimalSeparator);

    begin(StartupStep::CreateAboutBox);
    forms.AboutBox = std::make_unique<TAboutBox>(settings.programFile
                                                     ? settings.programFile
                                                     : platform::RunningProgramFile);
    forms.Form1->SetAboutBox(forms.AboutBox.get());

    begin(StartupStep::Hold);
    TSplash::HoldFor(settings.hold, settings.ticks ? settings.ticks : platform::GetTickCount);

    begin(StartupStep::ClearSplash);
    splash.Clear();
    return forms;
}

int RunApplication(ApplicationForms& forms)
{
    forms.Form1->show();
    return QApplication::exec();
}

int RunProgram()
{
    mainwindow::UseProgramFace();
    // Ties the windows to the desktop entry that launches them.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tervanis.kestrune"));
    QApplication::setWindowIcon(MainIcon());
    StartupSettings settings;
    settings.today = datelogic::LocalToday();
    settings.decimalSeparator = platform::LocaleDecimalSeparator();
    ApplicationForms forms = StartUp(settings);
    return RunApplication(forms);
}

int RunGuarded(const std::function<int()>& program)
{
    QString failure;
    try {
        return program();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown failure");
    }
    return ReportLastResort(failure);
}

}  // namespace shell
