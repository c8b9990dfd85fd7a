#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# The calculator under dark desktop themes (GTK's Adwaita dark through Qt's
# GTK platform theme, qt6ct's "darker" scheme) and the default one, at scale 1
# and 1.25: screenshots of the window as it opens (the month list's focus cue)
# and with the start calendar focused (its focus ring, grid lines and title).
# tst_tcalendar measures the contrasts in painted pixels; this shows them in
# the real themes.
#   themes_e2e.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

program=$1
output=$2
title='Kestrune Date Calculator by Tervanis Inc.'
source "$(dirname "$0")/xsession.sh"
start_x_session
mkdir -p "$output"

# qt6ct reads its scheme from the user's configuration folder.
mkdir -p "$work/config/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    >"$work/config/qt6ct/qt6ct.conf"

for theme in default gtk-dark qt6ct-darker; do
    for scale in 1 1.25; do
        name="theme-$theme-x$scale"
        env_theme=()
        case $theme in
            gtk-dark) env_theme=(GTK_THEME=Adwaita:dark QT_QPA_PLATFORMTHEME=gtk3) ;;
            qt6ct-darker) env_theme=(XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct) ;;
        esac
        start_on_fixed_day "$program" "${env_theme[@]}" QT_SCALE_FACTOR="$scale"
        wait_for 300 window_titled "$title" || fail "$name: no main window"
        window=$(window_titled "$title")
        xdotool windowactivate --sync "$window"
        sleep 0.4
        import -window "$window" "$output/$name-open.png"
        xdotool key --clearmodifiers Tab Tab   # the year box, then the start calendar
        sleep 0.4
        import -window "$window" "$output/$name-calendar.png"
        exit_with_alt_e "$program_pid"
        echo "$name: screenshots taken"
    done
done
