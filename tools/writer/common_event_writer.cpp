/*
 * Serializes common events into a ByteWriter as records. Each record holds fixed fields, the name,
 * the command list, the setting bytes and then a chain of tagged optional blocks whose number the
 * caller picks. WriteCommonEventFile puts a version byte and count before the records and an end
 * byte after them, then wraps the body in a scrambled header. WriteCommonEventSet instead opens
 * with an encoding magic and the count, and returns the records with no end byte and no
 * scrambling.
 */
#include "writer/common_event_writer.h"

namespace writer {

namespace {

constexpr uint8_t kRecordTag = 0x01; // any value but 0

// A count and then each text run through EncodeText; an empty vector writes only a zero count.
void WriteTexts(ByteWriter& out, const std::vector<std::string>& texts,
                const TextEncoding& encoding) {
    out.Int32(static_cast<int32_t>(texts.size()));
    for (const std::string& text : texts) {
        out.Text(EncodeText(text, encoding));
    }
}

void WriteInt32s(ByteWriter& out, const std::vector<int32_t>& values) {
    out.Int32(static_cast<int32_t>(values.size()));
    for (int32_t value : values) {
        out.Int32(value);
    }
}

// Each list carries its own count, so lists of different lengths, such as three names but two
// defaults, are written exactly as they stand.
void WriteArgumentBlock(ByteWriter& out, const CommonEvent& event, const TextEncoding& encoding) {
    WriteTexts(out, event.argumentNames, encoding);
    out.Int32(static_cast<int32_t>(event.argumentKinds.size()));
    out.Bytes(event.argumentKinds);
    out.Int32(static_cast<int32_t>(event.argumentChoiceTexts.size()));
    for (const std::vector<std::string>& texts : event.argumentChoiceTexts) {
        WriteTexts(out, texts, encoding);
    }
    out.Int32(static_cast<int32_t>(event.argumentChoiceValues.size()));
    for (const std::vector<int32_t>& values : event.argumentChoiceValues) {
        WriteInt32s(out, values);
    }
    WriteInt32s(out, event.argumentDefaults);
}

} // namespace

void WriteCommonEventRecord(ByteWriter& out, const CommonEvent& event, int32_t blocks,
                            const TextEncoding& encoding) {
    out.Byte(kRecordTag);
    out.Int32(event.id);
    out.Byte(event.trigger);
    out.Int32(event.conditionVariable);
    out.Int32(event.conditionValue);
    out.Byte(event.numberArgumentCount);
    out.Byte(event.textArgumentCount);
    out.Text(EncodeText(event.name, encoding));
    WriteCommandList(out, event.commands, encoding);
    out.Int32(static_cast<int32_t>(event.settingBytes.size()));
    out.Bytes(event.settingBytes);
    // The setting text is present only when the setting byte count is nonzero.
    if (!event.settingBytes.empty()) {
        out.Text(EncodeText(event.settingText, encoding));
    }
    // Each tag either ends the record or announces the next block.
    out.Byte(blocks >= 2 ? 0x90 : blocks == 1 ? 0x8F : 0x8E);
    // Traced for blocks = 1: tag 0x8F, the argument block, 0x8F again. For blocks = 3: 0x90,
    // arguments, 0x90, extra number and self-variable names, 0x91, extraText1, 0x91. Values above
    // 4 behave like 4, and values below 0 like 0.
    if (blocks < 1) {
        return;
    }
    WriteArgumentBlock(out, event, encoding);
    out.Byte(blocks >= 2 ? 0x90 : 0x8F);
    if (blocks < 2) {
        return;
    }
    out.Int32(event.extraNumber);
    // No count comes before these names, so the vector's own size alone decides how many follow.
    for (const std::string& name : event.selfVariableNames) {
        out.Text(EncodeText(name, encoding));
    }
    out.Byte(blocks >= 3 ? 0x91 : 0x90);
    if (blocks < 3) {
        return;
    }
    out.Text(EncodeText(event.extraText1, encoding));
    out.Byte(blocks >= 4 ? 0x92 : 0x91);
    if (blocks < 4) {
        return;
    }
    out.Text(EncodeText(event.extraText2, encoding));
    out.Int32(event.returnVariable);
    out.Byte(0x92);
}

// Every record uses the same block count and encoding from the contents.
std::vector<uint8_t> WriteCommonEventFile(const CommonEventFileContents& contents) {
    ByteWriter body;
    body.Byte(contents.version);
    body.Int32(static_cast<int32_t>(contents.events.size()));
    for (const CommonEvent& event : contents.events) {
        WriteCommonEventRecord(body, event, contents.blocks, contents.encoding);
    }
    body.Byte(contents.endByte);
    return WriteScrambledFile(ScrambledHeaderKind::CommonEvents, body.Data(), contents.header);
}

std::vector<uint8_t> WriteCommonEventSet(const std::vector<CommonEvent>& events, int32_t blocks,
                                         const TextEncoding& encoding) {
    ByteWriter out;
    // The two magics differ only in the low byte: 6D for UTF-8, 6C otherwise.
    out.Int32(encoding.utf8 ? 0x030C386D : 0x030C386C);
    out.Int32(static_cast<int32_t>(events.size()));
    for (const CommonEvent& event : events) {
        WriteCommonEventRecord(out, event, blocks, encoding);
    }
    return out.Take();
}

} // namespace writer
