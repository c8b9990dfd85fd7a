// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include "helpviewer/helpwindow.h"

#include "helpviewer/findbar.h"
#include "helpviewer/helppage.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

#include "app/placement.h"

namespace helpviewer {
namespace {

const QString kViewerTitle = QStringLiteral("Kestrune Help");
// Lines of about 80 characters in the system's font, and each topic about one
// control whole without scrolling; bringToFront keeps a smaller screen's
// window within it.
constexpr QSize kFirstSize(640, 560);

void showComplaintBox(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, kViewerTitle, text);
}

// The page a link names: "#contents" or "#topic-N".
std::optional<HelpRequest> pageOfLink(const QUrl& link)
{
    if (!link.isRelative() || !link.path().isEmpty())
        return std::nullopt;
    const QString anchor = link.fragment();
    if (anchor == QLatin1String("contents"))
        return HelpRequest::ForContents();
    if (!anchor.startsWith(QLatin1String("topic-")))
        return std::nullopt;
    const std::optional<quint64> number = ParseTopicNumber(anchor.mid(6));
    return number ? std::optional<HelpRequest>(HelpRequest::ForTopic(*number)) : std::nullopt;
}

}  // namespace

HelpWindow::HelpWindow(QByteArray helpFile, ComplaintReporter reporter, QWidget* parent)
    : QMainWindow(parent),
      helpFile_(std::move(helpFile)),
      reporter_(reporter ? std::move(reporter) : ComplaintReporter(showComplaintBox)),
      browser_(new QTextBrowser(this)),
      page_(new HelpPageDocument(browser_)),
      back_(new QAction(tr("&Back"), this)),
      forward_(new QAction(tr("&Forward"), this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(kViewerTitle);
    resize(kFirstSize);

    browser_->setObjectName(QStringLiteral("browser"));
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setDocument(page_);
    findBar_ = new FindBar(browser_, this);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(browser_, 1);
    column->addWidget(findBar_);
    setCentralWidget(central);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);

    back_->setObjectName(QStringLiteral("back"));
    back_->setShortcut(QKeySequence::Back);
    back_->setEnabled(false);
    connect(back_, &QAction::triggered, this, &HelpWindow::goBack);
    forward_->setObjectName(QStringLiteral("forward"));
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    connect(forward_, &QAction::triggered, this, &HelpWindow::goForward);
    auto* contents = new QAction(tr("&Contents"), this);
    contents->setObjectName(QStringLiteral("contents"));
    connect(contents, &QAction::triggered, this, [this] {
        if (holds(HelpRequest::ForContents()))
            goTo(HelpRequest::ForContents());
        else
            complain(missingPageText(HelpRequest::ForContents()));
    });

    QToolBar* toolBar = addToolBar(tr("Navigation"));
    toolBar->setObjectName(QStringLiteral("navigation"));
    toolBar->setMovable(false);
    toolBar->addAction(back_);
    toolBar->addAction(forward_);
    toolBar->addAction(contents);
    addKeys();
}

void HelpWindow::addKeys()
{
    // Escape closes the find bar when it is open, else the window, as does
    // Ctrl+W; Ctrl+F opens the bar, F3 and Shift+F3 find on.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (findBar_->isVisible())
            findBar_->close();
        else
            close();
    });
    QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
    if (const QKeySequence controlW(Qt::CTRL | Qt::Key_W); !closing.contains(controlW))
        closing << controlW;  // whatever the platform's own key for closing
    auto* closeWindow = new QShortcut(this);
    closeWindow->setKeys(closing);
    connect(closeWindow, &QShortcut::activated, this, &QWidget::close);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, findBar_, &FindBar::open);
    auto* findNext = new QShortcut(QKeySequence::FindNext, this);
    connect(findNext, &QShortcut::activated, this, [this] {
        findBar_->open();
        findBar_->findNext();
    });
    auto* findPrevious = new QShortcut(QKeySequence::FindPrevious, this);
    connect(findPrevious, &QShortcut::activated, this, [this] {
        findBar_->open();
        findBar_->findPrevious();
    });
}

