// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "shell/splash1.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

#include "app/application.h"
#include "app/fonts.h"
#include "app/layoutfit.h"
#include "app/placement.h"
#include "shell/artwork.h"
#include "shell/messagewait.h"

namespace {

// The frame is the window manager's; the client area is the outer size of
// 601 x 231 less an ordinary sizeable frame with a caption bar.
constexpr QSize kOuterSize(601, 231);
constexpr QSize kClientSize(593, 204);
constexpr int kMemoMargin = 2;
constexpr int kWholeMemoLines = 9;

const QStringList& MemoLines()
{
    static const QStringList lines = {
        QStringLiteral("KESTRUNE (tm)"),
        QStringLiteral("Kestrune Date Calculator"),
        QStringLiteral("by"),
        QStringLiteral("Tervanis Inc."),
        QStringLiteral("1250 Harbor Point Drive, Suite 300"),
        QStringLiteral("Portland, OR 97209 USA"),
        QStringLiteral("(503) 555-0142"),
        QStringLiteral("(503) 555-0143 Fax"),
        QString(),
        QStringLiteral("Internet: www.tervanis.example"),
        QStringLiteral("Email: info@tervanis.example"),
    };
    return lines;
}

void Name(QWidget* widget, const QString& name, const QString& description = {})
{
    widget->setObjectName(name);
    widget->setAccessibleName(name);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

}  // namespace

TSplash::TSplash(app::Application& application, QWidget* parent)
    // An ordinary sizeable window with a caption bar and neither a system
    // menu nor caption buttons: the user can move it, size it, type into it
    // and close it (the platform's close keystroke).
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      application_(application)
{
    Name(this, QStringLiteral("Splash"));
    setWindowTitle(QStringLiteral("Kestrune Date Calculator"));
    // Closing the splash must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(app::PixelFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(kClientSize);

    // Centred on the whole desktop, its caption on the part free for windows.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint middle = app::CentredOnArea(kOuterSize, screen->virtualGeometry());
    const QRect free = screen->availableVirtualGeometry();
    move(std::max(middle.x(), free.left()), std::max(middle.y(), free.top()));

    Image1 = new QLabel(this);
    Name(Image1, QStringLiteral("Image1"), QStringLiteral("Product picture"));
    Image1->setGeometry(8, 8, 241, 185);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(shell::ProductPicture(devicePixelRatioF()));

    Label1 = new QLabel(QStringLiteral("KESTRUNE (tm)"), this);
    Name(Label1, QStringLiteral("Label1"));
    Label1->setGeometry(256, 13, 321, 25);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(app::PixelFont(24, true, true));
    app::GrowToLineHeight(Label1);

    Memo1 = new QTextEdit(this);
    Name(Memo1, QStringLiteral("Memo1"));
    Memo1->setGeometry(264, 48, 313, 121);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setAcceptRichText(false);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->viewport()->setBackgroundRole(QPalette::Button);
    Memo1->document()->setDocumentMargin(kMemoMargin);
    // Nine whole lines, also in a face taller than the 13 pixels they were
    // laid out for.
    const int nineLines = 2 * kMemoMargin + kWholeMemoLines * Memo1->fontMetrics().height();
    if (Memo1->height() < nineLines)
        Memo1->resize(Memo1->width(), nineLines);
    Memo1->setPlainText(MemoLines().join(u'\n'));
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    Memo1->moveCursor(QTextCursor::Start);
    // The splash's one control that takes the focus: it holds it, caret and
    // all, and takes what is typed (nothing reads it back).
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setFocus();
}

void TSplash::ShowAndPaint()
{
    show();
    raise();
    activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!windowHandle()->isExposed() && waited.elapsed() < kExposureWait)
        shell::WaitForMessage(kExposureWait - waited.elapsed(),
                              QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TSplash::HoldFor(std::int32_t count, const TickSource& ticks)
{
    const std::uint32_t start = ticks();
    for (;;) {
        const std::uint32_t now = ticks();
        shell::HandleWaitingMessages();
        // The difference modulo 2^32, read as signed: right across a wrap.
        const auto elapsed = static_cast<std::int32_t>(now - start);
        if (count <= elapsed)
            return;
        // A reading before the start (elapsed negative) never waits longer
        // than the whole count.
        shell::WaitForMessage(std::min<std::int64_t>(std::int64_t{count} - elapsed, count));
    }
}

void TSplash::closeEvent(QCloseEvent* event)
{
    application_.RunHandler([this, event] { FormClose(event); });
}

void TSplash::FormClose(QCloseEvent* event)
{
    // A closed splash is destroyed, as soon as its close has been handled.
    event->accept();
    deleteLater();
}
