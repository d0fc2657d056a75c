#!/usr/bin/env bash
# Fails when a source file includes a header of a folder above its own layer:
#   app/ > editor/qt, panels/, report/ > editor/ > acoustics/, files/ > dsp/, scene/ > platform/core/,
# with platform/qt/ beside the core, seen by the Qt folders only. The core never includes Qt.
#
# Inside editor/ the rooms keep an order of their own (each room's README.md says what it holds):
#   editor/ (the root: TEditor, which assembles the rooms)
#   documents/ preferences/ input/ kinds/      tier 4
#   mechanics/ dsp/ prediction/ library/       tier 3
#   objects/                                   tier 2
#   views/                                     tier 1
#   base/                                      tier 0
# A room includes itself and the rooms of lower tiers, never a sibling of its own tier nor the root;
# only the root's files include editor/editor.h and take the whole editor (TEditor&).
set -u
cd "$(dirname "$0")/.."

core="platform/core"
model="$core dsp scene acoustics files"
rooms="base views objects mechanics dsp prediction library documents preferences input kinds"
below() { # the rooms a room may include besides itself
    case "$1" in
        base) echo "" ;;
        views) echo "base" ;;
        objects) echo "base views" ;;
        mechanics | dsp | prediction | library) echo "base views objects" ;;
        documents | preferences | input | kinds) echo "base views objects mechanics dsp prediction library" ;;
    esac
}
all_editor="editor $(for r in $rooms; do printf 'editor/%s ' "$r"; done)"
allowed_for() {
    case "$1" in
        platform/core) echo "$core" ;;
        platform/qt) echo "$core platform/qt" ;;
        dsp) echo "$core dsp" ;;
        scene) echo "$core scene" ;;
        acoustics) echo "$core dsp scene acoustics" ;;
        files) echo "$core dsp scene acoustics files" ;;
        editor) echo "$model $all_editor" ;;
        editor/qt | panels | report) echo "$model platform/qt $all_editor editor/qt panels report" ;;
        app) echo "$model platform/qt $all_editor editor/qt panels report app" ;;
        editor/*) echo "$model $1 $(for r in $(below "${1#editor/}"); do printf 'editor/%s ' "$r"; done)" ;;
    esac
}
no_qt="platform/core dsp scene acoustics files editor $(for r in $rooms; do printf 'editor/%s ' "$r"; done)"

status=0
for folder in platform/core platform/qt dsp scene acoustics files $(for r in $rooms; do printf 'editor/%s ' "$r"; done) \
    editor editor/qt panels report app; do
    [ -d "$folder" ] || continue
    allowed=$(allowed_for "$folder")
    if [ "$folder" = editor ]; then
        files=$(find editor -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \))
    else
        files=$(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \))
    fi
    [ -n "$files" ] || continue
    noqt=0
    for nq in $no_qt; do [ "$folder" = "$nq" ] && noqt=1; done
    # One pass over the folder's files: each quoted include's folder (editor/x and platform/x keep
    # two levels, others one; a bare file name is the includer's neighbour) must be allowed. A wrong
    # include comes out as "file include", a Qt include as "file <Qt>".
    found=$(awk -v allowed="$allowed" -v noqt="$noqt" '
        BEGIN { n = split(allowed, a, " "); for (i = 1; i <= n; i++) ok[a[i]] = 1 }
        /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
            inc = $0
            sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", inc)
            sub(/".*/, "", inc)
            if (index(inc, "/") == 0) next
            target = inc
            sub(/\/[^\/]*$/, "", target)
            if (target == ".") next
            if (target ~ /^(editor|platform)\//) { split(target, p, "/"); target = p[1] "/" p[2] }
            else if (target ~ /\//) { split(target, p, "/"); target = p[1] }
            if (!(target in ok)) print FILENAME " " inc
            next
        }
        noqt == 1 && /^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]|qcustomplot)/ {
            if (!(FILENAME in qt)) { qt[FILENAME] = 1; print FILENAME " <Qt>" }
        }' $files | sort -u)
    while read -r file inc; do
        [ -n "$file" ] || continue
        if [ "$inc" = "<Qt>" ]; then
            echo "$file: includes Qt, which $folder/ must not"
        else
            echo "$file: includes \"$inc\", a layer above $folder/ or a sibling of it"
        fi
        status=1
    done <<<"$found"
done
[ $status = 0 ] && echo "Layers: every include points down."

# A project header included in angle brackets would pass the check above unseen: project headers are
# included in quotes.
bracketed=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(editor|app|panels|report|platform|dsp|scene|acoustics|files)/' \
    platform dsp scene acoustics files editor panels report app --include='*.h' --include='*.cpp' --include='*.inc')
if [ -n "$bracketed" ]; then
    echo "$bracketed"
    echo "A project header included in angle brackets: include it in quotes, so that its layer is checked."
    status=1
else
    echo "Project headers: every one is included in quotes."
fi

# The whole editor (TEditor& or TEditor*) is taken by the root's headers only; a room's facet gets the
# collaborators it uses.
root_headers="editor/builtin_kinds.h editor/editor.h editor/key_table.h"
taking=$(grep -rlE 'TEditor *[&*]' editor --include='*.h' | grep -v '^editor/qt/' | sort)
tolerated=$(printf '%s\n' $root_headers | sort -u)
wide=$(comm -23 <(echo "$taking" | sed '/^$/d') <(echo "$tolerated"))
if [ -n "$wide" ]; then
    echo "$wide" | sed 's/$/: takes the whole editor (TEditor\& or TEditor*); give it the collaborators it uses/'
    status=1
