#!/usr/bin/env bash
# Regenerates the desktop ad network's test creatives (needs ImageMagick's convert and the DejaVu fonts).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
creative() {  # file width height colour1 colour2 title subtitle pointsize
    /usr/bin/convert -size "$2x$3" "gradient:$4-$5" \
        -font "$font" -fill white -gravity center -pointsize "$8" -annotate +0-"$(( $3 / 10 ))" "$6" \
        -pointsize "$(( $8 / 2 ))" -annotate +0+"$(( $3 / 6 ))" "$7" \
        -fill none -stroke white -strokewidth 3 -draw "rectangle 1,1 $(( $2 - 2 )),$(( $3 - 2 ))" \
        -strip -depth 8 -colors 128 "PNG8:$1"
}
creative interstitial.png 640 360 '#1e6fd9' '#0b2e6b' 'Test Ad' 'Interstitial - desktop ad network' 56
creative rewarded.png 640 360 '#2e9e4f' '#0d4a22' 'Rewarded Test Ad' 'Watch to the end for your reward' 48
creative appopen.png 360 640 '#8a3ad6' '#2c0d52' 'Welcome back' 'App open test ad' 40
creative banner_320x50.png 320 50 '#f29b11' '#b35c00' 'Test Banner 320x50' '' 20
creative banner_300x250.png 300 250 '#d9363e' '#6b0b12' 'Test Ad' 'Medium rectangle 300x250' 32
