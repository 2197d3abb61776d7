// Stand-ins for the pictures' save element until its serializer is built: the writer adds nothing,
// the reader takes the count and refuses any picture it cannot read.
#include "save/save_parts.h"

bool WritePictureToSave(SaveStream&, const Picture&) {
    return true;
}

bool ReadPictureListFromSave(SaveStream& stream, PictureList& pictures, bool) {
    uint16_t count = 0;
    if (!stream.GetU16(count)) {
        return false;
    }
    pictures.pictures.clear();
    return count == 0;
}
