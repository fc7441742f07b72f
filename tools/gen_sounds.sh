#!/usr/bin/env bash
# Makes the game's sound clips (music loops, click, engine sounds, crowd, whoosh, voices, glass) with sox and
# espeak-ng and writes them as OGG under assets/sounds/. Deterministic: sox runs with -R (a fixed random seed)
# and every voice is a fixed espeak-ng voice, so a re-run changes nothing unless this script changed.
#
#   tools/gen_sounds.sh            (needs the Debian packages sox, libsox-fmt-all, espeak-ng)
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/sounds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
RATE=22050
S() { sox -R -V1 "$@"; }
# gen NAME ARGS...: a mono clip made by sox's synth, written to $tmp/NAME.wav
gen() { local n=$1; shift; S -n -r $RATE -c 1 "$tmp/$n.wav" "$@"; }
# ogg NAME [effects...]: normalises to -1 dBFS (nothing clips), trims silence at the start, encodes
ogg() {
    local n=$1; shift
    S "$tmp/$n.wav" -r $RATE -c 1 "$tmp/$n.n.wav" "$@" gain -n -1
    S "$tmp/$n.n.wav" -C 4 "$out/$n.ogg"
}
# voice NAME VOICE PITCH SPEED TEXT: an espeak-ng line at the sox rate
voice() {
    espeak-ng -v "$2" -p "$3" -s "$4" -w "$tmp/$1.raw.wav" "$5"
    S "$tmp/$1.raw.wav" -r $RATE -c 1 "$tmp/$1.wav" silence 1 0.01 1%
}

# ---- Music: two loops built from bars of plucked notes over a bass and a hat, loop-exact lengths ----
note() {  # note FILE DUR FREQ GAIN: a plucked tone with a short decay
    gen "$1" synth "$2" pluck "$3" fade q 0.003 "$2" 0.04 gain "$4"
}
music() {  # music NAME BPM "melody Hz ..." "bass Hz ..."
    local name=$1 bpm=$2 beat i=0 parts=() bass=() hats=()
    beat=$(echo "scale=6; 60/$bpm/2" | bc)
    for f in $3; do note "${name}_m$i" "$beat" "$f" -6; parts+=("$tmp/${name}_m$i.wav"); i=$((i+1)); done
    S "${parts[@]}" "$tmp/${name}_mel.wav"
    i=0
    for f in $4; do
        local d; d=$(echo "scale=6; $beat*4" | bc)
        gen "${name}_b$i" synth "$d" square "$f" lowpass 600 fade q 0.005 "$d" 0.08 gain -14
        bass+=("$tmp/${name}_b$i.wav"); i=$((i+1))
    done
    S "${bass[@]}" "$tmp/${name}_bass.wav"
    local n; n=$(echo "$3" | wc -w)
    gen "${name}_hat1" synth "$beat" whitenoise highpass 7000 fade q 0.001 "$beat" "$(echo "$beat*0.8" | bc)" gain -20
    for ((k = 0; k < n; k++)); do hats+=("$tmp/${name}_hat1.wav"); done
    S "${hats[@]}" "$tmp/${name}_hats.wav"
    S -m "$tmp/${name}_mel.wav" "$tmp/${name}_bass.wav" "$tmp/${name}_hats.wav" "$tmp/$name.wav"
    # no fades at the ends: the loop restarts on the downbeat without a seam
    S "$tmp/$name.wav" -r $RATE -c 1 "$tmp/$name.n.wav" gain -n -3
    S "$tmp/$name.n.wav" -C 4 "$out/$name.ogg"
}
C4=261.63 D4=293.66 E4=329.63 F4=349.23 G4=392.00 A4=440.00 B4=493.88 C5=523.25 D5=587.33 E5=659.25 G5=783.99
music menu_music 112 "$C4 $E4 $G4 $C5 $G4 $E4 $G4 $A4  $F4 $A4 $C5 $A4 $G4 $E4 $D4 $E4  $C4 $E4 $G4 $C5 $D5 $C5 $A4 $G4  $F4 $E4 $D4 $F4 $E4 $D4 $C4 $G4" \
    "65.41 87.31 65.41 98.00 65.41 87.31 98.00 65.41"
music gameplay_music 150 "$E4 $G4 $A4 $G4 $E5 $D5 $B4 $G4  $A4 $C5 $E5 $C5 $D5 $B4 $G4 $B4  $E4 $G4 $A4 $B4 $C5 $D5 $E5 $G5  $D5 $B4 $G4 $A4 $B4 $A4 $G4 $E4" \
    "82.41 110.00 82.41 98.00 110.00 98.00 82.41 123.47"

# ---- Button click: a soft wooden tick ----
gen button_click synth 0.07 pluck 1400 synth 0.07 brownnoise mix fade q 0.001 0.07 0.05 highpass 300
ogg button_click

