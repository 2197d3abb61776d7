/*
 * Decodes a variable identifier into the place it names, then reads or writes there. Literals,
 * self variables and string variables live in the store itself. System values, system texts and
 * character properties go through the upcalls. Database cells live in the user, variable and
 * system databases. Normal and spare variables are handled inline in the header; every other
 * identifier reaches the Other and String functions here, which test ranges in a fixed order, so
 * an earlier range wins. Errors go to ReportError with the event location, and the access then
 * reads 0, -1, empty or the error text, or drops the write.
 */
#include "variables/variable_store.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "shell/error_reporter.h"
#include "shell/random_generator.h"
#include "variables/upcalls.h"

#include <algorithm>

namespace {

// Each common event gets 100 number slots, indexed by identifier % 100, and 5 text slots for slots
// 5 to 9.
constexpr int32_t CommonSelfSlots = 100;
constexpr int32_t CommonSelfTextSlots = 5;
constexpr int32_t VariableGroupCount = 10;
// The data counts of System DB types 14 to 23 give the sizes of variable groups 0 to 9.
constexpr int32_t FirstGroupSizeType = 14;
// Data format versions up to this one also grow the Variable DB on reads, not only on writes.
constexpr int32_t LastVariableDatabaseGrowthVersion = 318;

bool InRange(VariableId id, int32_t low, int32_t high) {
    return id >= low && id <= high;
}

void Report(std::string message, std::string detail) {
    ReportError(true, std::move(message), std::move(detail), FormatEventLocation());
}

std::string IdText(VariableId id) {
    return std::to_string(id);
}

std::string TargetText(VariableId id) {
    return FormatText(GetCatalogText(u"格納先 %d"), id);
}

void ReportFinalTextWrite(VariableId id, const std::string& value) {
    Report(FormatText(
               GetCatalogText(u"格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき場所に「"
                              u"変数」を代入しようとしました"),
               id, value.c_str()),
           "");
}

void ReportOldCommonSelfRead(VariableId id) {
    Report(GetCatalogText(u"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"),
           IdText(id));
}

// Consumes the override; what it held decides the map of a self-variable access.
int32_t TakeMapOverride(VariableStore& store) {
    const int32_t override = store.MapOverride;
    // Reset before the access runs, so a later access without an override reaches the current map
    // again.
    store.MapOverride = -1;
    return override;
}

// The map whose event self variables an access reaches. Asked only for self variables: the
// current map lies a floor above.
int32_t MapFor(int32_t override) {
    // Without an installed answer CurrentMapId gives -1, so reads give 0 and writes are dropped.
    return override >= 0 ? override : CurrentMapId();
}

bool IsCommonSelfId(VariableId id) {
    return InRange(id, 15000000, 15999999);
}
bool IsCommonSelfTextSlot(VariableId id) {
    return id % 100 >= 5 && id % 100 <= 9;
}
// Identifier 15,001,207 gives common event 12 and slot 7, a text slot that becomes text index 2.
int32_t CommonEventOf(VariableId id) {
    return (id % 1000000) / 100;
}

// --- database cells ---

struct DatabaseCell {
    Database* database = nullptr;
    const char16_t* numberIntoTextMessage = nullptr;
    const char16_t* textIntoNumberMessage = nullptr;
    bool isVariableDatabase = false;
    int32_t type = 0;
    int32_t data = 0;
    int32_t item = 0;
};

// Null database when the identifier is in no database range.
DatabaseCell DecodeDatabaseCell(VariableId id, Database* variableDatabase) {
    DatabaseCell cell;
    // Area 10 is the User DB, 11 the Variable DB and 13 the System DB. For example, 1,102,000,305
    // decodes to area 11, type 2, data 3, item 5.
    const int32_t area = id / 100000000;
    if (area == 10) {
        cell.database = &gameData().UserDatabase;
        cell.numberIntoTextMessage =
            u"ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
        cell.textIntoNumberMessage =
            u"ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    } else if (area == 11) {
        cell.database = variableDatabase ? variableDatabase : &gameData().VariableDatabase;
        // Only the game's own Variable DB may grow on read; a passed copy never does.
        cell.isVariableDatabase = variableDatabase == nullptr;
        cell.numberIntoTextMessage =
            u"可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
        cell.textIntoNumberMessage =
            u"可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    } else if (area == 13) {
        cell.database = &gameData().SystemDatabase;
        cell.numberIntoTextMessage =
            u"システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
        cell.textIntoNumberMessage =
            u"システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    } else {
        return cell;
    }
    cell.type = (id % 100000000) / 1000000;
    cell.data = (id % 1000000) / 100;
    cell.item = id % 100;
    return cell;
}

// The item code of the cell's item, 0 when the type or item does not exist.
int32_t ItemCodeOf(const DatabaseCell& cell) {
    if (!DatabaseTypeExists(*cell.database, cell.type)) {
        return 0;
    }
    const std::vector<int32_t>& codes =
        cell.database->types[static_cast<size_t>(cell.type)].itemCodes;
    // An item past the end of the type's item codes counts as code 0.
    return cell.item < static_cast<int32_t>(codes.size()) ? codes[static_cast<size_t>(cell.item)]
                                                          : 0;
}

void GrowTypeFor(const DatabaseCell& cell) {
    // Raises the data count so it holds data: data 7 in a type with 5 entries makes the count 8.
    // The count never shrinks.
    if (cell.data >= GetDataCount(*cell.database, cell.type)) {
        SetDataCount(*cell.database, cell.type, cell.data + 1);
    }
}

// Old data grew the Variable DB on reads too.
void GrowVariableDatabaseOnRead(const DatabaseCell& cell) {
    if (cell.isVariableDatabase &&
        gameData().basicSettings.DataFormatVersion() <= LastVariableDatabaseGrowthVersion) {
        GrowTypeFor(cell);
    }
}

int32_t GetDatabaseVariable(VariableId id, Database* variableDatabase) {
    const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
    if (!cell.database) {
        return 0;
    }
    GrowVariableDatabaseOnRead(cell);
    return GetDatabaseNumber(*cell.database, cell.type, cell.data, cell.item);
}

std::string GetDatabaseStringVariable(VariableId id, Database* variableDatabase) {
    const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
    if (!cell.database) {
        return VariableErrorText;
    }
    GrowVariableDatabaseOnRead(cell);
    return GetDatabaseText(*cell.database, cell.type, cell.data, cell.item);
}

void SetDatabaseVariable(VariableId id, int32_t value, Database* variableDatabase) {
    const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
    if (!cell.database) {
        Report(FormatText(GetCatalogText(u"格納先 %d 代入値 %d  変数処理:エラー、代入できません"),
                          id, value),
               "");
        return;
    }
    // The type grows before the item check, so a write rejected for a text item still leaves the
    // data count raised.
    GrowTypeFor(cell);
    if (IsTextItemCode(ItemCodeOf(cell))) {
        Report(TargetText(id), GetCatalogText(cell.numberIntoTextMessage));
        return;
    }
    SetDatabaseNumber(*cell.database, cell.type, cell.data, cell.item, value);
}

void SetDatabaseStringVariable(VariableId id, const std::string& value,
                               Database* variableDatabase) {
    const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
    if (!cell.database) {
        ReportFinalTextWrite(id, value);
        return;
    }
    GrowTypeFor(cell);
    if (IsNumberItemCode(ItemCodeOf(cell))) {
        Report(TargetText(id), GetCatalogText(cell.textIntoNumberMessage));
        return;
    }
    SetDatabaseText(*cell.database, cell.type, cell.data, cell.item, value);
}

// --- the store's own areas ---

int32_t GetMapEventSelfVariable(const VariableStore& store, int32_t map, VariableId id) {
    // Identifier 1,000,123 reaches event 12, slot 3. The map comes from the override or the
    // current map, never from the identifier.
    const int32_t event = (id % 100000) / 10;
    const int32_t slot = id % 10;
    const auto& maps = store.mapEventSelfVariables;
    if (map < 0 || map >= static_cast<int32_t>(maps.size())) {
        return 0;
    }
    const auto& events = maps[static_cast<size_t>(map)];
    if (event >= static_cast<int32_t>(events.size())) {
        return 0;
    }
    const auto& slots = events[static_cast<size_t>(event)];
    return slot < static_cast<int32_t>(slots.size()) ? slots[static_cast<size_t>(slot)] : 0;
}

template <typename List> void GrowToHold(List& list, int32_t index) {
    // Resizes to index + 1 only when the list is too short, keeping existing entries; it never
    // shrinks.
    if (static_cast<int32_t>(list.size()) <= index) {
        list.resize(static_cast<size_t>(index) + 1);
    }
}

// A negative map number (no current map) has no table to grow.
void SetMapEventSelfVariable(VariableStore& store, int32_t map, VariableId id, int32_t value) {
    if (map < 0) {
        return;
    }
    const int32_t event = (id % 100000) / 10;
    const int32_t slot = id % 10;
    GrowToHold(store.mapEventSelfVariables, map);
    auto& events = store.mapEventSelfVariables[static_cast<size_t>(map)];
    GrowToHold(events, event);
    auto& slots = events[static_cast<size_t>(event)];
    GrowToHold(slots, slot);
    slots[static_cast<size_t>(slot)] = value;
}

int32_t* CommonSelfNumberCell(VariableStore& store, int32_t commonEvent, int32_t slot) {
    if (commonEvent < 0 || commonEvent >= static_cast<int32_t>(store.commonSelfNumbers.size())) {
        return nullptr;
    }
    auto& slots = store.commonSelfNumbers[static_cast<size_t>(commonEvent)];
    // A slot out of range gives null, so callers read 0 and drop writes.
    return slot < static_cast<int32_t>(slots.size()) ? &slots[static_cast<size_t>(slot)] : nullptr;
}

} // namespace