fi
[ -z "$wide" ] && echo "Whole editor: only the root's headers take TEditor& or TEditor*."

# The generic facets of editor/objects/ name no kind: they loop over the kinds' registry, and what one
# kind does is its own member in editor/kinds/. They include no kind's header nor the model header of a
# kind's objects. The cabinet (acoustics/cabinet.h, TCabinet) is the radiating source every sound-source
# kind is made of, which the acoustic project itself walks (ForEachCabinet): the facets may name it.
kind_names='T(CabArray|MicPoint|Ornament|MappingZone|Cluster|BeamContainer)|T(Cabinet|LineArray|Group|Zone|Mic|Ornament|BeamSteering)Kind'
kind_headers='"(editor/kinds/[^"]*|acoustics/(beam_steering|cluster|line_array|mapping_zone|mic_point|ornament)\.h)"'
naming=$( (grep -rnwE "$kind_names" editor/objects --include='*.h' --include='*.cpp' | grep -vE ':[0-9]+:[[:space:]]*//'
    grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$kind_headers" editor/objects --include='*.h' --include='*.cpp') | sort -u)
if [ -n "$naming" ]; then
    echo "$naming"
    echo "editor/objects/ names a kind: make it a member of the kind (editor/kinds/) that the facet runs through the registry."
    status=1
else
    echo "Kinds: editor/objects/ names none."
fi

# No circles inside a folder: two modules (a header with its source) never include each other; the
# one below reaches the one above through the events of editor/base/events.h or a narrow interface it
# declares. The pairs listed here are a kind and its own parts, and the documents with their formats.
tolerated_circles="
editor/documents/documents editor/documents/dropped_files
editor/documents/documents editor/documents/overlay_files
editor/documents/documents editor/documents/sound_systems
editor/documents/documents editor/documents/venue_files
editor/kinds/cabinet_kind editor/kinds/cabinet_placer
editor/kinds/mic_kind editor/kinds/mic_placer
editor/kinds/ornament_kind editor/kinds/ornament_placer
editor/kinds/surface_placer editor/kinds/zone_kind
editor/kinds/zone_appearance editor/kinds/zone_kind
editor/kinds/zone_editing editor/kinds/zone_kind
editor/kinds/zone_kind editor/kinds/zone_picture_flow"
circles=""
for folder in $(for r in $rooms; do printf 'editor/%s ' "$r"; done) editor/qt panels report app; do
    [ -d "$folder" ] || continue
    files=$(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \))
    [ -n "$files" ] || continue
    # Each "module module" edge of the folder (a module: a file without its extension), then the pairs
    # whose edges run both ways, the smaller name first.
    found=$(awk -v folder="$folder" '
        /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
            inc = $0
            sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", inc)
            sub(/".*/, "", inc)
            if (index(inc, "/") == 0) inc = folder "/" inc
            target = inc
            sub(/\/[^\/]*$/, "", target)
            if (target != folder) next
            from = FILENAME
            sub(/\.[^.\/]*$/, "", from)
            sub(/\.[^.\/]*$/, "", inc)
            if (from != inc) edge[from " " inc] = 1
        }
        END {
            for (e in edge) {
                split(e, m, " ")
                if (m[1] < m[2] && ((m[2] " " m[1]) in edge)) print m[1] " " m[2]
            }
        }' $files)
    [ -n "$found" ] && circles+="$found"$'\n'
done
new_circles=$(comm -23 <(echo "$circles" | sed '/^$/d' | sort -u) <(echo "$tolerated_circles" | sed '/^$/d' | sort -u))
if [ -n "$new_circles" ]; then
    echo "$new_circles" | sed 's/ / and /; s/$/ include each other: let one reach the other through an event or a narrow interface/'
    status=1
else
    echo "Circles: no two modules of a folder include each other."
fi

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
# The window shell's parts take what they use and never reach back into the window: no two units of
# app/ (a header with its source) include each other, not even through other units of app/.
circles=$(awk '
    FNR == 1 { unit = FILENAME; sub(/^app\//, "", unit); sub(/\.(h|cpp)$/, "", unit) }
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*"app\// {
        inc = $0
        sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"app\//, "", inc)
        sub(/\.h".*/, "", inc)
        if (inc != unit) { reach[unit, inc] = 1; units[unit] = 1; units[inc] = 1 }
    }
    END {
        for (k in units) for (i in units) if ((i, k) in reach) for (j in units) if ((k, j) in reach) reach[i, j] = 1
        for (a in units) for (b in units) if (a < b && (a, b) in reach && (b, a) in reach) print "app/" a " and app/" b
    }' app/*.h app/*.cpp | sort)
if [ -n "$circles" ]; then
    echo "$circles" | sed 's/$/ include each other: give one of them the collaborators it uses instead/'
    status=1
else
    echo "The window shell: no include circles in app/."
fi

# Dialogs are seen by the one watch of platform/qt/dialog_windows.h when they show, which steps the
# floating windows back and places them on the main window's screen. A desktop's own file or colour
# dialog shows no window of ours: those are opened only through the services of platform/qt.
native=$(grep -rnE '\bQ(File|Color)Dialog\b' app editor panels report \
    --include='*.h' --include='*.cpp')
if [ -n "$native" ]; then
    echo "$native"
    echo "A file or colour dialog opened directly: use the file-dialog service or TColorPickForm."
    status=1
else
    echo "Dialogs: file and colour dialogs open through platform/qt only."
fi
exit $status
