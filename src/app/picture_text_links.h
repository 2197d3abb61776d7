#pragma once
// Installs the links through which text pictures reach the text renderer of the text floor.

void InstallPictureTextLinks();