void variable_store_detail::ReportGroupTooSmall(VariableId id) {
    // Identifier 2,300,041 names spare group 3 and asks for 42 cells. Group 0 holds the normal
    // variables and gets its own message.
    const int32_t group = (id - 2000000) / 100000;
    const int32_t needed = id % 100000 + 1;
    if (group == 0) {
        Report(FormatText(
                   GetCatalogText(u"エラー：以下の変数の保存領域が確保されていません、通常変数の"
                                  u"サイズを%d個に増やしてください"),
                   needed),
               IdText(id));
    } else {
        Report(
            FormatText(GetCatalogText(u"エラー：以下の変数の保存領域が確保されていません、予備変数%"
                                      u"dのサイズを%d個に増やしてください"),
                       group, needed),
            IdText(id));
    }
}

namespace {

std::string GetCommonSelfText(const VariableStore& store, VariableId id) {
    const int32_t commonEvent = CommonEventOf(id);
    // This is called only for slots 5 to 9, so the index is always 0 to 4.
    const int32_t index = id % 100 - 5;
    if (commonEvent >= static_cast<int32_t>(store.commonSelfTexts.size())) {
        return "";
    }
    const auto& texts = store.commonSelfTexts[static_cast<size_t>(commonEvent)];
    return index < static_cast<int32_t>(texts.size()) ? texts[static_cast<size_t>(index)] : "";
}

void SetCommonSelfText(VariableStore& store, VariableId id, const std::string& value) {
    const int32_t commonEvent = CommonEventOf(id);
    const int32_t index = id % 100 - 5;
    GrowToHold(store.commonSelfTexts, commonEvent);
    auto& texts = store.commonSelfTexts[static_cast<size_t>(commonEvent)];
    GrowToHold(texts, index);
    texts[static_cast<size_t>(index)] = value;
}

int32_t RandomNumber(VariableId id) {
    // Identifier 8,000,000 + r yields StepRandom's value modulo r + 1, so 8,000,005 gives a number
    // from 0 to 5.
    const uint32_t range = static_cast<uint32_t>(id - 8000000);
    return static_cast<int32_t>(StepRandom(0, 0) % (range + 1));
}

// --- properties of map events and of the party ---

constexpr int32_t GraphicProperty = 9;

// Identifiers 9,100,000 - 9,189,999: a map event and one of its properties, or (from 9,180,000)
// member m of the party (0 the player) and a property.
struct CharacterInfoId {
    int32_t character = 0;
    int32_t property = 0;
    bool party = false;
};

bool IsCharacterInfoId(VariableId id) {
    return InRange(id, 9100000, 9189999);
}

CharacterInfoId DecodeCharacterInfo(VariableId id) {
    if (id >= 9180000) {
        // From 9,180,000 on, each party member has ten properties: 9,180,013 is member 1
        // (character -3), property 3. Below that, 9,100,254 is map event 25, property 4.
        return {-2 - (id - 9180000) / 10, id % 10, true};
    }
    return {(id - 9100000) / 10, id % 10, false};
}

// A missing map event reads 0, a missing party member -1; the graphic reads 0 as a number.
int32_t GetCharacterInfo(VariableId id) {
    const CharacterInfoId info = DecodeCharacterInfo(id);
    int32_t value = 0;
    if (!ReadCharacterProperty(info.character, info.property, value)) {
        return info.party ? -1 : 0;
    }
    return info.property == GraphicProperty ? 0 : value;
}

void SetCharacterInfo(VariableId id, int32_t value) {
    const CharacterInfoId info = DecodeCharacterInfo(id);
    if (info.property != GraphicProperty) {
        WriteCharacterProperty(info.character, info.property, value);
    }
}

std::string ReadCharacterGraphic(VariableId id) {
    const CharacterInfoId info = DecodeCharacterInfo(id);
    std::string file;
    // A number property read as a text, or a missing character, gives the error text.
    if (info.property != GraphicProperty || !ReadCharacterGraphicFile(info.character, file)) {
        return VariableErrorText;
    }
    return file;
}

void WriteCharacterGraphic(VariableId id, const std::string& file) {
    const CharacterInfoId info = DecodeCharacterInfo(id);
    // The property is not checked here; SetStringVariable calls this only for property 9.
    WriteCharacterGraphicFile(info.character, file);
}

int32_t GetSystemValue(const VariableStore& store, int32_t n) {
    return AskedSystemValue(store, n);
}

// Identifiers 3,000,000 - 999,999,999 after the self variables.
int32_t GetUpperVariable(VariableStore& store, VariableId id) {
    // String variables read as numbers are reported and give -1.
    if (InRange(id, 3000000, 3999999)) {
        Report(
            FormatText(GetCatalogText(u"「変数」呼び出し時の呼び出しIDが不適切です => ID %d"), id),
            "");
        return -1;
    }
    if (InRange(id, 8000000, 8999999)) {
        return RandomNumber(id);
    }
    if (InRange(id, 9000000, 9099999)) {
        return GetSystemValue(store, id - 9000000);
    }
    if (IsCharacterInfoId(id)) {
        return GetCharacterInfo(id);
    }
    // Unassigned ranges read 0, such as 4,000,000 to 7,999,999 and 9,190,000 up, as do system
    // texts.
    return 0;
}

} // namespace

