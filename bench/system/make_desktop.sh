#!/usr/bin/env bash
# Draws a 1920 x 1080 desktop to encode and capture: the sway wallpaper, a
# browser window with an article and two photographs, a terminal and a
# panel, rendered by Chromium so that text looks as it does on a screen.
# The photographs are ImageMagick's own: a fractal landscape-like plasma and
# its built-in rose photo, enlarged. Usage: make_desktop.sh OUT.png
set -euo pipefail
out=$(realpath -m "${1:?usage: make_desktop.sh OUT.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 720x460 -seed 7 plasma:fractal -blur 0x1.2 "$work/photo1.png"
convert rose: -filter Lanczos -resize 520x340! -unsharp 0x1 "$work/photo2.png"
wallpaper=/usr/share/backgrounds/sway/Sway_Wallpaper_Blue_1920x1080.png
[ -f "$wallpaper" ] || convert -size 1920x1080 gradient:'#1d3557-#457b9d' "$work/wall.png"
[ -f "$wallpaper" ] || wallpaper="$work/wall.png"
cp "$wallpaper" "$work/wall.png" 2>/dev/null || true

article=$(sed -n '1,120p' /usr/share/common-licenses/GPL-3 | sed 's/&/\&amp;/g; s/</\&lt;/g' |
  awk 'BEGIN{p=""} /^[[:space:]]*$/ {if (p!="") print "<p>" p "</p>"; p=""; next} {p=p " " $0} END{if (p!="") print "<p>" p "</p>"}')
terminal=$(sed -n "1,60p" /usr/share/common-licenses/Apache-2.0 | sed "s/&/\&amp;/g; s/</\&lt;/g")

cat >"$work/desktop.html" <<EOF
<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;width:1920px;height:1080px;overflow:hidden;font-family:"DejaVu Sans",sans-serif}
body{background:url(wall.png) center/cover}
.panel{position:absolute;left:0;right:0;top:0;height:32px;background:#202428;color:#eee;font-size:13px;line-height:32px;padding-left:12px}
.win{position:absolute;background:#fff;box-shadow:0 8px 30px rgba(0,0,0,.45);border-radius:6px;overflow:hidden}
.bar{height:34px;background:#e8e8ea;border-bottom:1px solid #ccc;font-size:13px;line-height:34px;padding-left:14px;color:#333}
.browser{left:180px;top:90px;width:1180px;height:900px}
.page{padding:18px 34px;font-size:15px;line-height:1.5;color:#222;columns:2;column-gap:34px}
.page h1{font-size:26px;margin:0 0 10px;column-span:all}
.page img{width:100%;border-radius:4px;margin:6px 0 10px}
.term{left:1180px;top:520px;width:700px;height:520px;background:#1e1e1e}
.term pre{margin:0;padding:10px 14px;color:#d4d4d4;font:12px/1.35 "DejaVu Sans Mono",monospace}
</style></head><body>
<div class="panel">Activities &nbsp;&nbsp; Files &nbsp;&nbsp; Browser &nbsp;&nbsp; Terminal <span style="float:right;padding-right:14px">Tue 14:05</span></div>
<div class="win browser"><div class="bar">GNU General Public License - Browser</div><div class="page">
<h1>GNU General Public License, version 3</h1>
<img src="photo1.png">
$article
<img src="photo2.png">
</div></div>
<div class="win term"><div class="bar" style="background:#333;color:#ddd;border-color:#222">user@desk: /usr/bin</div><pre>$terminal</pre></div>
</body></html>
EOF

chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1 \
  --no-first-run --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --window-size=1920,1080 --screenshot="$work/shot.png" \
  "file://$work/desktop.html" >/dev/null 2>&1
# Chromium writes RGB(A); the screen picture is opaque RGB.
convert "$work/shot.png" -alpha off -crop 1920x1080+0+0 +repage "PNG24:$out"
