#pragma once
// The demo's images, drawn in code: the field's tileset sheet, the water autotile with its three
// animation frames, the characters and the sky panorama and mist fog.

#include <cstdint>
#include <filesystem>

// Base sheet chips (tile values) of the demo tileset.
constexpr int32_t DemoGrass = 0;
constexpr int32_t DemoPath = 1;
constexpr int32_t DemoWall = 2;
constexpr int32_t DemoWallTop = 3;
constexpr int32_t DemoBush = 4;
constexpr int32_t DemoFlowers = 5;
constexpr int32_t DemoTrunk = 6;
constexpr int32_t DemoTreeTop = 7;
constexpr int32_t DemoCaveFloor = 8;

// The hero's body and hair colours; a character's cell is 32 pixels wide and 48 high, standing on
// its tile's bottom edge.
constexpr uint8_t DemoHeroBody[3] = {60, 90, 200};
constexpr uint8_t DemoHeroHair[3] = {90, 50, 20};

// Writes MapChip/DemoBase.png, MapChip/DemoWater.png, CharaChip/Hero.png, CharaChip/Villager.png,
// CharaChip/Guard.png, Picture/Sky.png and Picture/Mist.png below the data folder.
void WriteDemoImages(const std::filesystem::path& dataFolder);