void ConstructVariableStore(VariableStore& store, SystemValueHome* state) {
    // Resetting the whole store first drops any earlier contents before the state is bound and the
    // store is sized.
    store = VariableStore();
    store.state = state;
    SizeVariableStore(store);
}

void SizeVariableStore(VariableStore& store) {
    store.MapOverride = -1;
    // Map self variables and string variables start empty and grow on writes. Common self slots
    // and the groups are allocated now from the game data.
    store.mapEventSelfVariables.clear();
    store.stringVariables.clear();
    const size_t commonEventCount = gameData().commonEventList.size();
    store.commonSelfNumbers.assign(commonEventCount, std::vector<int32_t>(CommonSelfSlots, 0));
    store.commonSelfTexts.assign(commonEventCount, std::vector<std::string>(CommonSelfTextSlots));
    store.variableGroups.assign(VariableGroupCount, {});
    const Database& system = gameData().SystemDatabase;
    // With fewer than 16 System DB types every group stays empty, so every normal or spare write
    // reports its group too small.
    if (system.types.size() < 16) {
        return;
    }
    for (int32_t g = 0; g < VariableGroupCount; ++g) {
        // A missing type (fewer than 24 types) leaves its group empty.
        const int32_t count = GetDataCount(system, FirstGroupSizeType + g);
        store.variableGroups[static_cast<size_t>(g)].assign(static_cast<size_t>(std::max(count, 0)),
                                                            0);
    }
}

