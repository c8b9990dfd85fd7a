// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The viewer's window: one help file, its pages in a browser with links
// between them, and Back and Forward through the pages seen.
#pragma once

#include "helpviewer/helpfile.h"
#include "helpviewer/helprequest.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QTextBrowser;
class QUrl;

namespace helpviewer {

class FindBar;
class HelpPageDocument;

// Shows a complaint to the user; the default is a modal message box. Tests
// put a recorder in its place.
using ComplaintReporter = std::function<void(QWidget* parent, const QString& text)>;

class HelpWindow : public QMainWindow {
    Q_OBJECT

public:
    // The help file's path byte for byte, as the system names it.
    explicit HelpWindow(QByteArray helpFile, ComplaintReporter reporter = {}, QWidget* parent = nullptr);

    // Reads the help file afresh and shows the page asked for, bringing the
    // window to the front. A missing or unreadable file, or a page the file
    // does not hold, is reported. Returns whether the window shows a page.
    bool showRequest(const HelpRequest& request);

    bool showsPage() const { return position_ >= 0; }
    FindBar* findBar() const { return findBar_; }
    std::optional<HelpRequest> currentPage() const;

private:
    void followLink(const QUrl& link);
    void goTo(const HelpRequest& page);
    void goBack();
    void goForward();
    bool holds(const HelpRequest& page) const;
    void display();
    void complain(const QString& text);
    void bringToFront();
    void addKeys();
    QString missingPageText(const HelpRequest& page) const;

    QByteArray helpFile_;
    ComplaintReporter reporter_;
    HelpDocument document_;
    QTextBrowser* browser_;
    HelpPageDocument* page_;
    QAction* back_;
    QAction* forward_;
    FindBar* findBar_;
    std::vector<HelpRequest> history_;
    int position_ = -1;
    bool complaining_ = false;
    std::optional<HelpRequest> requestDuringComplaint_;
    bool placed_ = false;
};

}  // namespace helpviewer
