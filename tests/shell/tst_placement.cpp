// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Where the windows open: centred, but with the caption on the screen's free
// area also when the window is larger than the screen. ctest runs this at
// QT_SCALE_FACTOR=2 on the offscreen platform's 800 x 600 screen, which
// leaves 400 x 300 pixels for the windows' own sizes.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "app/application.h"
#include "helpviewer/helprequest.h"
#include "helpviewer/helpwindow.h"
#include "mainwindow/form1.h"
#include "mainwindow/informationbox.h"
#include "app/placement.h"
#include "shell/about.h"
#include "shell/splash1.h"

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void centredOnArea_data();
    void centredOnArea();
    void windowsOpenWithTheirCaptionOnTheScreen();
    void informationBoxWrapsWithinHalfTheScreen();
};

void PlacementTest::centredOnArea_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("corner");

    const QRect area(0, 30, 640, 482);  // a panel along the top
    QTest::newRow("fits: centred") << QSize(400, 200) << area << QPoint(120, 171);
    QTest::newRow("taller: hangs from the top") << QSize(400, 700) << area << QPoint(120, 30);
    QTest::newRow("wider: starts at the left") << QSize(700, 200) << area << QPoint(0, 171);
    QTest::newRow("larger both ways") << QSize(700, 700) << area << QPoint(0, 30);
    QTest::newRow("a second screen right of the first")
        << QSize(400, 900) << QRect(1280, 0, 1024, 768) << QPoint(1592, 0);
}

void PlacementTest::centredOnArea()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, corner);
    QCOMPARE(app::CentredOnArea(frame, area), corner);
}

void PlacementTest::windowsOpenWithTheirCaptionOnTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.height() < 600, "run with QT_SCALE_FACTOR=2");

    app::Application application;
    TForm1 form(application, {2024, 3, 15}, '.');
    // Its layout is taller than the screen; the window is cut to it and
    // scrolls its layout instead.
    QVERIFY(form.centralWidget()->findChild<QWidget*>(QStringLiteral("ClientArea"))->height() >
            area.height());
    QVERIFY(form.height() <= area.height());
    TSplash splash(application);
    QVERIFY(splash.width() > area.width());
    TAboutBox about(application, [] { return std::string("/nonexistent/kestrune"); });
    helpviewer::HelpWindow help(KESTRUNE_HELP_FILE,
                                [](QWidget*, const QString& complaint) { QFAIL(qPrintable(complaint)); });
    QVERIFY(help.showRequest(helpviewer::HelpRequest::ForContents()));
    form.show();
    splash.show();
    about.show();

    int checked = 0;
    for (QWidget* window : std::initializer_list<QWidget*>{&form, &splash, &about, &help}) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect frame = window->frameGeometry();
        QVERIFY2(frame.top() >= area.top() && frame.left() >= area.left(),
                 qPrintable(window->objectName()));
        // Centred across wherever it fits.
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5")
                                  .arg(window->objectName())
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height());
        // The splash centres its outer size on the whole desktop instead.
        if (window != &splash && frame.width() <= area.width())
            QVERIFY2(std::abs(frame.center().x() - area.center().x()) <= 1, qPrintable(where));
        if (window != &splash && frame.height() <= area.height())
            QVERIFY2(std::abs(frame.center().y() - area.center().y()) <= 1, qPrintable(where));
        ++checked;
    }
    QCOMPARE(checked, 4);
    QVERIFY2(area.contains(form.frameGeometry()), "the main window within the work area");
}

void PlacementTest::informationBoxWrapsWithinHalfTheScreen()
{
    app::Application application;
    QWidget owner;
    mainwindow::InformationBox box(application, &owner, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto* text = box.findChild<QLabel*>(QStringLiteral("InformationText"));
    QVERIFY(text != nullptr);
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    QVERIFY2(text->width() <= half, qPrintable(QStringLiteral("%1 > %2").arg(text->width()).arg(half)));
}

QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
