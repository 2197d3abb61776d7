#include "map/panorama_fog.h"

void PanoramaState::DrawPanorama() {}

void PanoramaState::UpdatePanoramaScroll() {}

void FogState::DrawFog() {}

void FogState::UpdateFogScroll() {}
