#include "shell/key_names.h"

#include "catalog/catalog.h"

#include <string_view>

namespace {

// One fixed name; the view points at a string literal, so the row owns nothing and GetKeyName
// returns a copy.
struct KeyNameRow {
    int32_t keyCode;
    std::string_view name;
};

// Lookups are linear, so the order of rows does not matter. Key codes are unique, but names are
// not: 43 and 125 are both "\\".
constexpr KeyNameRow kPlainNames[] = {
    {1, "ESC"},    {2, "1"},        {3, "2"},           {4, "3"},          {5, "4"},
    {6, "5"},      {7, "6"},        {8, "7"},           {9, "8"},          {10, "9"},
    {11, "0"},     {12, "-"},       {14, "BS"},         {15, "TAB"},       {16, "Q"},
    {17, "W"},     {18, "E"},       {19, "R"},          {20, "T"},         {21, "Y"},
    {22, "U"},     {23, "I"},       {24, "O"},          {25, "P"},         {26, "["},
    {27, "]"},     {28, "Enter"},   {30, "A"},          {31, "S"},         {32, "D"},
    {33, "F"},     {34, "G"},       {35, "H"},          {36, "J"},         {37, "K"},
    {38, "L"},     {39, ";"},       {43, "\\"},         {44, "Z"},         {45, "X"},
    {46, "C"},     {47, "V"},       {48, "B"},          {49, "N"},         {50, "M"},
    {51, ","},     {52, "."},       {53, "/"},          {55, "Num *"},     {57, "SPACE"},
    {58, "Caps"},  {59, "F1"},      {60, "F2"},         {61, "F3"},        {62, "F4"},
    {63, "F5"},    {64, "F6"},      {65, "F7"},         {66, "F8"},        {67, "F9"},
    {68, "F10"},   {69, "NumLock"}, {70, "Scroll"},     {71, "Num 7"},     {72, "Num 8"},
    {73, "Num 9"}, {74, "Num -"},   {75, "Num 4"},      {76, "Num 5"},     {77, "Num 6"},
    {78, "Num +"}, {79, "Num 1"},   {80, "Num 2"},      {81, "Num 3"},     {82, "Num 0"},
    {83, "Num ."}, {87, "F11"},     {88, "F12"},        {125, "\\"},       {144, "^"},
    {145, "@"},    {146, ":"},      {156, "Num Enter"}, {181, "Num /"},    {197, "Pause"},
    {199, "HOME"}, {201, "PageUp"}, {207, "END"},       {209, "PageDown"}, {211, "DEL"},
};

// Names that are catalog keys.
struct CatalogNameRow {
    int32_t keyCode;
    const char16_t* key;
};

// None of these key codes appears in kPlainNames, so the order of the two scans changes no result.
constexpr CatalogNameRow kCatalogNames[] = {
    {29, u"左Ctrl"}, {42, u"左Shift"}, {54, u"右Shift"}, {56, u"左Alt"}, {157, u"右Ctrl"},
    {184, u"右Alt"}, {200, u"↑"},      {203, u"←"},      {205, u"→"},    {208, u"↓"},
};

} // namespace

std::string GetKeyName(int32_t keyCode) {
    for (const KeyNameRow& row : kPlainNames) {
        if (row.keyCode == keyCode) {
            return std::string(row.name);
        }
    }
    for (const CatalogNameRow& row : kCatalogNames) {
        if (row.keyCode == keyCode) {
            return GetCatalogText(row.key);
        }
    }
    // Reached for codes such as 0 or anything above 211, which no row lists.
    return "???";
}
