// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// What a window costs while nobody touches it: the CPU time over a stretch of
// idle seconds, and the memory each character of a text box takes, for a
// bare QLineEdit and for the main window's two input boxes, each holding
// 5 million characters and the keyboard focus in turn, all in one run; a
// short text in the duration box shows what a blinking caret costs.
//   kestrune_idle_cost [--seconds N] [--characters N]
// Prints one line per case; asserts nothing about the figures.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "app/application.h"
#include "mainwindow/controls.h"
#include "mainwindow/form1.h"

namespace {

constexpr datelogic::CalendarDate kToday{2024, 3, 15};

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

// Runs the event loop for `seconds`, as an untouched window does.
void Idle(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Puts `text` into `box` (when given), lets the window paint, gives `focus`
// the keyboard focus, then idles. Memory is counted from before the text to
// after the first paint with it.
void Measure(const char* name, QWidget* window, QLineEdit* box, QWidget* focus,
             const QString& text, double seconds)
{
    window->activateWindow();
    Settle();
    const double before = ResidentBytes();
    if (box != nullptr)
        box->setText(text);
    focus->setFocus();
    Settle();
    const double grown = box != nullptr ? ResidentBytes() - before : 0;
    Idle(0.5);  // the first blink and any late layout are not idle cost
    const double cpuStart = CpuSeconds();
    Idle(seconds);
    const double cpu = CpuSeconds() - cpuStart;
    std::printf("%-28s %9lld chars  idle %5.1f s  cpu %7.3f s (%5.1f%%)  memory %7.1f MB  "
                "%6.1f bytes/char\n",
                name, static_cast<long long>(box != nullptr ? text.size() : 0), seconds, cpu,
                100 * cpu / seconds, grown / 1e6,
                box == nullptr || text.isEmpty() ? 0.0 : grown / double(text.size()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    qsizetype characters = 5'000'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--characters") == 0)
            characters = std::atoll(argv[i + 1]);
    }
    QApplication app(argc, argv);
    const QString text(characters, u'7');

    {
        auto window = std::make_unique<QWidget>();
        auto* box = new QLineEdit(window.get());
        box->setMaxLength(std::numeric_limits<int>::max());
        box->setGeometry(8, 8, 49, 21);
        window->resize(100, 40);
        window->show();
        Measure("bare QLineEdit, empty", window.get(), box, box, QString(), seconds);
        Measure("bare QLineEdit", window.get(), box, box, text, seconds);
    }
    {
        app::Application application;
        TForm1 form(application, kToday, '.');
        form.show();
        QLineEdit* year = form.cbStartYear->lineEdit();
        Measure("window, duration box, 12", &form, form.ebDelivery, form.ebDelivery,
                QStringLiteral("12"), seconds);
        Measure("window, duration box", &form, form.ebDelivery, form.ebDelivery, text, seconds);
        Measure("window, year box", &form, year, form.cbStartYear, text, seconds);
        Measure("window, focus on unit list", &form, nullptr, form.lbDeliveryPeriod, text, seconds);
    }
    return 0;
}
