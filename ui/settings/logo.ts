// The product logo as an image address: a data: URL keeps it out of the
// asset store, and the pages' policy allows data: images.
const LOGO_SVG = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024">
<defs>
<linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#a78bfa"/><stop offset="0.55" stop-color="#7c3aed"/><stop offset="1" stop-color="#4c1d95"/>
</linearGradient>
<linearGradient id="pen" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#ddd6fe"/>
</linearGradient>
</defs>
<rect width="1024" height="1024" rx="232" fill="url(#bg)"/>
<rect x="250" y="250" width="440" height="540" rx="48" fill="#ffffff" fill-opacity="0.22" transform="rotate(-12 470 520)"/>
<rect x="330" y="230" width="440" height="540" rx="48" fill="#ffffff" fill-opacity="0.9" transform="rotate(8 550 500)"/>
<path d="M380 600 C430 470 520 660 580 520 S690 430 720 500" fill="none" stroke="#7c3aed" stroke-width="34" stroke-linecap="round"/>
<g transform="rotate(40 700 420)">
<rect x="660" y="130" width="80" height="420" rx="36" fill="url(#pen)" stroke="#4c1d95" stroke-width="14"/>
<path d="M660 540 L700 640 L740 540 Z" fill="#ffffff" stroke="#4c1d95" stroke-width="14" stroke-linejoin="round"/>
<rect x="660" y="200" width="80" height="36" fill="#c4b5fd"/>
</g>
</svg>`;

export const LOGO_URL = `data:image/svg+xml,${encodeURIComponent(LOGO_SVG)}`;
