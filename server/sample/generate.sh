#!/usr/bin/env bash
# Regenerates the sample house-ad files under files/ (small pictures, icons and a 1.5 s video clip).
# Needs ImageMagick's convert, ffmpeg and the DejaVu fonts; the output is committed, so only run it to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/files"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p menuad minigames video exit share

picture() {  # SIZE GRADIENT POINTSIZE TITLE OUTPUT [convert options]
  convert -size "$1" gradient:"$2" -font "$font" -fill white -pointsize "$3" -gravity center -annotate 0 "$4" \
    "${@:6}" "$5"
}

picture 320x180 '#ff7a00-#6a00ff' 28 'Bathtub Racer' menuad/vorlint_menu_ad.jpg -quality 70
picture 180x320 '#ff7a00-#6a00ff' 20 'Bathtub Racer' menuad/vorlint_menu_ad_portrait.jpg -quality 70
picture 320x180 '#202020-#c00000' 24 'Thanks for playing' exit/exit_game.jpg -quality 70
# Slider files are named by the last part of each package name in MiniMoreGames.miniGamesPkg.
for game in 'racer:#00a0ff-#003060:Bathtub Racer' 'trolleydash:#30c030-#004000:Trolley Dash' \
            'sofaflip:#ffcc00-#a04000:Sofa Flip'; do
  IFS=: read -r stem gradient title <<<"$game"
  picture 180x320 "$gradient" 18 "$title" "minigames/$stem.jpg" -quality 70
  picture 320x180 "$gradient" 24 "$title" "minigames/${stem}_L.jpg" -quality 70
  picture 64x64 "$gradient" 10 "$title" "minigames/${stem}_I.png" -strip
done
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x90:rate=15 -t 1.5 -c:v libx264 -pix_fmt yuv420p \
  -profile:v baseline -movflags +faststart -b:v 100k video/quorvanta_promo.mp4
