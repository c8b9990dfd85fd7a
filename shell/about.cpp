#include "shell/about.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cstring>
#include <vector>

#include "app/application.h"
#include "app/fonts.h"
#include "platform/versioninfo.h"
#include "shell/artwork.h"

namespace {

constexpr QSize kClientSize(385, 221);
constexpr char kFileVersionPath[] = "StringFileInfo\\040904E4\\FileVersion";

QLabel* FixedLabel(const QString& name, const QString& text, const QRect& geometry,
                   QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(app::Application& application, ProgramFileSource programFile,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      application_(application),
      programFile_(std::move(programFile))
{
    setObjectName(QStringLiteral("AboutBox"));
    setAccessibleName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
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
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(shell::ProductPicture());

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

    application_.RunHandler([this] { FormCreate(); });
}

void TAboutBox::FormCreate()
{
    const std::string file = programFile_();
    std::uint32_t handle = 0;
    const std::uint32_t size = platform::GetFileVersionInfoSizeA(file.c_str(), &handle);
    if (size == 0) {
        Version->setText(QStringLiteral("No FileVersionInfo found"));
        return;
    }
    std::vector<unsigned char> block(size);
    if (!platform::GetFileVersionInfoA(file.c_str(), 0, size, block.data()))
        return;  // a failed read counts as a failed look-up
    void* value = nullptr;
    std::uint32_t length = 0;
    if (platform::VerQueryValueA(block.data(), kFileVersionPath, &value, &length) &&
        value != nullptr) {
        const auto* text = static_cast<const char*>(value);
        Version->setText(QStringLiteral("FileVersion ") +
                         QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, length))));
    }
}

void TAboutBox::OKButtonClick() { done(QDialog::Accepted); }

void TAboutBox::setVisible(bool visible)
{
    // Centred on the active window's screen the first time; afterwards it
    // opens where it was last closed.
    if (visible && !placed_) {
        QWidget* active = QApplication::activeWindow();
        QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
        placed_ = true;
    }
    QDialog::setVisible(visible);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Escape does nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::closeEvent(QCloseEvent* event)
{
    done(QDialog::Rejected);
    event->accept();
}
