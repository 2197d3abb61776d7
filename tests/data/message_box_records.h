#pragma once
// Message boxes as tests record them: one "caption|text" entry a box.

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/os/message_box.h"

#include <string>
#include <vector>

// From now on every message box is appended to boxes (which must outlive the recording).
inline void RecordMessageBoxes(std::vector<std::string>& boxes) {
    platform::SetMessageBoxRecorder([&boxes](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + "|" + text);
    });
}

// The entry of the box that names a common-event file as damaged.
inline std::string DamagedCommonEventsBox(const std::string& path) {
    return "Error|" + FormatText(GetCatalogText(u"コモンイベントファイル \"%s\"が破損しています。"),
                                 path.c_str());
}
