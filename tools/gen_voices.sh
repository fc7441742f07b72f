#!/bin/sh
# Makes the Rose and Max conversation clips of the showroom's daily bonus: one OGG per line, in the order
# of the lines (clip number = line index). Rose speaks higher and quicker than Max. espeak-ng and sox are
# deterministic here (sox -R), so a re-run writes the same files.
# Needs: espeak-ng, sox with Ogg Vorbis (Debian: espeak-ng sox libsox-fmt-all).
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/assets/sounds/conversation"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# index|speaker|line (the spoken form of the bubble's text)
lines='0|Rose|Hi, my name is Rose.
1|Max|Hi Rose! It is Max.
2|Rose|Hey Max, go collect your daily bonus to start the game.
3|Rose|Great! We have crazy collections of Quorvanta.
4|Max|Wow, I would like to try!'

echo "$lines" | while IFS='|' read -r i who text; do
    case "$who" in
        Rose) voice=en-us+f3 pitch=72 speed=165 ;;
        Max) voice=en+m3 pitch=32 speed=140 ;;
    esac
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$tmp/$i.wav" "$text"
    # Trim the silence at both ends, fade in and out, normalise to -1 dBFS, mono 22.05 kHz.
    sox -R "$tmp/$i.wav" "$tmp/$i.trim.wav" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse
    sox -R "$tmp/$i.trim.wav" -r 22050 -c 1 -C 3 "$out/Conv$i.ogg" \
        fade t 0.01 -0 0.05 gain -n -1
    echo "Conv$i.ogg ($who): $text"
done
