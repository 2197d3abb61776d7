#include "data/archive/reader.h"
#include "platform/files.h"

// Names that the forward-declaration rule leaves alone: a type of a lower floor, a library's type,
// a type of the same name in another namespace, a member type, and text in a comment.
struct ArchiveEntry;
struct SDL_Window;
namespace other {
struct TileLayer;
}
class Loader {
    struct TileLayer;
};
/* struct TileLayer; */
// struct TileLayer;