// Only the vectors are released; state and MapOverride stay as they are.
void DestroyVariableStore(VariableStore& store) {
    store.commonSelfTexts.clear();
    store.commonSelfNumbers.clear();
    store.stringVariables.clear();
    store.variableGroups.clear();
    store.mapEventSelfVariables.clear();
}

// Normal and spare variables are decoded inline (variable_store.h) before these are asked.
int32_t variable_store_detail::GetOtherVariable(VariableStore& store, VariableId id,
                                                Database* variableDatabase) {
    // Database cells are decoded before the override is taken, so they leave MapOverride for the
    // next access.
    if (id >= 1000000000) {
        return GetDatabaseVariable(id, variableDatabase);
    }
    const int32_t override = TakeMapOverride(store);
    if (InRange(id, 1500000, 1599999)) {
        ReportOldCommonSelfRead(id);
        return 0;
    }
    if (id < 1000000) {
        // Below 1,000,000 an identifier is a literal: 500 reads 500, and a negative identifier
        // reads itself.
        return id;
    }
    if (InRange(id, 1000000, 1499999)) {
        return GetMapEventSelfVariable(store, MapFor(override), id);
    }
    if (IsCommonSelfId(id) && !IsCommonSelfTextSlot(id)) {
        const int32_t* cell = CommonSelfNumberCell(store, CommonEventOf(id), id % 100);
        return cell ? *cell : 0;
    }
    // The rest below 2,000,000 reads 0 as a number. That includes 1,600,000 to 1,600,099, since no
    // common event is passed here, and the common self text slots.
    if (id < 2000000 || IsCommonSelfId(id)) {
        return 0;
    }
    return GetUpperVariable(store, id);
}

