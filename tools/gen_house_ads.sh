#!/usr/bin/env bash
# Regenerates the maker's sample house-ad files under server/sample/files/: the menu picture in both
# orientations, four promoted games (portrait slider picture, "_L" landscape picture, "_I" icon), the exit
# picture, and a short looping H.264 clip for the video box. Pictures are drawn by ImageMagick, the clip
# by ffmpeg from generated frames. The output is deterministic and committed; run this only to change it.
# Needs: imagemagick, ffmpeg, fonts-dejavu-core (tools/packages.txt).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../server/sample/files"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
plain=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
mkdir -p menuad minigames video exit share
export MAGICK_THREAD_LIMIT=1  # identical bytes on every run

# poster SIZE FROM TO TITLE LINE OUTPUT [convert options]: a diagonal gradient with a title, a tag line and
# a rounded "play" badge.
poster() {
  local size=$1 from=$2 to=$3 title=$4 line=$5 out=$6
  shift 6
  local w=${size%x*} h=${size#*x}
  local small=$(( (w < h ? w : h) ))
  convert -size "${h}x${w}" gradient:"$from-$to" -rotate 90 -resize "${size}!" \
    -fill 'rgba(255,255,255,0.10)' -draw "circle $((w * 3 / 4)),$((h / 4)) $((w * 3 / 4 + small / 3)),$((h / 4))" \
    -fill 'rgba(0,0,0,0.18)' -draw "circle $((w / 5)),$((h * 4 / 5)) $((w / 5 + small / 4)),$((h * 4 / 5))" \
    -font "$font" -fill white -stroke 'rgba(0,0,0,0.35)' -strokewidth 2 -pointsize $((small / 7)) \
    -gravity center -annotate +0-$((small / 10)) "$title" \
    -stroke none -font "$plain" -pointsize $((small / 18)) -annotate +0+$((small / 14)) "$line" \
    -fill '#ffce54' -draw "roundrectangle $((w / 2 - small / 5)),$((h / 2 + small / 6)) $((w / 2 + small / 5)),$((h / 2 + small / 6 + small / 9)) 18,18" \
    -font "$font" -fill '#1e243a' -pointsize $((small / 20)) -annotate +0+$((small / 6 + small / 18)) "PLAY FREE" \
    "$@" "$out"
}

poster 1280x720 '#ff7a00' '#6a00ff' 'Bathtub Racer' 'Race a bathtub down the mountain' menuad/vorlint_menu_ad.jpg -quality 82
poster 720x1280 '#ff7a00' '#6a00ff' 'Bathtub Racer' 'Race a bathtub down the mountain' menuad/vorlint_menu_ad_portrait.jpg -quality 82
poster 640x360 '#202020' '#c00000' 'Thanks for playing' 'See you soon' exit/exit_game.jpg -quality 75

# Slider files are named by the last part of each package name in MiniMoreGames.miniGamesPkg.
for game in 'racer:#00a0ff:#003060:Bathtub Racer:Race a bathtub down the mountain' \
            'trolleydash:#30c030:#004000:Trolley Dash:Shop trolleys at full speed' \
            'sofaflip:#ffcc00:#a04000:Sofa Flip:Backflips on a sofa' \
            'toiletjet:#ff4f8b:#40106a:Toilet Jet:Fly a rocket toilet over the city'; do
  IFS=: read -r stem from to title line <<<"$game"
  poster 720x1280 "$from" "$to" "$title" "$line" "minigames/$stem.jpg" -quality 80
  poster 1280x720 "$from" "$to" "$title" "$line" "minigames/${stem}_L.jpg" -quality 80
  convert -size 128x128 gradient:"$from-$to" \
    -fill white -font "$font" -pointsize 64 -gravity center -annotate +0+0 "${title:0:1}" \
    \( -size 128x128 xc:none -fill white -draw 'roundrectangle 0,0 127,127 26,26' \) \
    -compose DstIn -composite -strip "minigames/${stem}_I.png"
done

# The video box's clip: 3 s at 15 frames a second, a bathtub-orange card with a moving stripe and a
# frame counter, so that frames at different times differ and the loop is visible.
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
for i in $(seq 0 44); do
  x=$(( i * 320 / 45 ))
  convert -size 320x180 gradient:'#ff7a00-#6a00ff' \
    -fill 'rgba(255,255,255,0.35)' -draw "rectangle $x,0 $((x + 40)),180" \
    -font "$font" -fill white -pointsize 30 -gravity center -annotate +0-10 'Bathtub Racer' \
    -font "$plain" -pointsize 16 -annotate +0+30 "Play now  $((i / 15 + 1))/3" \
    "$frames/f$(printf %03d "$i").png"
done
ffmpeg -loglevel error -y -framerate 15 -i "$frames/f%03d.png" -c:v libx264 -pix_fmt yuv420p \
  -profile:v baseline -movflags +faststart -b:v 150k -threads 1 -fflags +bitexact -flags:v +bitexact \
  -map_metadata -1 video/quorvanta_promo.mp4
