#!/usr/bin/env bash
# check_layers.sh [ROOT]: the program's include graph keeps its layers. A file may include only
# its own folder or a lower one (runtime < platform < audio, graphics < host < tracker/song <
# tracker/play < tracker/editor < tracker/view < tracker/app; audio and graphics may not include
# each other), never tests/ or
# tools/, and no two modules (a .h with its .cpp) may reach each other through includes.
# The song's files stand alone: everything in tracker/song (SONG_FILES, each of which must be
# there) includes runtime/, platform/ and tracker/song only, never host, graphics or audio.
# The tracker's folders reach the operating system only through platform/: they include no
# system header (<unistd.h>, <sys/stat.h>, <dirent.h>, <signal.h>, a library's <x/y.h>: any
# name with ".h" or a "/"), only the C++ standard library's own, and not <csignal> either.
# Prints every offending include and exits 1; CTest runs it as include_layers.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"
TRACKER_FOLDERS=(tracker/song tracker/play tracker/editor tracker/view tracker/app)
FOLDERS=(runtime platform audio graphics host "${TRACKER_FOLDERS[@]}")
SONG_FILES=(tracker/song/song.h tracker/song/song.cpp tracker/song/mod_format.cpp tracker/song/wav_codec.cpp
            tracker/song/history.h tracker/song/history.cpp tracker/song/song_changes.cpp
            tracker/song/messages.h tracker/song/messages.cpp tracker/song/mod_effects.h
            tracker/song/sample_files.h tracker/song/sample_files.cpp tracker/song/resample.h tracker/song/resample.cpp
            tracker/song/starting_tempo.h tracker/song/starting_tempo.cpp
            tracker/song/row_ops.h tracker/song/row_ops.cpp
            tracker/song/compat_check.h tracker/song/compat_check.cpp
            tracker/song/sample_edit.h tracker/song/sample_edit.cpp)

# Rank of a path's folder; audio and graphics share one and are told apart by the folder test.
rank() {
    case "$1" in
        runtime/*) echo 0 ;;
        platform/*) echo 1 ;;
        audio/* | graphics/*) echo 2 ;;
        host/*) echo 3 ;;
        tracker/song/*) echo 4 ;;
        tracker/play/*) echo 5 ;;
        tracker/editor/*) echo 6 ;;
        tracker/view/*) echo 7 ;;
        tracker/app/*) echo 8 ;;
        *) echo 99 ;;
    esac
}

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for folder in "${FOLDERS[@]}"; do
    [ -d "$folder" ] || continue
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        from_rank=$(rank "$file")
        while IFS= read -r target; do
            to_rank=$(rank "$target")
            if [ "$to_rank" = 99 ]; then
                echo "$file includes $target: outside the program's folders"
                status=1
            elif [ "$to_rank" -gt "$from_rank" ] ||
                 { [ "$from_rank" = 2 ] && [ "$to_rank" = 2 ] && [ "${file%%/*}" != "${target%%/*}" ]; }; then
                echo "$file includes $target: a layer above or beside its own"
                status=1
            fi
            from_module=${file%.*} to_module=${target%.*}
            [ "$from_module" = "$to_module" ] || echo "$from_module $to_module" >> "$edges"
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done
done

for file in "${SONG_FILES[@]}"; do
    if [ ! -e "$file" ]; then
        echo "$file: listed as a song file but missing"
        status=1
    fi
done
for file in tracker/song/*.h tracker/song/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r target; do
        case "$target" in
            runtime/* | platform/* | tracker/song/*) ;;
            *) echo "$file includes $target: a song file includes only runtime/, platform/ and the song's files"
               status=1 ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

for folder in "${TRACKER_FOLDERS[@]}"; do
    [ -d "$folder" ] || continue
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        while IFS= read -r header; do
            case "$header" in
                *.h | */* | csignal)
                    echo "$file includes <$header>: the tracker reaches the system only through platform/"
                    status=1 ;;
            esac
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
    done
done

# tsort reports a loop on its standard error; the modules it names form the cycle.
if ! loops=$(tsort "$edges" 2>&1 >/dev/null) || [ -n "$loops" ]; then
    echo "modules include each other:"
    echo "$loops"
    status=1
fi
[ "$status" = 0 ] && echo "include layers: $(wc -l < "$edges") module edges, no cycle, none upwards, no system header in tracker/"
exit "$status"