void variable_store_detail::SetOtherVariable(VariableStore& store, VariableId id, int32_t value,
                                             Database* variableDatabase) {
    if (id >= 1000000000) {
        SetDatabaseVariable(id, value, variableDatabase);
        return;
    }
    // Any write outside the databases consumes the override, even a write to a range that stores
    // nothing, such as a literal.
    const int32_t override = TakeMapOverride(store);
    if (InRange(id, 1000000, 1499999)) {
        SetMapEventSelfVariable(store, MapFor(override), id, value);
    } else if (IsCommonSelfId(id)) {
        if (IsCommonSelfTextSlot(id)) {
            Report(GetCatalogText(u"整数をコモンセルフの文字列域に代入しようとしました"),
                   IdText(id));
        } else if (int32_t* cell = CommonSelfNumberCell(store, CommonEventOf(id), id % 100)) {
            *cell = value;
        }
    } else if (InRange(id, 9000000, 9099999)) {
        SetSystemValue(store, id - 9000000, value);
    } else if (IsCharacterInfoId(id)) {
        SetCharacterInfo(id, value);
    }
}

void SetSystemValue(VariableStore& store, int32_t n, int32_t value) {
    StoreAskedSystemValue(store, n, value);
}

std::string GetStringVariable(VariableStore& store, VariableId id, int32_t,
                              Database* variableDatabase) {
    // Text reads leave MapOverride untouched, unlike text writes.
    if (InRange(id, 1500000, 1599999)) {
        ReportOldCommonSelfRead(id);
        return VariableErrorText;
    }
    if (id < 1000000) {
        return VariableErrorText;
    }
    if (IsCommonSelfId(id) && IsCommonSelfTextSlot(id)) {
        return GetCommonSelfText(store, id);
    }
    if (InRange(id, 3000000, 3999999)) {
        const int32_t n = id % 1000000;
        // Identifier 3,000,010 reads string variable 10; one never written reads empty.
        return n < static_cast<int32_t>(store.stringVariables.size())
                   ? store.stringVariables[static_cast<size_t>(n)]
                   : "";
    }
    if (InRange(id, 9900000, 9999999)) {
        return AskedSystemString(id - 9900000);
    }
    if (id >= 1000000000) {
        return GetDatabaseStringVariable(id, variableDatabase);
    }
    if (IsCharacterInfoId(id)) {
        return ReadCharacterGraphic(id);
    }
    return VariableErrorText;
}

