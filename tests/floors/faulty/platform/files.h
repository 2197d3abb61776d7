// Bottom floor.
namespace tiles {
class Chip;
} // namespace tiles
