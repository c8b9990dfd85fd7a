// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// An application object for the Qt test programs: its error report and its
// help viewer record what reaches them, where the program would open a modal
// box or start the viewer. Each test makes its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/application.h"

namespace testsupport {

struct HelpRequest {
    std::uintptr_t owner;
    QByteArray file;
    std::uint32_t command;
    std::uintptr_t data;
};

class RecordingApplication {
public:
    RecordingApplication()
        : application({
              .reportError = [this](const QString& message) { reports << message; },
              .requestHelp =
                  [this](std::uintptr_t owner, const char* file, std::uint32_t command,
                         std::uintptr_t data) {
                      helpRequests.push_back({owner, QByteArray(file), command, data});
                      return true;
                  },
          })
    {
        application.SetTitle(QStringLiteral("Kestrune Date Calculator"));
    }
    RecordingApplication(const RecordingApplication&) = delete;
    RecordingApplication& operator=(const RecordingApplication&) = delete;

    QStringList reports;  // the message of every error report, in order
    std::vector<HelpRequest> helpRequests;
    app::Application application;
};

}  // namespace testsupport
