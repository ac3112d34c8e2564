#!/usr/bin/env bash
# screens.sh [folder]: the demo institution under Xvfb on a 1366×768 screen,
# with a small window manager (openbox) that frames the windows as a user's
# desktop does (the root form's cases that need one run there first);
# the command walk opens every built form (and the record form of each
# list's first row) as the demo administrator and writes a picture of the
# screen for each window and each of its tabs into the folder (default
# build/screens), with index.txt naming the command and the window of each
# picture. The walk's layout check runs on the way; its verdict does not
# stop the pictures. With QOVA_SCREENS_STRICT set (the test command) the
# script fails when those cases or the walk do, and shows their output.
# The start-up's cases that need the window manager (a minimise that ends
# nothing, the main window's place) run there too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

folder=$(realpath -m "${1:-$QOVA_ROOT/build/screens}")
rm -rf "$folder"
mkdir -p "$folder"
bash "$QOVA_ROOT/scripts/build.sh" default shell_command_walk_tests shell_run_tests dataservice appcore_gui_tests \
  timetable_editor_tests lesson_monitoring_tests

# A display of our own, on a free number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1366x768x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
xvfb=$!
wm=""
trap 'kill $wm "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
# The window manager, ready once it runs its start-up command: the windows
# the walk opens get title bars and borders, and the layout check measures them.
ready="$folder/openbox.ready"
DISPLAY=":$display" openbox --sm-disable --startup "touch '$ready'" >"$folder/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
if [ ! -e "$ready" ]; then
  echo "screens: the window manager (openbox) did not start; see $folder/openbox.log" >&2
  exit 1
fi
rm -f "$ready"

# The root form's cases that need the window manager: a form as high as the
# screen keeps its title bar on it; a minimised form restored from the task
# bar is the form as it was; the main window and a form over it open
# centred once framed. Then the start-up's: a minimise ends nothing; the
# main window opens centred start after start. Then the modules' waits on
# their windows: the week editor's lesson form and the journal opened from
# the cathedra's control schedule outlive a minimise. Under
# QOVA_WINDOW_MANAGER_RUN a case that finds no window manager fails.
forms=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb QOVA_WINDOW_MANAGER_RUN=1 "$QOVA_ROOT/build/default/app/core/appcore_gui_tests" \
  --gtest_filter='RootForm.AFormAsHighAsTheScreenKeepsItsTitleBarOnIt:RootForm.ShowHandlersRunOncePerOpeningNotOnARestore:RootForm.AMinimisedOwnerStaysMinimisedWhileItsFormIsActive:RootForm.TheMainWindowAndAFormOverItOpenCentredOnceFramedEveryTime' \
  >"$folder/forms.log" 2>&1 || forms=$?
DISPLAY=":$display" QT_QPA_PLATFORM=xcb QOVA_WINDOW_MANAGER_RUN=1 \
  GTEST_FILTER='QovaRunTest.AMinimiseAndARestoreEndNothing:QovaRunTest.TheMainWindowOpensCentredWithItsFrameEveryStart' \
  ctest --test-dir "$QOVA_ROOT/build/default" -R '^shell_run_tests$' --output-on-failure \
  >>"$folder/forms.log" 2>&1 || forms=$?
for module in 'timetable_editor_tests WeeklySetupForms.AMinimiseAndARestoreKeepTheLessonEditFormWithItsInput' \
  'lesson_monitoring_tests ControlSchedule.TheJournalJumpOpensTheModeOfTheRowWithTheFiltersAndWaitsUntilItIsHidden'; do
  set -- $module
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb QOVA_WINDOW_MANAGER_RUN=1 GTEST_FILTER="$2" \
    ctest --test-dir "$QOVA_ROOT/build/default" -R "^$1(/|\$)" --output-on-failure \
    >>"$folder/forms.log" 2>&1 || forms=$?
done
echo "screens: the window-manager cases of the root form, the start-up and the modules' waits, exit $forms (forms.log)"

status=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb QOVA_SCREENS="$folder" \
  ctest --test-dir "$QOVA_ROOT/build/default" -R '^shell_command_walk_tests$' --output-on-failure \
  >"$folder/walk.log" 2>&1 || status=$?
count=$(find "$folder" -name '*.png' | wc -l)
echo "screens: $count pictures in $folder (index.txt; the walk's output in walk.log, exit $status)"
if [ -n "${QOVA_SCREENS_STRICT:-}" ] && [ "$forms" -ne 0 ]; then
  cat "$folder/forms.log"
  [ "$status" -ne 0 ] && cat "$folder/walk.log"
  exit "$forms"
fi
if [ -n "${QOVA_SCREENS_STRICT:-}" ] && [ "$status" -ne 0 ]; then
  cat "$folder/walk.log"
  exit "$status"
fi
[ "$count" -gt 0 ]