void SetStringVariable(VariableStore& store, VariableId id, const std::string& value,
                       Database* variableDatabase) {
    // Every text write clears the override, database cells included.
    store.MapOverride = -1;
    if (InRange(id, 1500000, 1599999)) {
        Report(
            GetCatalogText(u"格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"),
            IdText(id));
    } else if (IsCommonSelfId(id)) {
        if (IsCommonSelfTextSlot(id)) {
            SetCommonSelfText(store, id, value);
        } else {
            Report(TargetText(id),
                   GetCatalogText(u"文字列をコモンセルフの整数域に代入しようとしました"));
        }
    } else if (InRange(id, 3000000, 3999999)) {
        const int32_t n = id % 1000000;
        // Writing 3,000,010 grows the list to 11 entries, and the new ones are empty.
        GrowToHold(store.stringVariables, n);
        store.stringVariables[static_cast<size_t>(n)] = value;
    } else if (InRange(id, 9900000, 9999999)) {
        StoreAskedSystemString(id - 9900000, value);
    } else if (id >= 1000000000) {
        SetDatabaseStringVariable(id, value, variableDatabase);
    } else if (IsCharacterInfoId(id)) {
        // Only the graphic takes a text; the number properties leave a text unwritten, unreported.
        if (id % 10 == GraphicProperty) {
            WriteCharacterGraphic(id, value);
        }
    } else {
        // Any identifier not matched above, such as a literal, a map event self variable or a
        // system value, refuses the text with a report.
        ReportFinalTextWrite(id, value);
    }
}

bool variable_store_detail::IsOtherNumberVariableId(VariableId id) {
    // Texts are this common event's slots 5 to 9, string variables, common self text slots,
    // property 9 of any identifier from 9,100,000 to 9,199,999, and system texts.
    if (InRange(id, 1600005, 1600009) || InRange(id, 3000000, 3999999) ||
        (IsCommonSelfId(id) && IsCommonSelfTextSlot(id)) ||
        (InRange(id, 9100000, 9199999) && id % 10 == 9) || InRange(id, 9900000, 9999999)) {
        return false;
    }
    if (id >= 1000000000) {
        // The game's own Variable DB decides the item code here, never a save's copy. An
        // identifier in no database area counts as a number.
        const DatabaseCell cell = DecodeDatabaseCell(id, nullptr);
        return !cell.database || IsNumberItemCode(ItemCodeOf(cell));
    }
    return true;
}

int32_t* GetVariableAddress(VariableStore& store, VariableId id, int32_t commonEventId, int32_t) {
    if (IsGroupVariableId(id)) {
        return variable_store_detail::GroupCell(store, id);
    }
    // With a negative common event, nothing but normal and spare variables has an address, and
    // this event's text slots never have one.
    if (commonEventId < 0 || InRange(id, 1600005, 1600009)) {
        return nullptr;
    }
    // 1,600,000 to 1,600,099 are the given common event's own slots: 1,600,042 is its slot 42.
    if (InRange(id, 1600000, 1600099)) {
        return CommonSelfNumberCell(store, commonEventId, id % 100);
    }
    if (IsCommonSelfId(id)) {
        return IsCommonSelfTextSlot(id) ? nullptr
                                        : CommonSelfNumberCell(store, CommonEventOf(id), id % 100);
    }
    // Database cells give the item's address in the game's databases. Literals, map self
    // variables, string variables and the values reached through upcalls have no address.
    if (id >= 1000000000) {
        const DatabaseCell cell = DecodeDatabaseCell(id, nullptr);
        return cell.database ? GetNumberItemAddress(*cell.database, cell.type, cell.data, cell.item)
                             : nullptr;
    }
    return nullptr;
}
