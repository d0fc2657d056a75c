#!/usr/bin/env bash
# Fails when a source file includes a header of a folder above its own layer:
#   app/ > editor/qt, panels/, report/ > editor/ > acoustics/, files/ > dsp/, scene/ > platform/core/,
# with platform/qt/ beside the core, seen by the Qt folders only. The core never includes Qt.
set -u
cd "$(dirname "$0")/.."

core="platform/core"
allowed_for() {
    case "$1" in
        platform/core) echo "$core" ;;
        platform/qt) echo "$core platform/qt" ;;
        dsp) echo "$core dsp" ;;
        scene) echo "$core scene" ;;
        acoustics) echo "$core dsp scene acoustics" ;;
        files) echo "$core dsp scene acoustics files" ;;
        editor) echo "$core dsp scene acoustics files editor" ;;
        editor/qt | panels | report) echo "$core platform/qt dsp scene acoustics files editor editor/qt panels report" ;;
        app) echo "$core platform/qt dsp scene acoustics files editor editor/qt panels report app" ;;
    esac
}
no_qt="platform/core dsp scene acoustics files editor"

status=0
for folder in platform/core platform/qt dsp scene acoustics files editor editor/qt panels report app; do
    [ -d "$folder" ] || continue
    allowed=$(allowed_for "$folder")
    if [ "$folder" = editor ]; then
        files=$(find editor -path editor/qt -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print)
    else
        files=$(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \))
    fi
    [ -n "$files" ] || continue
    noqt=0
    for nq in $no_qt; do [ "$folder" = "$nq" ] && noqt=1; done
    # One pass over the folder's files: each quoted include's folder (editor/qt and platform/x keep
    # two levels, others one; a bare file name is the includer's neighbour) must be allowed.
    awk -v allowed="$allowed" -v folder="$folder" -v noqt="$noqt" '
        BEGIN { n = split(allowed, a, " "); for (i = 1; i <= n; i++) ok[a[i]] = 1 }
        /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
            inc = $0
            sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", inc)
            sub(/".*/, "", inc)
            if (index(inc, "/") == 0) next
            target = inc
            sub(/\/[^\/]*$/, "", target)
            if (target == ".") next
            if (target ~ /^editor\/qt(\/|$)/) target = "editor/qt"
            else if (target ~ /^platform\//) { split(target, p, "/"); target = p[1] "/" p[2] }
            else if (target ~ /\//) { split(target, p, "/"); target = p[1] }
            if (!(target in ok)) { print FILENAME ": includes \"" inc "\", a layer above " folder "/"; bad = 1 }
            next
        }
        noqt == 1 && /^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]|qcustomplot)/ {
            if (!(FILENAME in qt)) { qt[FILENAME] = 1; print FILENAME ": includes Qt, which " folder "/ must not"; bad = 1 }
        }
        END { exit bad }' $files || status=1
done
[ $status = 0 ] && echo "Layers: every include points down."

# The model and the editor wait for conditions (a worker finished, a pause lifted), never for a fixed
# time: a fixed pause on the render path is time every render pays.
pauses=$(grep -rnE 'sleep_for|sleep_until|usleep|nanosleep' dsp scene acoustics files editor \
    --include='*.h' --include='*.cpp' --include='*.inc' | grep -v '^editor/qt/')
if [ -n "$pauses" ]; then
    echo "$pauses"
    echo "A fixed pause in the model or the editor: wait for the condition instead."
    status=1
else
    echo "Pauses: the model and the editor hold none."
fi

# Pending events are processed from inside a handler in one place only, the dispatcher, which holds
# back posted deletes until the handler has returned: anywhere else a nested pass can free the widget
# whose handler runs it.
nested=$(grep -rnE 'processEvents *\(|sendPostedEvents *\(' app editor panels platform report \
    --include='*.h' --include='*.cpp' | grep -v '^platform/qt/qt_dispatcher\.cpp:')
if [ -n "$nested" ]; then
    echo "$nested"
    echo "Pending events processed outside the dispatcher: call IDispatcher::ProcessMessages instead."
    status=1
else
    echo "Nested events: only the dispatcher processes them."
fi
exit $status