std::optional<HelpRequest> HelpWindow::currentPage() const
{
    if (position_ < 0)
        return std::nullopt;
    return history_[static_cast<std::size_t>(position_)];
}

bool HelpWindow::showRequest(const HelpRequest& request)
{
    // A request that arrives while a complaint box is open waits for it to close.
    if (complaining_) {
        requestDuringComplaint_ = request;
        return showsPage();
    }
    HelpFileReading reading = ReadHelpFile(helpFile_);
    if (!reading.document) {
        complain(tr("The help file %1 cannot be read: %2.")
                     .arg(QFile::decodeName(helpFile_), reading.failure));
        return showsPage();
    }
    document_ = std::move(*reading.document);
    browser_->document()->setDefaultStyleSheet(document_.styleSheet);
    setWindowTitle(document_.title.isEmpty() ? kViewerTitle : document_.title);

    const bool found = holds(request);
    if (found)
        goTo(request);
    else if (!showsPage() && holds(HelpRequest::ForContents()))
        goTo(HelpRequest::ForContents());  // a fresh window opens on the contents, not on nothing
    if (showsPage())
        bringToFront();
    if (!found)
        complain(missingPageText(request));
    return showsPage();
}

void HelpWindow::followLink(const QUrl& link)
{
    const std::optional<HelpRequest> page = pageOfLink(link);
    if (!page)
        return;  // only links between the file's own pages are followed
    if (holds(*page))
        goTo(*page);
    else
        complain(missingPageText(*page));
}

void HelpWindow::goTo(const HelpRequest& page)
{
    if (currentPage() == page) {
        display();  // the file may have been read afresh
        return;
    }
    history_.resize(static_cast<std::size_t>(position_ + 1));
    history_.push_back(page);
    ++position_;
    display();
}

void HelpWindow::goBack()
{
    if (position_ <= 0)
        return;
    --position_;
    display();
}

void HelpWindow::goForward()
{
    if (position_ + 1 >= static_cast<int>(history_.size()))
        return;
    ++position_;
    display();
}

bool HelpWindow::holds(const HelpRequest& page) const
{
    if (page.kind == HelpRequest::Kind::Contents)
        return document_.contents.has_value();
    return document_.topics.count(page.topic) != 0;
}

void HelpWindow::display()
{
    const HelpRequest page = *currentPage();
    back_->setEnabled(position_ > 0);
    forward_->setEnabled(position_ + 1 < static_cast<int>(history_.size()));
    if (!holds(page)) {
        // A page seen earlier that the file, read afresh, no longer holds.
        browser_->clear();
        complain(missingPageText(page));
        return;
    }
    page_->setHelpFile(helpFile_);
    browser_->setHtml(page.kind == HelpRequest::Kind::Contents ? *document_.contents
                                                               : document_.topics.at(page.topic));
}

void HelpWindow::complain(const QString& text)
{
    complaining_ = true;
    reporter_(isVisible() ? this : nullptr, text);
    complaining_ = false;
    if (std::optional<HelpRequest> waiting = std::exchange(requestDuringComplaint_, std::nullopt))
        showRequest(*waiting);
}

void HelpWindow::bringToFront()
{
    if (!placed_) {
        // The first showing: no larger than the screen's free area, centred
        // on it with the caption on it.
        if (const QScreen* desktop = screen()) {
            const QRect area = desktop->availableGeometry();
            resize(size().boundedTo(area.size() * 9 / 10));
            app::PlaceCentred(this, area);
        }
        placed_ = true;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QString HelpWindow::missingPageText(const HelpRequest& page) const
{
    const QString file = QFile::decodeName(helpFile_);  // to be read, not to be opened
    if (page.kind == HelpRequest::Kind::Contents)
        return tr("The help file %1 holds no contents page.").arg(file);
    return tr("The help file %1 holds no topic %2.").arg(file).arg(page.topic);
}

}  // namespace helpviewer