# ---- Engine sounds, clip indices 0..7 of the vehicles' engine-sound map; 2 s loops ----
# 0 electric whirr: a whining motor with a slow wobble
gen engine_0_whirr synth 2 sine 620 synth 2 sawtooth mix 1240 tremolo 6 30 lowpass 3000 fade q 0.02 2 0.02
# 1 plastic rattle: clicky noise chopped fast, a hollow resonance
gen engine_1_rattle synth 2 whitenoise bandpass 2200 600 tremolo 27 100 synth 2 square amod 180 tremolo 13 60 fade q 0.02 2 0.02
# 2 go-kart buzz: a small two-stroke, square and overdriven
gen engine_2_buzz synth 2 square 95 overdrive 12 tremolo 48 45 lowpass 2500 fade q 0.02 2 0.02
# 3 castor squeak: rising squeaks repeated
gen engine_3_sq1 synth 0.25 sine 1700-2600 tremolo 9 40 fade q 0.02 0.25 0.06
S -n -r $RATE -c 1 "$tmp/engine_3_gap.wav" trim 0 0.15
S "$tmp/engine_3_sq1.wav" "$tmp/engine_3_gap.wav" "$tmp/engine_3_sq1.wav" "$tmp/engine_3_gap.wav" \
  "$tmp/engine_3_sq1.wav" "$tmp/engine_3_gap.wav" "$tmp/engine_3_sq1.wav" "$tmp/engine_3_gap.wav" \
  "$tmp/engine_3_sq1.wav" "$tmp/engine_3_gap.wav" "$tmp/engine_3_squeak.wav"
# 4 trolley clatter: metal wire basket shaking over paving
gen engine_4_clatter synth 2 whitenoise bandpass 3500 1500 tremolo 11 100 synth 2 pinknoise mix tremolo 17 80 lowpass 6000 fade q 0.02 2 0.02
# 5 skateboard roll: a low rolling rumble with joints in the pavement
gen engine_5_roll synth 2 brownnoise lowpass 700 tremolo 3 35 synth 2 sine mix 70 fade q 0.02 2 0.02
# 6 train chug: steam puffs four times a second over a low rumble
gen engine_6_chug synth 2 pinknoise bandpass 600 500 synth 2 square amod 4 synth 2 sine mix 55 fade q 0.02 2 0.02
# 7 diesel excavator: a heavy low diesel knock
gen engine_7_diesel synth 2 sawtooth 42 overdrive 25 tremolo 21 60 synth 2 brownnoise mix lowpass 900 fade q 0.02 2 0.02
for f in engine_0_whirr engine_1_rattle engine_2_buzz engine_3_squeak engine_4_clatter engine_5_roll engine_6_chug engine_7_diesel; do
    ogg "$f"
done

# ---- Effects ----
# camera change: a breathy whoosh that swells and fades
gen camera_whoosh synth 0.7 pinknoise bandpass 900 1200 tremolo 1.4 100 fade h 0.3 0.7 0.4
ogg camera_whoosh
# glass break: a crash of bright noise and ringing shards
gen glass_noise synth 0.9 whitenoise highpass 2500 fade q 0.002 0.9 0.85
gen glass_pings synth 0.9 sine 3150 synth 0.9 sine mix 4420 synth 0.9 sine mix 5970 tremolo 23 70 fade q 0.002 0.9 0.88
S -m "$tmp/glass_noise.wav" "$tmp/glass_pings.wav" "$tmp/glass_break.wav"
ogg glass_break
# crowd screaming: several voices wailing at once over a murmur
voice cr1 en+f3 85 120 "aaaaaaaaah! aaaaaaah!"
voice cr2 en+m3 40 110 "waaaaaaah! noooooo!"
voice cr3 en+f4 99 140 "eeeeeeeeeek! aaaaaah!"
voice cr4 en+m7 60 130 "ohhhhhhhh noooooo!"
gen cr_murmur synth 2.5 pinknoise bandpass 500 400 tremolo 5 40 gain -8
S -m "$tmp/cr1.wav" "$tmp/cr2.wav" "$tmp/cr3.wav" "$tmp/cr4.wav" "$tmp/cr_murmur.wav" "$tmp/crowd_scream.wav" trim 0 2.5 fade q 0.01 2.5 0.4
ogg crowd_scream
# the rider screaming while thrown
voice player_scream en+m2 75 100 "waaaaaaaaaaaaah!"
S "$tmp/player_scream.wav" "$tmp/player_scream.f.wav" fade q 0.005 -0 0.2
mv "$tmp/player_scream.f.wav" "$tmp/player_scream.wav"
ogg player_scream
# the safe landing under a parachute: a cheer
voice safe1 en+m3 55 160 "yeah! safe!"
voice safe2 en+f2 80 170 "hooray!"
gen safe_claps synth 1.4 whitenoise bandpass 1500 1000 tremolo 9 100 gain -10
S -m "$tmp/safe1.wav" "$tmp/safe2.wav" "$tmp/safe_claps.wav" "$tmp/safe_cheer.wav" trim 0 1.4 fade q 0.005 1.4 0.3
ogg safe_cheer
ls -l "$out"/*.ogg
