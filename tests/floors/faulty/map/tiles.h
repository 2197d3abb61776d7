// Types of the map floor.
struct TileLayer {
    int width = 0;
};

namespace tiles {
class Chip final : public TileLayer {};
} // namespace tiles
