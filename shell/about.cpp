// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "shell/about.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <string_view>

#include "app/application.h"
#include "app/fonts.h"
#include "app/layoutfit.h"
#include "app/placement.h"
#include "platform/versioninfo.h"
#include "shell/artwork.h"

namespace {

// Builds a fixed-size dialog in code, fills in its version line once and then only shows and hides
// it. The constructor makes the child widgets first and runs FormCreate last, which asks the
// program file source for a path, looks up the version text and puts it in a label. The OK button
// and the window's close event both end in done(), which hides the dialog without destroying it.
// The object therefore keeps its text and its place from one opening to the next.
constexpr QSize kClientSize(385, 221);
constexpr char kFileVersionPath[] = "StringFileInfo\\040904E4\\FileVersion";

// The geometry is relative to the parent: at x 80 in Panel1, which itself starts at 8, a label
// begins at x 88 of the dialog. The parent owns the label and deletes it.
QLabel* FixedLabel(const QString& name, const QString& text, const QRect& geometry,
                   QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// The resource's texts are in code page 1252.
QString FromCodePage1252(std::string_view text)
{
    // Code page 1252 is Latin-1 but for 0x80 to 0x9F, where Latin-1 has
    // control characters. The five bytes that code page 1252 leaves
    // undefined show as the replacement character, never as an invisible
    // control.
    static constexpr char16_t kFrom0x80[32] = {
        u'\u20AC', u'\uFFFD', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
        u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\uFFFD', u'\u017D', u'\uFFFD',
        u'\uFFFD', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
        u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\uFFFD', u'\u017E', u'\u0178',
    };
    // Each byte becomes exactly one UTF-16 unit, so the size is known beforehand and the loop
    // overwrites all the uninitialized characters.
    QString decoded(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = decoded.data();
    for (const char c : text) {
        // Where char is signed, byte 0x80 would be negative and miss the table range. As unsigned
        // it picks entry 0, the euro sign, while 0xE9 lies outside the table and stays U+00E9.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(kFrom0x80[byte - 0x80]) : QChar(char16_t{byte});
    }
    return decoded;
}

}  // namespace

// The application is kept by reference and must outlive the dialog. programFile must be callable,
// since FormCreate calls it without a check.
TAboutBox::TAboutBox(app::Application& application, ProgramFileSource programFile,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      application_(application),
      programFile_(std::move(programFile))
{
    setObjectName(QStringLiteral("AboutBox"));
    setAccessibleName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // Keeps this dialog out of Qt's rule that closing the last window quits the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(app::PixelFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(kClientSize);

    // A lowered outer bevel around a raised inner one.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 369, 161);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setFocusPolicy(Qt::NoFocus);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setAccessibleName(QStringLiteral("Product picture"));
    ProgramIcon->setGeometry(8, 48, 65, 57);
    // Stretches the picture to the label's 65 x 57 pixels without keeping its proportions.
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(shell::ProductPicture(devicePixelRatioF()));

    ProductName = FixedLabel(QStringLiteral("ProductName"), QStringLiteral("KESTRUNE"),
                             QRect(80, 9, 281, 25), Panel1);
    ProductName->setFont(app::PixelFont(16, true, true));
    Version = FixedLabel(QStringLiteral("Version"), QStringLiteral("Version"),
                         QRect(80, 58, 281, 13), Panel1);
    Copyright = FixedLabel(QStringLiteral("Copyright"),
                           QStringLiteral("KESTRUNE is a trademark of Tervanis Inc."),
                           QRect(80, 83, 281, 13), Panel1);
    Comments = FixedLabel(QStringLiteral("Comments"), QStringLiteral("www.tervanis.example"),
                          QRect(96, 98, 265, 13), Panel1);
    Comments->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAccessibleName(QStringLiteral("OK"));
    OKButton->setGeometry(159, 180, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this,
            [this] { application_.RunHandler([this] { OKButtonClick(); }); });

    Label1 = FixedLabel(QStringLiteral("Label1"), QStringLiteral("Kestrune Date Calculator"),
                        QRect(80, 34, 281, 25), Panel1);
    Label1->setFont(app::PixelFont(13, true, false));

    // Comes after the setFont calls, so ProductName and Label1 already have their larger fonts
    // when they are measured.
    for (QLabel* label : {ProductName, Label1, Version, Copyright, Comments})
        app::GrowToLineHeight(label);

    // Must stay last, because FormCreate writes to the Version label.
    application_.RunHandler([this] { FormCreate(); });
}

// Without a path, the default look-up result has the outcome kNoResource, so an unknown program
// file reads the same as one without a resource. A value "1.5" shows as "FileVersion 1.5".
void TAboutBox::FormCreate()
{
    using Outcome = platform::FileVersionLookup::Outcome;
    const std::optional<std::string> file = programFile_();
    const platform::FileVersionLookup found =
        file ? platform::FileVersionValue(*file, kFileVersionPath) : platform::FileVersionLookup{};
    if (found.outcome == Outcome::kNoResource)
        Version->setText(QStringLiteral("No FileVersionInfo found"));
    else if (found.outcome == Outcome::kFound)
        Version->setText(QStringLiteral("FileVersion ") + FromCodePage1252(found.value));
    // A resource without the value (or a failed copy) leaves the label as it is.
}

void TAboutBox::OKButtonClick() { done(QDialog::Accepted); }

void TAboutBox::setVisible(bool visible)
{
    // Centred on the active window's screen the first time; afterwards it
    // opens where it was last closed.
    if (visible && !placed_) {
        // Null when no window of this program is active; the primary screen then serves instead.
        QWidget* active = QApplication::activeWindow();
        QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
        // Placed before the base class shows the dialog, so it does not appear elsewhere first and
        // then jump.
        app::PlaceCentred(this, screen->availableGeometry());
        placed_ = true;
    }
    QDialog::setVisible(visible);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Escape does nothing.
    if (event->matches(QKeySequence::Cancel)) {
        // QDialog would answer Escape with reject(). Accepting the event here also keeps it from
        // going on to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::closeEvent(QCloseEvent* event)
{
    // Hides the dialog and, if it runs in exec(), ends that with Rejected; OK ends it with
    // Accepted.
    done(QDialog::Rejected);
    event->accept();
}
