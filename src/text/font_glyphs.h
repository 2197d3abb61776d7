#pragma once
// Installs the font cache as the text renderer's glyph services: handles from GetFontHandle,
// widths and draws through the platform's font operations, the cache's scale percent.

void UseFontCacheGlyphs();
