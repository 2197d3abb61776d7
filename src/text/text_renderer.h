#pragma once
// The text drawer inside the message and choice windows. Text drawing is not built yet.

struct TextRenderer {};
