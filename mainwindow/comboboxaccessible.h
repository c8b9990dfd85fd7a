// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// TComboBox and TDropDownList as assistive technology sees them: a combo box
// named by its accessible name, whose value is its shown entry, with the
// drop-down list and (when editable) the text field as its children.
#pragma once

namespace mainwindow {

// Makes Qt build that view for every TComboBox and TDropDownList; idempotent.
void InstallComboBoxAccessibility();

}  // namespace mainwindow
