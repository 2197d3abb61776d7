#pragma once
// The cache of images loaded by file name. Images are not loaded yet, so it stays empty.

// Deletes every cached image and empties the cache.
void ClearGraphicCache();
