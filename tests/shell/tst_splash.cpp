// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The splash's hold: its passes over the tick counter, across the counter's
// wrap, and a splash that the user closes while the hold runs.
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <stdexcept>

#include "shell/splash1.h"
#include "tests/support/recordingapplication.h"

namespace {

constexpr auto kMessage = QEvent::User;

// Counts the messages posted to it that have been handled.
class MessageProbe : public QObject {
public:
    int handled = 0;

    bool event(QEvent* event) override
    {
        if (event->type() != kMessage)
            return QObject::event(event);
        ++handled;
        return true;
    }
};

// A tick counter that moves on by a fixed step at each reading and posts a
// message at each, so the test can tell what was handled after the reading.
struct SteppingCounter {
    std::uint32_t next;
    std::uint32_t step;
    MessageProbe* probe;
    int readings = 0;

    std::uint32_t operator()()
    {
        if (++readings > 1000)
            throw std::runtime_error("the hold did not end");
        QCoreApplication::postEvent(probe, new QEvent(kMessage));
        const std::uint32_t now = next;
        next += step;  // wraps modulo 2^32
        return now;
    }
};

}  // namespace

class SplashHoldTest : public QObject {
    Q_OBJECT
private slots:
    void passes_data();
    void passes();
    void closingTheSplashDoesNotEndTheHold();
    void embeddedPictures();
    void memoHoldsTheFocusAndTakesTyping();
};

void SplashHoldTest::passes_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("step");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("readings");

    QTest::newRow("count 0: one pass") << 5000u << 10u << 0 << 2;
    QTest::newRow("negative count: one pass") << 5000u << 10u << -5 << 2;
    QTest::newRow("ends at the first reading count after the start") << 5000u << 10u << 40 << 5;
    QTest::newRow("a reading beyond the count ends it") << 5000u << 25u << 40 << 3;
    QTest::newRow("the counter wraps during the hold") << 0xFFFFFFECu << 10u << 40 << 5;
    QTest::newRow("the counter wraps at the first step") << 0xFFFFFFFFu << 10u << 40 << 5;
}

void SplashHoldTest::passes()
{
    QFETCH(quint32, start);
    QFETCH(quint32, step);
    QFETCH(int, count);
    QFETCH(int, readings);

    MessageProbe probe;
    SteppingCounter counter{start, step, &probe};
    try {
        TSplash::HoldFor(count, std::ref(counter));
    } catch (const std::runtime_error& e) {
        QFAIL(e.what());
    }
    QCOMPARE(counter.readings, readings);
    // Every reading's message, the last one's too, was handled before the end.
    QCOMPARE(probe.handled, readings);
}

void SplashHoldTest::closingTheSplashDoesNotEndTheHold()
{
    // Real time, offset so that the counter wraps while the hold runs.
    QElapsedTimer clock;
    clock.start();
    constexpr std::uint32_t offset = 0xFFFFFFFFu - 40;
    const auto ticks = [&clock] {
        return offset + static_cast<std::uint32_t>(clock.elapsed());
    };

    testsupport::RecordingApplication app;
    QPointer<TSplash> splash = new TSplash(app.application);
    splash->ShowAndPaint();
    QTimer::singleShot(20, splash.data(), &QWidget::close);

    const qint64 began = clock.elapsed();
    TSplash::HoldFor(150, ticks);
    QVERIFY(clock.elapsed() - began >= 150);
    QVERIFY2(splash.isNull(), "the closed splash should have been destroyed during the hold");
}

void SplashHoldTest::embeddedPictures()
{
    const QImage product(QStringLiteral(":/shell/product.bmp"));
    QCOMPARE(product.size(), QSize(240, 180));
    QCOMPARE(product.format(), QImage::Format_Indexed8);
    QCOMPARE(product.colorCount(), 256);

    const QImage icon(QStringLiteral(":/shell/MAINICON.png"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);

    testsupport::RecordingApplication app;
    TSplash splash(app.application);
    QCOMPARE(splash.Image1->pixmap().size(), QSize(240, 180));
}

// An ordinary window with a caption and no caption buttons; the memo holds
// the focus from the start and takes what is typed.
void SplashHoldTest::memoHoldsTheFocusAndTakesTyping()
{
    testsupport::RecordingApplication app;
    TSplash splash(app.application);
    const Qt::WindowFlags flags = splash.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType none : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                      Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY(!flags.testFlag(none));
    splash.show();
    splash.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    QVERIFY(splash.Memo1->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QVERIFY(splash.Memo1->toPlainText().startsWith(u'x'));
}

QTEST_MAIN(SplashHoldTest)
#include "tst_splash.moc"
