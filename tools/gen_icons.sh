#!/bin/sh
# Draws the white button icons of the menu and the showroom (tinted by the buttons in the game) with
# ImageMagick: 128x128, transparent, anti-aliased. Deterministic: no dates or random seeds in the files.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/assets/textures/icons"
mkdir -p "$out"
M="convert -size 128x128 xc:none -fill white -stroke none"
W="-define png:exclude-chunks=date,time +set date:create +set date:modify -strip"
icon() { name=$1; shift; eval "$M $* $W \"$out/$name.png\""; }

icon play "-draw 'polygon 38,22 106,64 38,106'"
icon home "-draw 'polygon 64,16 116,62 100,62 100,110 76,110 76,80 52,80 52,110 28,110 28,62 12,62'"
icon plus "-draw 'rectangle 54,18 74,110' -draw 'rectangle 18,54 110,74'"
icon close "-stroke white -strokewidth 18 -draw 'line 28,28 100,100' -draw 'line 100,28 28,100'"
icon star "-draw 'polygon 64,8 80,46 122,48 89,74 100,116 64,92 28,116 39,74 6,48 48,46'"
icon gear "-fill none -stroke white -strokewidth 20 -draw 'circle 64,64 64,30' -stroke none -fill white \
  -draw 'rectangle 54,4 74,28' -draw 'rectangle 54,100 74,124' -draw 'rectangle 4,54 28,74' -draw 'rectangle 100,54 124,74' \
  -draw 'translate 64,64 rotate 45 rectangle -10,-60 10,-36' -draw 'translate 64,64 rotate 45 rectangle -10,36 10,60' \
  -draw 'translate 64,64 rotate 45 rectangle -60,-10 -36,10' -draw 'translate 64,64 rotate 45 rectangle 36,-10 60,10'"
icon cart "-draw 'polygon 14,22 32,22 44,80 104,80 116,36 38,36 34,22' -draw 'circle 50,100 50,88' \
  -draw 'circle 98,100 98,88'"
icon coin "-fill none -stroke white -strokewidth 10 -draw 'circle 64,64 64,12' -stroke none -fill white \
  -draw 'circle 64,64 64,32'"
icon trophy "-draw 'polygon 30,14 98,14 94,56 78,74 72,90 90,100 90,114 38,114 38,100 56,90 50,74 34,56' \
  -fill none -stroke white -strokewidth 9 -draw 'arc 6,20 46,60 90,270' -draw 'arc 82,20 122,60 270,90'"
icon leaderboard "-draw 'rectangle 12,62 44,114' -draw 'rectangle 48,26 80,114' -draw 'rectangle 84,46 116,114'"
icon games "-draw 'roundrectangle 12,12 58,58 10,10' -draw 'roundrectangle 70,12 116,58 10,10' \
  -draw 'roundrectangle 12,70 58,116 10,10' -draw 'roundrectangle 70,70 116,116 10,10'"
icon gplus "-font DejaVu-Sans-Bold -pointsize 92 -gravity center -annotate +0+4 'G'"
icon facebook "-font DejaVu-Sans-Bold -pointsize 110 -gravity center -annotate +6+8 'f'"
icon twitter "-font DejaVu-Sans-Bold -pointsize 100 -gravity center -annotate +0+6 't'"
icon instagram "-fill none -stroke white -strokewidth 12 -draw 'roundrectangle 16,16 112,112 28,28' \
  -draw 'circle 64,64 64,40' -stroke none -fill white -draw 'circle 92,36 92,28'"
icon youtube "-fill none -stroke white -strokewidth 10 -draw 'roundrectangle 10,28 118,100 24,24' \
  -stroke none -fill white -draw 'polygon 50,44 90,64 50,84'"
icon sound_on "-draw 'polygon 12,46 36,46 64,18 64,110 36,82 12,82' -fill none -stroke white -strokewidth 9 \
  -draw 'arc 54,34 94,94 -60,60' -draw 'arc 52,14 116,114 -60,60'"
icon sound_off "-draw 'polygon 12,46 36,46 64,18 64,110 36,82 12,82' -stroke white -strokewidth 12 \
  -draw 'line 80,44 116,84' -draw 'line 116,44 80,84'"
icon video "-draw 'roundrectangle 8,30 86,98 12,12' -draw 'polygon 92,52 122,34 122,94 92,76'"
icon share "-draw 'circle 96,28 96,12' -draw 'circle 32,64 32,48' -draw 'circle 96,100 96,84' \
  -stroke white -strokewidth 10 -draw 'line 96,28 32,64' -draw 'line 32,64 96,100'"
icon clock "-fill none -stroke white -strokewidth 12 -draw 'circle 64,64 64,12' \
  -draw 'line 64,64 64,30' -draw 'line 64,64 90,76'"
icon lock "-draw 'roundrectangle 20,56 108,116 12,12' -fill none -stroke white -strokewidth 13 \
  -draw 'arc 36,16 92,96 180,360' -draw 'line 36,56 36,54' -draw 'line 92,56 92,54'"
icon gift "-draw 'rectangle 14,42 56,64' -draw 'rectangle 72,42 114,64' -draw 'rectangle 22,68 56,116' \
  -draw 'rectangle 72,68 106,116' -fill none -stroke white -strokewidth 9 -draw 'ellipse 46,30 16,11 0,360' \
  -draw 'ellipse 82,30 16,11 0,360'"
icon info "-draw 'circle 64,26 64,12' -draw 'roundrectangle 52,46 76,116 8,8'"
icon shield "-draw 'polygon 64,8 114,26 108,74 64,120 20,74 14,26'"
icon whatsapp "-fill none -stroke white -strokewidth 11 -draw 'circle 64,60 64,16' -stroke none -fill white \
  -draw 'polygon 18,118 30,84 52,100' -draw 'roundrectangle 46,42 82,78 10,10'"
echo "icons written to $out"
ls "$out"
